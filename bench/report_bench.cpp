// warpnav-report run whole, against a whole warpnav batch run (start-up, the statistics screen,
// its key, command 0) on the same universe in the same run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "report/kinds.h"
#include "report/write.h"
#include "reports/quality.h"
#include "universe/load.h"

namespace warpnav::bench {
namespace {

// warpnav-report --sectors N KIND GAME; the floor is warpnav on the same files.
void BM_ReportProcess(benchmark::State& state, const char* kind) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  const std::string base = universefiles(o);
  const std::string keys = base + ".keys";
  std::ofstream(keys, std::ios::binary) << "\n0\n";
  const std::string sectors = std::to_string(o.sectors);
  againstfloor(
      state,
      [&] {
        runchild({WARPNAV_REPORT_PATH, "--sectors", sectors, kind, base}, "/dev/null");
      },
      [&] {
        runchild({WARPNAV_PATH, "--sectors", sectors, base}, keys.c_str());
      });
}
BENCHMARK_CAPTURE(BM_ReportProcess, stats, "stats")
    ->Arg(1000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportProcess, quality, "quality")
    ->Arg(1000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The load with the readers' account of skipped lines against the same load without it.
void BM_LoadWithSkipped(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  const GameFiles files = gamefiles(universefiles(o));
  againstfloor(
      state,
      [&] {
        Universe u;
        std::vector<SkippedLine> skipped;
        loaduniverse(files, u, o.sectors, {}, &skipped);
        benchmark::DoNotOptimize(u.ports.root);
      },
      [&] {
        Universe u;
        loaduniverse(files, u, o.sectors);
        benchmark::DoNotOptimize(u.ports.root);
      });
}
BENCHMARK(BM_LoadWithSkipped)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The quality findings of a loaded universe, in the process.
void BM_QualityFindings(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  const Universe u = loadfiles(universefiles(o), o.sectors);
  for (auto _ : state) {
    Findings f = qualityfindings(u, {});
    benchmark::DoNotOptimize(f.list.data());
  }
}
BENCHMARK(BM_QualityFindings)->Arg(30000)->Unit(benchmark::kMillisecond);

// The quality kind's records and their text (as JSON and CSV are made from the records), in the
// process, on a loaded universe.
void BM_QualityReport(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  const std::string base = universefiles(o);
  Universe u = loadfiles(base, o.sectors);
  const GameFiles files = gamefiles(base);
  const Record query;
  const std::vector<SkippedLine> skipped;
  for (auto _ : state) {
    ReportInput in{u, files, query, skipped};
    Document doc;
    doc.results = findkind("quality")->run(in);
    doc.columns = findkind("quality")->columns;
    const std::string text = writetext(doc);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_QualityReport)->Arg(30000)->Unit(benchmark::kMillisecond);

// The same text as warpnav-report writes it: the kind's own table, made cell by cell from the
// findings, without records.
void BM_QualityTable(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  const std::string base = universefiles(o);
  Universe u = loadfiles(base, o.sectors);
  const GameFiles files = gamefiles(base);
  const Record query;
  const std::vector<SkippedLine> skipped;
  const Kind* kind = findkind("quality");
  for (auto _ : state) {
    ReportInput in{u, files, query, skipped};
    const std::string text = kind->text(in, kind->columns).finish();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_QualityTable)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
