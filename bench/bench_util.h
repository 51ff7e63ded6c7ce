// Benchmark universes: generated files written once to a temporary directory, and loading them.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "generate.h"
#include "universe/universe.h"

namespace warpnav::bench {

// The base name (without extension) of a generated universe written to disk once per process.
std::string universefiles(const GeneratorOptions& options);
// Reads the three files of `base` as start-up does, without the progress words.
Universe loadfiles(const std::string& base, int sectors);

// Starts the program args[0] with `args`, standard input from the file `in` and standard output
// to /dev/null, and waits for it.
void runchild(const std::vector<std::string>& args, const char* in);

// Runs `real` and `floor` in turn once per iteration, so that both meet the same load on the
// machine. The row's time is the real code's (register with UseManualTime()); the counters give
// the floor's time in ms and the ratio real / floor.
template <typename Real, typename Floor>
void againstfloor(benchmark::State& state, Real&& real, Floor&& floor) {
  using clock = std::chrono::steady_clock;
  double realtotal = 0, floortotal = 0;
  for (auto _ : state) {
    const auto a = clock::now();
    real();
    const auto b = clock::now();
    floor();
    const auto c = clock::now();
    const double r = std::chrono::duration<double>(b - a).count();
    realtotal += r;
    floortotal += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(r);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floortotal / n * 1e3;
  state.counters["ratio"] = floortotal > 0 ? realtotal / floortotal : 0;
}

}  // namespace warpnav::bench
