// Listings whose cost is their output: commands 3 and 4 on universes that make long listings,
// run whole through the dispatch on the headless screen with every batch page built.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_util.h"
#include "navigation/random_universe.h"
#include "platform/console/backends.h"
#include "shell/commands.h"

namespace warpnav::bench {
namespace {

// Seven random warps out of every one of 20,000 sectors, none made two-way on purpose: nearly
// every warp is one-way, so command 3 lists about 140,000 of them.
Session& onewaysession() {
  static Session s = [] {
    Session made;
    std::mt19937 rng(7);
    made.universe.warps = test::randomuniverse({"oneway7", 20000, 20000, 1.0, 7, 7, 0.0}, rng);
    return made;
  }();
  return s;
}

// A dense universe of 30,000 sectors, seven warps each and a port nearly everywhere.
Session& denseportsession() {
  static Session s = [] {
    GeneratorOptions o;
    o.sectors = 30000;
    o.dense = true;
    o.ports = 1.0;
    Session made;
    made.universe = loadfiles(universefiles(o), o.sectors);
    return made;
  }();
  return s;
}

// Runs command `number` on `s`, answering with `keys` and then with Enter at every pause.
void runlisting(benchmark::State& state, Session& s, int number, const std::string& keys) {
  long pages = 0;
  for (auto _ : state) {
    size_t at = 0;
    auto screen = std::make_unique<HeadlessBackend>(
        [&keys, &at]() -> int { return at < keys.size() ? keys[at++] : '\r'; });
    HeadlessBackend& b = *screen;
    setbackend(std::move(screen));
    resetconsole();
    process(number, s);
    pages += static_cast<long>(b.pages.size());
  }
  setbackend(nullptr);
  state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
}

void BM_OneWayRandom7(benchmark::State& state) {
  runlisting(state, onewaysession(), 3, "");
}
void BM_TradeRoutesDensePorts(benchmark::State& state) {
  runlisting(state, denseportsession(), 4, "0\r0\r1\r");
}
BENCHMARK(BM_OneWayRandom7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradeRoutesDensePorts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
