// Start-up cost: reading the three files, balancing the port tree, counting and sorting warps,
// against a minimal parser of the same files; and the whole process against one that only opens
// them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "universe/load.h"

namespace warpnav::bench {
namespace {

// The floor: the least a reader of these files can do to build the same records. One read per
// file, no line pieces, no DOS rules and no checks (the generated files are well formed), warp
// lists sorted in place, the ports left as read, without the tree.
struct FloorUniverse {
  SectorTable warps;
  std::vector<_port> ports;
  NoteList notes;
};

std::string slurp(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return out;
  struct stat st {};
  ::fstat(fd, &st);
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (ssize_t n; got < out.size() && (n = ::read(fd, out.data() + got, out.size() - got)) > 0;)
    got += static_cast<size_t>(n);
  out.resize(got);
  ::close(fd);
  return out;
}

long number(const char*& p) {
  long v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  return v;
}

FloorUniverse floorload(const std::string& base, int sectors) {
  FloorUniverse u;
  u.warps = makesectortable(sectors);
  const std::string sct = slurp(base + ".sct");
  const char* p = sct.c_str();
  for (int s = 1; s <= sectors && *p; ++s) {
    number(p);
    ++p;
    if (*p == '0') {
      while (*p && *p++ != '\n') {
      }
      continue;
    }
    _warp w;
    w.sector = static_cast<int16_t>(s);
    int n = 0;
    while (*p && *p != '\n') {
      if (*p >= '1' && *p <= '9' && n < kMaxWarps) {
        int16_t t = static_cast<int16_t>(number(p));
        int k = n++;
        for (; k > 0 && w.warp[k - 1] > t; --k) w.warp[k] = w.warp[k - 1];
        w.warp[k] = t;
      } else {
        ++p;
      }
    }
    if (*p) ++p;
    u.warps[static_cast<size_t>(s - 1)] = w;
  }
  for (auto& slot : u.warps)
    if (slot)
      for (int i = 0; i < kMaxWarps && slot->warp[i]; ++i)
        if (auto& t = u.warps[static_cast<size_t>(slot->warp[i] - 1)]) ++t->incoming;

  const std::string prt = slurp(base + ".prt");
  p = prt.c_str();
  u.ports.reserve(static_cast<size_t>(sectors));
  for (int s = 1; s <= sectors && *p; ++s) {
    number(p);
    ++p;
    if (*p != '0') {
      _port port;
      port.sector = static_cast<int16_t>(s);
      int16_t* fields[] = {&port.fuelore, &port.fuelperc,  &port.organics,
                           &port.orgperc, &port.equipment, &port.equiperc};
      for (int f = 0; f < 6; f += 2) {
        bool buys = *p == '-';
        p += buys;
        *fields[f] = static_cast<int16_t>(buys ? -number(p) : number(p));
        ++p;
        *fields[f + 1] = static_cast<int16_t>(number(p));
        p += 2;
      }
      u.ports.push_back(port);
    }
    while (*p && *p++ != '\n') {
    }
  }

  const std::string notes = slurp(base + ".not");
  p = notes.c_str();
  while (*p) {
    const auto sector = static_cast<int16_t>(number(p));
    if (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p++ != '\n') {
    }
    u.notes.push_back(_note{sector, std::string_view(start, static_cast<size_t>(p - start))});
  }
  std::reverse(u.notes.entries.begin(), u.notes.entries.end());
  return u;
}

// Start-up's load in the process: the three readers, the balancing, the counting and sorting,
// at the size given.
void BM_Startup(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  std::string base = universefiles(o);
  againstfloor(
      state,
      [&] {
        Universe u = loadfiles(base, o.sectors);
        benchmark::DoNotOptimize(u.ports.root);
      },
      [&] {
        FloorUniverse u = floorload(base, o.sectors);
        benchmark::DoNotOptimize(u.ports.data());
      });
}
BENCHMARK(BM_Startup)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Start-up in the process as warpnav runs it: the game's files, then the load under the game's
// lock, sized by the warp file's sector lines (no --sectors), with the files' stamps taken.
void BM_StartupLocked(benchmark::State& state) {
  GeneratorOptions o;
  o.sectors = static_cast<int>(state.range(0));
  std::string base = universefiles(o);
  againstfloor(
      state,
      [&] {
        const GameChoice game = choosefiles(base, 0);
        Universe u;
        std::string notices;
        FilesStamp stamp;
        if (!loadlocked(game.files, u, game.sectors, {}, notices, stamp).ok() ||
            u.warps.size() != static_cast<size_t>(o.sectors))
          state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(u.ports.root);
      },
      [&] {
        FloorUniverse u = floorload(base, o.sectors);
        benchmark::DoNotOptimize(u.ports.data());
      });
}
BENCHMARK(BM_StartupLocked)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(30000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole program on 1000 sectors in batch mode: start-up, the statistics screen, its key and
// command 0; the floor is a C program that opens the three files and ends.
void BM_ProcessStartup(benchmark::State& state) {
  GeneratorOptions o;
  std::string base = universefiles(o);
  const std::string keys = base + ".keys";
  std::ofstream(keys, std::ios::binary) << "\n0\n";
  againstfloor(
      state,
      [&] {
        runchild({WARPNAV_PATH, base}, keys.c_str());
      },
      [&] {
        runchild({WARPNAV_OPENFILES_PATH, base + ".prt", base + ".sct", base + ".not"},
                 keys.c_str());
      });
}
BENCHMARK(BM_ProcessStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
