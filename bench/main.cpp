// The benchmark runner's entry point.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
