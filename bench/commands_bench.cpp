// Whole commands on a generated universe, run through the command loop's dispatch on the
// headless screen: the computation and the screen output, pauses answered by the script.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench_util.h"
#include "platform/console/backends.h"
#include "shell/commands.h"

namespace warpnav::bench {
namespace {

Session& session(int sectors) {
  static std::map<int, Session> sessions;
  auto it = sessions.find(sectors);
  if (it == sessions.end()) {
    GeneratorOptions o;
    o.sectors = sectors;
    Session s;
    s.universe = loadfiles(universefiles(o), sectors);
    it = sessions.emplace(sectors, std::move(s)).first;
  }
  return it->second;
}

// Runs command `number` with the replies `keys`; every later key (Enter) answers a pause.
void runcommand(benchmark::State& state, int sectors, int number, const std::string& keys) {
  Session& s = session(sectors);
  const std::string script = keys + std::string(5000, '\r');
  for (auto _ : state) {
    setbackend(makescripted(script));
    resetconsole();
    process(number, s);
  }
  setbackend(nullptr);
}

// The explored sector farthest from sector 1 in warps, at most `limit` away: a course across
// the universe.
int farsector(const SectorTable& warps, int limit) {
  std::vector<int> dist(warps.size() + 1, -1);
  std::vector<int> queue{1};
  dist[1] = 0;
  int far = 1;
  for (size_t i = 0; i < queue.size(); ++i) {
    const _warp* w = getsector(warps, queue[i]);
    if (!w || dist[queue[i]] == limit) continue;
    for (int k = 0; k < countwarps(*w); ++k)
      if (dist[w->warp[k]] < 0 && getsector(warps, w->warp[k])) {
        dist[w->warp[k]] = dist[queue[i]] + 1;
        queue.push_back(w->warp[k]);
        if (dist[w->warp[k]] > dist[far]) far = w->warp[k];
      }
  }
  return far;
}

void BM_TradeRoutesFromSector1(benchmark::State& state) {
  runcommand(state, 20000, 4, "0\r0\r1\r");
}
void BM_HomeSectors(benchmark::State& state) {
  runcommand(state, 20000, 6, "100\r");
}
void BM_CourseAcross(benchmark::State& state) {
  int to = farsector(session(20000).universe.warps, 20);
  runcommand(state, 20000, 7, "1\r" + std::to_string(to) + "\r");
}
BENCHMARK(BM_TradeRoutesFromSector1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeSectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseAcross)->Unit(benchmark::kMillisecond);

void BM_Pockets(benchmark::State& state) {
  runcommand(state, 20000, 2, "");
}
void BM_OneWay(benchmark::State& state) {
  runcommand(state, 20000, 3, "");
}
void BM_NearestPorts(benchmark::State& state) {
  runcommand(state, 20000, 9, "P\r1\r100\r");
}
void BM_NearestUnexplored(benchmark::State& state) {
  runcommand(state, 20000, 9, "U\r1\r100\r");
}
void BM_PortsToRob(benchmark::State& state) {
  runcommand(state, 20000, 10, "");
}
BENCHMARK(BM_Pockets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneWay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestPorts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestUnexplored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortsToRob)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
