// Notes memory: the peak resident memory of reading a 20 MB note file, in a child process of its
// own, beside the file's size; a file of ordinary notes and one of empty lines (the most notes).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "universe/notes.h"

namespace warpnav::bench {
namespace {

constexpr size_t kFileSize = 20u << 20;

// A note file of `kFileSize` bytes: ordinary notes, or empty lines only.
std::string notefile(bool empty) {
  const auto path =
      std::filesystem::temp_directory_path() /
      ("warpnav-bench-" + std::to_string(::getpid()) + (empty ? "-empty.not" : "-notes.not"));
  std::string text;
  text.reserve(kFileSize);
  static const char* const words[] = {"class 0 port", "Stargate to 444",   "fighters here, 200",
                                      "Starport",     "dead end, no port", "busy trade lane"};
  for (unsigned k = 0; text.size() < kFileSize; ++k) {
    if (empty) {
      text += '\n';
    } else {
      text += std::to_string(1 + k * 7919 % 20000) + " " + words[k % 6] + "\n";
    }
  }
  text.resize(kFileSize);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// The largest resident set, in MB, of a child that runs `work` and ends.
template <typename F>
double childpeak(F&& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_NotesMemory(benchmark::State& state) {
  const bool empty = state.range(0) != 0;
  const std::string path = notefile(empty);
  size_t notes = 0;
  double peak = 0, base = 0;
  for (auto _ : state) {
    base = childpeak([] {});
    peak = childpeak([&] {
      const NoteList list = readnotes(path);
      benchmark::DoNotOptimize(list.size());
    });
  }
  notes = readnotes(path).size();
  std::filesystem::remove(path);
  state.counters["file_MB"] = static_cast<double>(kFileSize) / (1 << 20);
  state.counters["notes"] = static_cast<double>(notes);
  state.counters["peak_MB"] = peak - base;
  state.counters["peak_per_file"] = (peak - base) / (static_cast<double>(kFileSize) / (1 << 20));
}
BENCHMARK(BM_NotesMemory)
    ->ArgName("emptylines")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace warpnav::bench
