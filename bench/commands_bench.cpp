// Whole commands on a generated universe, run through the command loop's dispatch on the
// headless screen: the computation and the screen output, pauses answered by the script.
#include <benchmark/benchmark.h>

#include <map>

#include "bench_util.h"
#include "platform/backends.h"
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
