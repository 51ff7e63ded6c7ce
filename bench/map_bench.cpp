// Command 8 on the 20,000-sector universe: laying out and drawing a map of distance 10 round
// sector 1, encoding its picture as PNG, and showing it on a terminal in text cells or symbols.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "map/layout.h"
#include "map/scene.h"
#include "map/view.h"
#include "platform/console/backends.h"
#include "platform/picture/graphics.h"
#include "platform/picture/pictureview.h"
#include "platform/picture/pngfile.h"
#include "platform/textmap/textmap.h"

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
std::vector<int16_t> drawmap(Universe& u) {
  initgraphics();
  xlen = static_cast<int16_t>((getmaxx() / xdim) / 2);
  ylen = static_cast<int16_t>((getmaxy() / ydim) / 2);
  std::vector<int16_t> unplaced = layout(u.warps, *getsector(u.warps, 1), 10);
  drawgrid(u.warps, u.ports.root);
  resetavoid(u.warps);
  return unplaced;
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

// The text map of that map on a terminal of cols x rows: its scene from the layout, and the
// frame of cells the terminal writes.
void BM_MapText(benchmark::State& state) {
  setbackend(makescripted(""));
  Universe& u = universe();
  const std::vector<int16_t> unplaced = drawmap(u);
  const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  size_t nodes = 0;
  int mapcols = 0;
  for (auto _ : state) {
    const TextScene scene = mapscene(u.warps, u.ports.root, 1, 10, unplaced);
    TextMapView view;
    const TextFrame frame = drawtextmap(scene, {}, cols, rows, view);
    benchmark::DoNotOptimize(frame.cells.data());
    nodes = scene.nodes.size();
    mapcols = frame.mapcols;
  }
  state.counters["sectors"] = static_cast<double>(nodes);
  state.counters["map columns"] = mapcols;
  closegraph();
  setbackend(nullptr);
}

// The same picture as coloured symbols with the numbers written over them (chafa).
void BM_MapSymbols(benchmark::State& state) {
  setbackend(makescripted(""));
  drawmap(universe());
  const PictureTerminal terminal{PictureMode::symbols, 256, true};
  const PictureArea area{
      0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)) - 1, 0, 0};
  size_t bytes = 0;
  for (auto _ : state) {
    const PictureOutput out = renderpicture(graphpicture(), terminal, area);
    benchmark::DoNotOptimize(out.bytes.data());
    bytes = out.bytes.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  closegraph();
  setbackend(nullptr);
}

BENCHMARK(BM_MapLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapText)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSymbols)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
