// warpnav-web's work at 30,000 sectors: the first layout, the layout after one import's change,
// and the universe's JSON, each beside a floor in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "universe/load.h"
#include "web/layout/layout.h"
#include "web/universejson.h"

namespace warpnav::bench {
namespace {

constexpr int kSectors = 30000;

// The generated universe and the same before an import that explored 50 of its sectors and
// found the warps that lead to them.
struct Universes {
  Universe after, before;
  Universes() {
    GeneratorOptions o;
    o.sectors = kSectors;
    after = loadfiles(universefiles(o), kSectors);
    before.warps = after.warps;
    std::vector<int> forget;
    for (int s = 2; s <= kSectors && forget.size() < 50; s += 211)
      if (before.warps[static_cast<size_t>(s - 1)]) {
        before.warps[static_cast<size_t>(s - 1)].reset();
        forget.push_back(s);
      }
    // Every warp that leads to a forgotten sector goes too: the import is what found them.
    for (auto& slot : before.warps) {
      if (!slot) continue;
      std::array<int16_t, kMaxWarps> kept{};
      size_t n = 0;
      for (int16_t t : slot->warp)
        if (t != 0 && std::find(forget.begin(), forget.end(), t) == forget.end()) kept[n++] = t;
      slot->warp = kept;
    }
  }
};

const Universes& universes() {
  static const Universes u;
  return u;
}

// The floor of a layout: reading the files it is made from.
void readfiles() {
  GeneratorOptions o;
  o.sectors = kSectors;
  Universe u = loadfiles(universefiles(o), kSectors);
  benchmark::DoNotOptimize(u.warps.data());
}

void BM_WebLayoutFirst(benchmark::State& state) {
  const Universes& u = universes();
  againstfloor(
      state,
      [&] {
        Layout l = layoutuniverse(u.after);
        benchmark::DoNotOptimize(l.x.data());
      },
      readfiles);
}
BENCHMARK(BM_WebLayoutFirst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WebLayoutAfterImport(benchmark::State& state) {
  const Universes& u = universes();
  const Layout old = layoutuniverse(u.before);
  againstfloor(
      state,
      [&] {
        Layout l = updatelayout(old, u.after);
        benchmark::DoNotOptimize(l.x.data());
      },
      readfiles);
}
BENCHMARK(BM_WebLayoutAfterImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// /api/universe's document made, against writing the same bytes plainly into a fresh buffer.
void BM_WebUniverseJson(benchmark::State& state) {
  const Universes& u = universes();
  const Layout layout = layoutuniverse(u.after, {20, 5});
  const std::string made = universejson("game", u.after, layout, 1);
  againstfloor(
      state,
      [&] {
        std::string json = universejson("game", u.after, layout, 1);
        benchmark::DoNotOptimize(json.data());
      },
      [&] {
        std::string copy(made.size(), '\0');
        std::memcpy(copy.data(), made.data(), made.size());
        benchmark::DoNotOptimize(copy.data());
      });
  state.counters["MB"] = static_cast<double>(made.size()) / 1e6;
}
BENCHMARK(BM_WebUniverseJson)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
