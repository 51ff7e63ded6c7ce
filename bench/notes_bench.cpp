// Notes memory: the peak resident memory of warpnav started on a 20 MB note file, beside the
// file's size and a start without notes; a file of ordinary notes and one of empty lines (the
// most notes a file of that size can hold).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "universe/notes.h"

extern char** environ;

namespace warpnav::bench {
namespace {

constexpr size_t kFileSize = 20u << 20;

// A copy of the example universe in a directory of its own, with a note file of `kFileSize`
// bytes (ordinary notes, or empty lines only) or none; returns the game's base name.
std::string game(const std::string& name, int kind) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("warpnav-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::create_directories(dir);
  for (const char* ext : {".sct", ".prt"})
    std::filesystem::copy_file(WARPNAV_SOURCE_DIR "/examples/kesrun" + std::string(ext),
                               dir / ("g" + std::string(ext)),
                               std::filesystem::copy_options::overwrite_existing);
  std::string text;
  static const char* const words[] = {"class 0 port", "Stargate to 444",   "fighters here, 200",
                                      "Starport",     "dead end, no port", "busy trade lane"};
  for (unsigned k = 0; kind > 0 && text.size() < kFileSize; ++k)
    text += kind == 2 ? "\n" : std::to_string(1 + k * 7919 % 1000) + " " + words[k % 6] + "\n";
  text.resize(kind > 0 ? kFileSize : 0);
  std::ofstream(dir / "g.not", std::ios::binary) << text;
  return (dir / "g").string();
}

// A figure of the /proc status of `pid` ("VmHWM:", "VmRSS:"), in MB; -1 when it is gone.
double statusmb(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return -1;
}

// The peak resident memory of warpnav started in batch mode on `base`, in MB, read from its
// /proc status once it waits at its first pause (its memory after exec alone: a child's rusage
// would count this process's memory from before the exec).
double peakof(const std::string& base) {
  int keys[2];
  if (::pipe(keys) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, keys[1]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string path = WARPNAV_PATH;
  char* argv[] = {path.data(), const_cast<char*>(base.c_str()), nullptr};
  pid_t pid = 0;
  double peak = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(keys[0]);
  if (started) {
    // Loaded once it sleeps (waiting for the first key) and its memory has stopped changing.
    auto sleeping = [pid] {
      std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(in, line);
      const size_t close = line.rfind(')');
      return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
    };
    for (double last = -2, now;
         (now = statusmb(pid, "VmRSS:")) >= 0 && (now != last || !sleeping()); last = now)
      ::usleep(50000);
    peak = statusmb(pid, "VmHWM:");
  }
  ::close(keys[1]);  // input ends: the program ends
  int status = 0;
  if (started) ::waitpid(pid, &status, 0);
  return peak;
}

void BM_NotesMemory(benchmark::State& state) {
  const bool empty = state.range(0) != 0;
  const std::string with = game(empty ? "emptylines" : "notes", empty ? 2 : 1);
  const std::string without = game("nonotes", 0);
  double peak = 0, base = 0;
  for (auto _ : state) {
    base = peakof(without);
    peak = peakof(with);
  }
  const size_t notes = readnotes(with + ".not").size();
  std::filesystem::remove_all(std::filesystem::path(with).parent_path());
  std::filesystem::remove_all(std::filesystem::path(without).parent_path());
  state.counters["file_MB"] = static_cast<double>(kFileSize) / (1 << 20);
  state.counters["notes"] = static_cast<double>(notes);
  state.counters["peak_MB"] = peak;
  state.counters["growth_MB"] = peak - base;
  state.counters["growth_per_file_MB"] =
      (peak - base) / (static_cast<double>(kFileSize) / (1 << 20));
}
BENCHMARK(BM_NotesMemory)
    ->ArgName("emptylines")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
