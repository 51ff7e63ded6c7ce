# Entry points: demo, check, bench, fuzz, install. Each one installs missing build packages first.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Every program of the project: what demo and install build.
PROGRAMS = warpnav warpnav-report warpnav-web warpnav-import warpnav-gen

# build/ has one configuration for every target that uses it (demo, build, install and the
# -Werror half of check), so that none of them rebuilds what another one built. A compiler that
# warns where ours does not: CMAKE_FLAGS=-DWARPNAV_WERROR=OFF.
CONFIGURE = cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARPNAV_WERROR=ON \
  $(CMAKE_FLAGS) >/dev/null

.PHONY: all deps build demo check check-werror check-sanitize bench fuzz install clean format

all: build

deps:
	@scripts/setup-deps.sh

build: deps
	@$(CONFIGURE)
	@cmake --build build -j$(JOBS)

# The programs (so that the README's examples of the others work after it), then warpnav on the
# example universe. Ctrl-C (status 130) is an ordinary way to end the demo.
demo: deps
	@$(CONFIGURE)
	@cmake --build build -j$(JOBS) --target $(PROGRAMS)
	@cd examples && { ../build/warpnav kesrun || { s=$$?; [ $$s -eq 130 ] || exit $$s; }; }

# Each half builds with its output kept in DIR/build.log (shown whole when the build fails), then
# runs ctest through ctest-summary.sh: a line per failing test and the summary on the screen.
QUIETBUILD = echo "$(1): building (log: $(1)/build.log)"; \
  cmake --build $(1) -j$(JOBS) >$(1)/build.log 2>&1 || { cat $(1)/build.log; exit 1; }

check: check-werror check-sanitize

check-werror: deps
	@$(CONFIGURE)
	@$(call QUIETBUILD,build)
	@scripts/ctest-summary.sh build $(JOBS)

check-sanitize: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DWARPNAV_WERROR=ON -DWARPNAV_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@$(call QUIETBUILD,build-asan)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/ctest-summary.sh build-asan $(JOBS)

# The C++ benchmarks, then the page's in headless chromium (when node, chromium and the page's
# modules are there), each against its floor in the same run.
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DWARPNAV_BENCH=ON -DWARPNAV_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-bench -j$(JOBS) --target warpnav_bench warpnav-web warpnav-gen
	@build-bench/warpnav_bench --benchmark_min_time=0.2
	@if command -v node >/dev/null && command -v chromium >/dev/null && [ -d web/node_modules ]; then \
	  cd web && WARPNAV_WEB=$(CURDIR)/build-bench/warpnav-web WARPNAV_GEN=$(CURDIR)/build-bench/warpnav-gen node bench/run.mjs; \
	else echo "bench: the page's benchmark needs node, chromium and web/node_modules: skipped"; fi

FUZZ_SECONDS ?= 60
fuzz:
	@scripts/setup-deps.sh clang
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARPNAV_FUZZ=ON -DWARPNAV_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j$(JOBS)
	@for t in build-fuzz/*_fuzz; do \
	  c=fuzz/corpus/$$(basename $$t _fuzz); mkdir -p $$c; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS)s"; \
	  $$t -max_total_time=$(FUZZ_SECONDS) -max_len=8192 $$c || exit 1; \
	done

# The programs, their manual pages and the example universe; only what is installed is built.
install: deps
	@$(CONFIGURE)
	@cmake --build build -j$(JOBS) --target $(PROGRAMS)
	@cmake --install build --prefix $(PREFIX)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-asan build-bench build-fuzz
