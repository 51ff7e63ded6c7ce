// The follower beside a game: its CPU while the log stays idle, and the delay from a record's
// line to the warp file renamed into place.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/gamelog_util.h"

namespace warpnav::bench {
namespace {

using Clock = std::chrono::steady_clock;

// A follower of DIR/s.log for the game DIR/g, its output thrown away.
pid_t startfollower(const std::string& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(WARPNAV_IMPORT_PATH, WARPNAV_IMPORT_PATH, "--sectors", "1000", "--follow", "g", "s.log",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void stopfollower(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// The user and system time of a process so far, in ms (fields 14 and 15 of /proc/PID/stat).
double cpums(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k)
    if (k >= 14) ticks += std::stol(field);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

ino_t inodeof(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string tempdir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "warpnav-follow-XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl : "";
}

std::string record(int s) {
  return test::sectordisplay(s, {s - 1, s + 1});
}

// Ten seconds of a follower with nothing to read: what it costs the machine.
void BM_FollowIdle(benchmark::State& state) {
  const std::string dir = tempdir();
  std::ofstream(dir + "/s.log") << record(10);
  const pid_t pid = startfollower(dir);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the first read and write done
  for (auto _ : state) {
    const double before = cpums(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    state.counters["cpu_ms_in_10s"] = cpums(pid) - before;
  }
  stopfollower(pid);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FollowIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A record's line appended to the log, to the new warp file in place. With range(0) 0 the line
// comes 1.2 s after the last write, so the follower may write at once; with 1 it comes right
// after a write, and waits for the second between writes to pass.
void BM_FollowDelay(benchmark::State& state) {
  const std::string dir = tempdir();
  std::ofstream(dir + "/s.log") << record(10);
  const pid_t pid = startfollower(dir);
  const std::string sct = dir + "/g.sct";
  while (inodeof(sct) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int sector = 20;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const ino_t was = inodeof(sct);
    state.ResumeTiming();
    const auto start = Clock::now();
    std::ofstream(dir + "/s.log", std::ios::app) << record(sector++);
    while (inodeof(sct) == was) std::this_thread::sleep_for(std::chrono::microseconds(200));
    worst =
        std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["worst_ms"] = worst;
  stopfollower(pid);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FollowDelay)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace warpnav::bench
