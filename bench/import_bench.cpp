// Import cost: a session log of 20 MB (and 80 MB, to show memory does not follow the log) into
// the player's files of a 20,000-sector game, written to disk each time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "bench_util.h"
#include "import.h"
#include "logparse.h"
#include "tools/gamelog_util.h"
#include "universe/portfile.h"
#include "universe/warpfile.h"

namespace warpnav::bench {
namespace {

constexpr int kGameSectors = 20000;

// The figure of the /proc status line `key` ("VmHWM:", "VmRSS:"), in MB.
double procmb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

struct Lcg {
  uint32_t state = 12345;
  int below(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

// Removes the session logs when the benchmarks end: they are large.
struct Logs {
  std::map<int, std::string> paths;
  ~Logs() {
    for (const auto& [mb, path] : paths) std::filesystem::remove(path);
  }
};

// A session of about `megabytes` MB over the game `u`, written to disk in pieces: the settings
// screen, the two interrogation lists, then moves (a progress bar, the sector display, the
// prompt), with docking, the computer's warp display, plots and chatter in between.
std::string sessionlog(int megabytes, const SectorTable& warps, const PortTree& ports) {
  static Logs made;
  if (auto it = made.paths.find(megabytes); it != made.paths.end()) return it->second;
  const auto path =
      std::filesystem::temp_directory_path() / ("warpnav-bench-" + std::to_string(::getpid()) +
                                                "-session" + std::to_string(megabytes) + ".log");
  std::ofstream out(path, std::ios::binary);
  const size_t target = static_cast<size_t>(megabytes) << 20;
  std::map<int, PortFigures> portat;
  for (const _port& p : ports.records)
    portat[p.sector] = {{p.fuelore, p.organics, p.equipment}, {p.fuelperc, p.orgperc, p.equiperc}};
  std::string chunk = test::settingsline(kGameSectors, true) + test::warplist(warps) + "\r\n" +
                      test::portreport(ports, kGameSectors) + "\r\n";
  size_t written = 0;
  Lcg rng;
  while (written + chunk.size() < target) {
    const int s = 1 + rng.below(kGameSectors);
    const std::vector<int> w = test::warpsof(warps, s);
    chunk += "\x1b[1;33mWarping to Sector " + std::to_string(s) + "|\b/\b-\b\\\b|\b \b\r\x1b[0m\n";
    auto port = portat.find(s);
    if (w.empty())
      chunk += "Sector  : " + std::to_string(s) + " in uncharted space (unexplored).\r\x1b[0m\n";
    else
      chunk += test::sectordisplay(s, w, {w.back()}, port != portat.end() ? "Port, Class 1" : "");
    switch (rng.below(6)) {
      case 0:
        if (port != portat.end()) chunk += test::commercereport(s, port->second);
        break;
      case 1:
        if (!w.empty()) chunk += test::computerplot({s, w.front()}, 8);
        break;
      case 2:
        chunk +=
            "\r\x1b[K\x1b[1;36mIncoming transmission from a trader on channel 1:\n\r"
            "\x1b[0;33mAnyone selling equipment near here?\r\n";
        break;
      default:
        break;
    }
    chunk += "\x1b[35mCommand [\x1b[1;33mTL=\x1b[33m00:00:00\x1b[0;35m]\x1b[1;37m:\x1b[0;35m[" +
             std::to_string(s) + "] (?=Help)? : ";
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      written += chunk.size();
      chunk.clear();
    }
  }
  out << chunk;
  return made.paths[megabytes] = path.string();
}

void BM_Import(benchmark::State& state) {
  GeneratorOptions truth;
  truth.sectors = kGameSectors;
  truth.explored = 0.8;
  GeneratorOptions known = truth;
  known.explored = 0.5;
  const std::string logbase = universefiles(truth), filesbase = universefiles(known);
  SectorTable warps;
  PortTree ports;
  if (!readwarps(logbase + ".sct", warps, kGameSectors).ok() ||
      !readports(logbase + ".prt", ports, kGameSectors).ok())
    return state.SkipWithError("cannot read the universe");
  const std::string log = sessionlog(static_cast<int>(state.range(0)), warps, ports);
  warps.clear();
  ports = PortTree{};
  const auto dir = std::filesystem::path(filesbase).parent_path() / "import";
  std::filesystem::create_directories(dir);
  ImportOptions opt;
  opt.game = (dir / "game").string();
  opt.logs = {log};

  // The peak resident memory of the imports alone, from a reset high-water mark.
  const double base = procmb("VmRSS:");
  std::ofstream("/proc/self/clear_refs") << "5";
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* ext : {".sct", ".prt"}) {
      std::filesystem::copy_file(filesbase + ext, opt.game + ext,
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::remove(opt.game + ext + "~");
    }
    state.ResumeTiming();
    ImportResult r = runimport(opt);
    if (r.status != 0) return state.SkipWithError(r.err.c_str());
    benchmark::DoNotOptimize(r.out.data());
  }
  const double logmb = static_cast<double>(std::filesystem::file_size(log)) / (1 << 20);
  state.counters["log_MB"] = logmb;
  state.counters["MB_per_s"] =
      benchmark::Counter(logmb, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = procmb("VmHWM:");
  state.counters["rss_growth_MB"] = procmb("VmHWM:") - base;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Import)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parser's reading rate over logs held in memory, fed in the 64 KiB pieces the importer
// reads: a real-looking session (the 20 MB log above) beside 128 MiB of one line without a line
// end, of random bytes and of NULs. Each must read at no less than half the session's rate.
enum LogShape { session, oneline, randombytes, nuls };

void BM_ReadLog(benchmark::State& state) {
  constexpr size_t kLarge = 128u << 20, kPiece = 64u << 10;
  std::string log;
  switch (state.range(0)) {
    case session: {
      GeneratorOptions truth;
      truth.sectors = kGameSectors;
      truth.explored = 0.8;
      const std::string base = universefiles(truth);
      SectorTable warps;
      PortTree ports;
      if (!readwarps(base + ".sct", warps, kGameSectors).ok() ||
          !readports(base + ".prt", ports, kGameSectors).ok())
        return state.SkipWithError("cannot read the universe");
      std::ifstream in(sessionlog(20, warps, ports), std::ios::binary);
      log.assign(std::istreambuf_iterator<char>(in), {});
      break;
    }
    case oneline:
      log.assign(kLarge, 'x');
      for (size_t i = 0; i < kLarge; i += 97) log[i] = static_cast<char>(' ' + i % 95);
      break;
    case randombytes: {
      std::mt19937_64 rng(11);
      log.resize(kLarge);
      for (size_t i = 0; i + 8 <= kLarge; i += 8) {
        const uint64_t v = rng();
        std::memcpy(log.data() + i, &v, 8);
      }
      break;
    }
    default:
      log.assign(kLarge, '\0');
  }
  for (auto _ : state) {
    LogParser p = makelogparser(kGameSectors);
    for (size_t at = 0; at < log.size(); at += kPiece) {
      feedlog(p, std::string_view(log).substr(at, kPiece));
      p.events.clear();
    }
    endlog(p);
    benchmark::DoNotOptimize(p.lines);
  }
  const double mb = static_cast<double>(log.size()) / (1 << 20);
  state.counters["log_MB"] = mb;
  state.counters["MB_per_s"] =
      benchmark::Counter(mb, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadLog)
    ->ArgName("shape")
    ->Arg(session)
    ->Arg(oneline)
    ->Arg(randombytes)
    ->Arg(nuls)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace warpnav::bench
