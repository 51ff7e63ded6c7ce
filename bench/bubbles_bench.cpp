// Command 13's search: every bubble of a generated universe of up to 30,000 sectors, beside a
// plain depth-first pass over the same two-way links (the floor); and a whole warpnav-report
// bubbles process beside a warpnav-report stats one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"
#include "navigation/bubbles.h"

namespace warpnav::bench {
namespace {

// The two-way links in one array, as any search over them needs them: sector u's are
// to[start[u]] .. to[start[u + 1] - 1].
struct FloorLinks {
  std::vector<int32_t> start, to;
};

bool floorlists(const _warp& w, int target) {
  for (int i = 0; i < kMaxWarps && w.warp[static_cast<size_t>(i)] != 0; ++i)
    if (w.warp[static_cast<size_t>(i)] == target) return true;
  return false;
}

FloorLinks floorlinks(const SectorTable& warps) {
  const int n = sectorcount(warps);
  FloorLinks l;
  l.start.assign(static_cast<size_t>(n) + 2, 0);
  for (int u = 1; u <= n; ++u) {
    l.start[static_cast<size_t>(u)] = static_cast<int32_t>(l.to.size());
    const _warp* s = getsector(warps, u);
    if (!s) continue;
    for (int i = 0; i < kMaxWarps && s->warp[static_cast<size_t>(i)] != 0; ++i) {
      const int v = s->warp[static_cast<size_t>(i)];
      const _warp* back = v != u ? getsector(warps, v) : nullptr;
      if (back && floorlists(*back, u)) l.to.push_back(v);
    }
  }
  l.start[static_cast<size_t>(n) + 1] = static_cast<int32_t>(l.to.size());
  return l;
}

// The plainest depth-first pass: every explored sector visited once from a stack of its own.
long floordfs(const SectorTable& warps, const FloorLinks& l) {
  const int n = sectorcount(warps);
  std::vector<uint8_t> seen(static_cast<size_t>(n) + 1, 0);
  std::vector<int32_t> stack;
  long visited = 0;
  for (int s = 1; s <= n; ++s) {
    if (seen[static_cast<size_t>(s)] || !getsector(warps, s)) continue;
    seen[static_cast<size_t>(s)] = 1;
    stack.push_back(s);
    while (!stack.empty()) {
      const auto v = static_cast<size_t>(stack.back());
      stack.pop_back();
      ++visited;
      for (int32_t k = l.start[v]; k < l.start[v + 1]; ++k) {
        const auto w = static_cast<size_t>(l.to[static_cast<size_t>(k)]);
        if (seen[w]) continue;
        seen[w] = 1;
        stack.push_back(static_cast<int32_t>(w));
      }
    }
  }
  return visited;
}

// A generated universe: the default shape, or a sparse one (2.1 warps a sector, nearly a tree:
// thousands of bubbles).
const Universe& universe(int n, bool sparse) {
  static std::map<std::pair<int, bool>, Universe> made;
  auto it = made.find({n, sparse});
  if (it == made.end()) {
    GeneratorOptions o;
    o.seed = 13;
    o.sectors = n;
    if (sparse) {
      o.warps = 2.1;
      o.explored = 0.95;
      o.seed = 14;
    }
    it = made.emplace(std::pair{n, sparse}, loadfiles(universefiles(o), n)).first;
  }
  return it->second;
}

// Every bubble of 2 to 100 sectors, as command 13 asks by default, against the floor: building
// the links from the table and one plain pass over them (counter floor_ms; dfs_ms: the pass
// alone over links built beforehand). Counter bubbles: how many are listed.
void BM_Bubbles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool sparse = state.range(1) != 0;
  const Universe& u = universe(n, sparse);
  size_t listed = 0;
  againstfloor(
      state,
      [&] {
        const std::vector<Bubble> b = findbubbles(u.warps, u.ports.root, 2, 100);
        listed = b.size();
        benchmark::DoNotOptimize(b.data());
      },
      [&] {
        const FloorLinks l = floorlinks(u.warps);
        benchmark::DoNotOptimize(floordfs(u.warps, l));
      });
  const FloorLinks l = floorlinks(u.warps);
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kRounds = 50;
  for (int r = 0; r < kRounds; ++r) benchmark::DoNotOptimize(floordfs(u.warps, l));
  const auto t1 = std::chrono::steady_clock::now();
  state.counters["dfs_ms"] = std::chrono::duration<double>(t1 - t0).count() / kRounds * 1e3;
  state.counters["bubbles"] = static_cast<double>(listed);
}
BENCHMARK(BM_Bubbles)
    ->ArgsProduct({{1000, 10000, 30000}, {0, 1}})
    ->ArgNames({"sectors", "sparse"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// warpnav-report bubbles at 30,000 sectors, started and ended as a user would run it, against
// warpnav-report stats on the same files (the floor: loading, counting, writing one record).
void BM_ReportBubblesProcess(benchmark::State& state) {
  GeneratorOptions o;
  o.seed = 13;
  o.sectors = 30000;
  const std::string base = universefiles(o);
  const std::string sectors = std::to_string(o.sectors);
  againstfloor(
      state,
      [&] {
        runchild({WARPNAV_REPORT_PATH, "--sectors", sectors, "--format", "json", "bubbles", base},
                 "/dev/null");
      },
      [&] {
        runchild({WARPNAV_REPORT_PATH, "--sectors", sectors, "--format", "json", "stats", base},
                 "/dev/null");
      });
}
// A process lasts tens of milliseconds: enough of them to even out the machine's load.
BENCHMARK(BM_ReportBubblesProcess)->MinTime(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
