// Command 8 on the 20,000-sector universe: laying out and drawing a map of distance 10 round
// sector 1, and encoding its picture as PNG.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "map/layout.h"
#include "map/view.h"
#include "platform/console/backends.h"
#include "platform/picture/graphics.h"
#include "platform/picture/pngfile.h"

namespace warpnav::bench {
namespace {

Universe& universe() {
  static Universe u = [] {
    GeneratorOptions o;
    o.sectors = 20000;
    return loadfiles(universefiles(o), o.sectors);
  }();
  return u;
}

// What the command does between its questions and its key: graphics and stars, the layout, the
// drawing, and the marks cleared as the command loop does after it.
void drawmap(Universe& u) {
  initgraphics();
  xlen = static_cast<int16_t>((getmaxx() / xdim) / 2);
  ylen = static_cast<int16_t>((getmaxy() / ydim) / 2);
  layout(u.warps, *getsector(u.warps, 1), 10);
  drawgrid(u.warps, u.ports.root);
  resetavoid(u.warps);
}

void BM_MapLayoutAndDraw(benchmark::State& state) {
  Universe& u = universe();
  auto owned = makescripted("");  // keeps the seek failures' messages
  HeadlessBackend& b = *owned;
  setbackend(std::move(owned));
  size_t failures = 0;
  for (auto _ : state) {
    b.reports.clear();
    drawmap(u);
    failures = b.reports.size() / std::string("FIND:  Seek failed!\n").size();
  }
  state.counters["seek failures"] = static_cast<double>(failures);
  closegraph();
  setbackend(nullptr);
}

void BM_MapPng(benchmark::State& state) {
  setbackend(makescripted(""));
  drawmap(universe());
  std::string bytes, error;
  for (auto _ : state) {
    if (!encodepng(graphpicture(), bytes, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  closegraph();
  setbackend(nullptr);
}

BENCHMARK(BM_MapLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
