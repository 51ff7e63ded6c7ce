// Start-up cost: reading the three files, balancing the port tree, counting and sorting warps.
#include <benchmark/benchmark.h>

#include "bench_util.h"

namespace warpnav::bench {
namespace {

void BM_Startup(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  std::string base = universefiles(o);
  for (auto _ : state) {
    Universe u = loadfiles(base, o.sectors);
    benchmark::DoNotOptimize(u.ports.root);
  }
}
BENCHMARK(BM_Startup)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
