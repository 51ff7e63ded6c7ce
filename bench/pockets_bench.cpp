// Command 2 on the corridor universe: many one-way pockets feeding one long two-way chain, the
// shape where a walk per pocket would cost the square of the chain's length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/console/backends.h"
#include "reports/pockets.h"
#include "shell/commands.h"
#include "universe/warpfile.h"

// The walk as first written, the tests' oracle.
#include "reports/literal_pockets.h"

namespace warpnav::bench {
namespace {

// Sectors 1..F feed seven pockets each (F = n / 15, so 14,000 pockets at 30,000 sectors); each
// pocket leads one way into the chain of the remaining sectors, spread evenly along it. Chain
// sectors list their two neighbours, the two ends list sector 1 instead of the missing one, so
// a walk from any pocket runs down the chain to its start.
Session corridoruniverse(int n) {
  const int feeders = n / 15, pockets = 7 * feeders, first = feeders + pockets + 1;
  const int chain = n - first + 1;
  std::string sct;
  auto line = [&sct](int sector, std::initializer_list<int> to) {
    sct += std::to_string(sector);
    for (int t : to) sct.append(" ").append(std::to_string(t));
    sct += '\n';
  };
  for (int f = 1; f <= feeders; ++f) {
    const int p = feeders + 7 * (f - 1);
    line(f, {p + 1, p + 2, p + 3, p + 4, p + 5, p + 6, p + 7});
  }
  for (int p = 0; p < pockets; ++p)
    line(feeders + 1 + p, {first + static_cast<int>(static_cast<long>(p) * chain / pockets)});
  for (int c = first; c <= n; ++c) line(c, {c == first ? 1 : c - 1, c == n ? 1 : c + 1});
  Session s;
  if (!parsewarps(sct, s.universe.warps, n, "corridor.sct").ok()) std::abort();
  setupwarpsin(s.universe.warps);
  return s;
}

Session& corridor(int n) {
  static std::map<int, Session> made;
  auto it = made.find(n);
  if (it == made.end()) it = made.emplace(n, corridoruniverse(n)).first;
  return it->second;
}

// The pockets of the listing, as command 2 finds them.
std::vector<int> pocketsof(const SectorTable& warps) {
  std::vector<int> out;
  for (const auto& slot : warps)
    if (slot && slot->warp[1] == 0 && countwarpsin(warps, slot->sector) == 1)
      out.push_back(slot->sector);
  return out;
}

// The least any listing over the table costs: one look at every sector's list and count.
long tablepass(const SectorTable& warps) {
  long sum = 0;
  for (const auto& slot : warps)
    if (slot) sum += countwarps(*slot) + slot->incoming;
  return sum;
}

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Command 2 whole, through the command dispatch on the headless screen, every page written and
// every pause answered. Counter: ns per sector of the universe, flat when the listing is linear.
void BM_PocketsCorridor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Session& s = corridor(n);
  const std::string script(5000, '\r');
  for (auto _ : state) {
    setbackend(makescripted(script));
    resetconsole();
    process(2, s);
  }
  setbackend(nullptr);
  state.counters["ns_per_sector"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PocketsCorridor)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The depths of every pocket, as the listing asks for them, against one pass over the table (the
// floor) and against the walk as first written (timed once: 0.5 s at 30,000 sectors). Counters
// in ms: floor, ratio of the two, literal.
void BM_PocketDepthsCorridor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const SectorTable& warps = corridor(n).universe.warps;
  const std::vector<int> pockets = pocketsof(warps);
  double real = 0, floor = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    CorridorMarks marks;
    long sum = 0;
    for (int p : pockets) sum += pocketdepth(warps, p, marks);
    benchmark::DoNotOptimize(sum);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(tablepass(warps));
    const auto t2 = std::chrono::steady_clock::now();
    real += seconds(t1 - t0);
    floor += seconds(t2 - t1);
    state.SetIterationTime(seconds(t1 - t0));
  }
  const auto t0 = std::chrono::steady_clock::now();
  test::LiteralWalkMarks marks;
  long sum = 0;
  for (int p : pockets) sum += test::literalpocketdepth(warps, p, marks);
  benchmark::DoNotOptimize(sum);
  const double literal = seconds(std::chrono::steady_clock::now() - t0);
  const auto runs = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor / runs * 1e3;
  state.counters["ratio"] = real / floor;
  state.counters["literal_ms"] = literal * 1e3;
  state.counters["pockets"] = static_cast<double>(pockets.size());
}
BENCHMARK(BM_PocketDepthsCorridor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
