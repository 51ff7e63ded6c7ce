// Test helpers: universes from inline text, a scripted headless console, screen checks.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/console/backends.h"
#include "shell/session.h"
#include "universe/portfile.h"

namespace warpnav::test {

// A sector table from warp-file text for `sectors` sectors; missing trailing lines are unexplored.
// Lines are "N w1 w2 ..." or "N 0"; the incoming counts are set and lists sorted.
SectorTable makewarps(std::string_view text, int sectors = 1000);
// The port tree from port-file text (missing trailing lines: no port), balanced.
PortTree makeports(std::string_view text, int sectors = 1000);

// A balanced port tree from records in ascending sector order. Unlike port-file text this can
// hold quantities of 0, which the file grammar cannot write.
inline PortTree porttree(const std::vector<_port>& ports) {
  PortTree tree;
  for (const _port& p : ports) {
    _port& r = tree.records.emplace_back(p);
    r.left = tree.root;
    r.right = nullptr;
    tree.root = &r;
  }
  tree.root = balanced_tree(tree.root);
  return tree;
}

inline _port portat(int sector, int fuelore, int organics, int equipment, int fuelperc = 100,
                    int orgperc = 100, int equiperc = 100) {
  _port p;
  p.sector = static_cast<int16_t>(sector);
  p.fuelore = static_cast<int16_t>(fuelore);
  p.organics = static_cast<int16_t>(organics);
  p.equipment = static_cast<int16_t>(equipment);
  p.fuelperc = static_cast<int16_t>(fuelperc);
  p.orgperc = static_cast<int16_t>(orgperc);
  p.equiperc = static_cast<int16_t>(equiperc);
  return p;
}

// Installs a headless console fed with `keys` and returns it (owned by the console).
HeadlessBackend& scripted(std::string keys);

// The text of screen row `y` (1..25) without trailing blanks, as UTF-8.
std::string row(int y);
// The rows of the output window (12 to 25) on the screen now, trailing empty rows left out.
std::vector<std::string> windowrows();
// The same rows as text, each ended by "\n".
std::string windowtext();
// Rows from..to of a page (as HeadlessBackend::pages holds them), joined by "\n".
std::string pagerows(const std::string& page, int from, int to);

// The text of the file at `path`, or "<missing>" when it cannot be read.
std::string slurp(const std::string& path);
// The names of the entries of the directory `dir`.
std::set<std::string> names(const std::string& dir);
// Waits for the child `pid`: its exit status, or 128 + the signal that ended it.
int reap(pid_t pid);

// A fresh temporary directory, removed when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string file(std::string_view name) const { return path + "/" + std::string(name); }
  void write(std::string_view name, std::string_view content) const;
};

// Result of running the warpnav binary in batch mode.
struct RunResult {
  int status = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it, 0 when it exited
  bool core = false;
  long maxrss = 0;  // the largest resident set, in KiB
  std::string out;
  std::string err;
  // The screens written at each pause, split at the form-feed lines.
  std::vector<std::string> pages() const;
};
// How the child of a run is set up beyond its keys.
struct RunOptions {
  std::vector<std::string> env;  // NAME=VALUE entries added to the environment
  std::string stdoutpath;        // standard output goes here instead of into RunResult::out
  bool closedstdout = false;     // standard output is a pipe whose reader has gone
  bool ignoresigpipe = false;    // SIGPIPE (and SIGXFSZ) ignored, as a shell can leave them
  size_t addresslimit = 0;       // RLIMIT_AS in bytes; 0: none
  size_t filelimit = 0;          // RLIMIT_FSIZE in bytes; 0: none
  std::string program;           // the program run instead of the built warpnav
};
// Runs the built warpnav with `args` in `dir`, feeding `keys` on standard input.
RunResult runwarpnav(const std::string& dir, const std::vector<std::string>& args,
                     std::string_view keys, const std::vector<std::string>& env = {});
RunResult runwarpnav(const std::string& dir, const std::vector<std::string>& args,
                     std::string_view keys, const RunOptions& options);

// True in the AddressSanitizer build, where address space limits cannot be used.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// While it lives, opens the pipe (FIFO) at `path` for writing whenever a reader waits on it and
// closes it at once, so that code which wrongly waits to open it meets its end, not a hang.
class FifoUnblocker {
 public:
  explicit FifoUnblocker(std::string path);
  ~FifoUnblocker();
  FifoUnblocker(const FifoUnblocker&) = delete;
  FifoUnblocker& operator=(const FifoUnblocker&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// `s` quoted for a POSIX shell, as one word.
std::string shellquote(const std::string& s);
// Runs a shell command line and returns what it wrote on standard output.
std::string commandoutput(const std::string& command);

// Copies the example universe, examples/kesrun.*, into `dir` as kesrun.*; false if it is missing.
bool writeexample(const TempDir& dir);

// A 1000-line warp file in which the listed lines replace "N 0" for their sectors.
std::string warpfile(const std::vector<std::string>& lines, int sectors = 1000);
// A port file in which the listed lines ("N ...") replace "N 0" for their sectors.
std::string portfile(const std::vector<std::string>& lines, int sectors = 1000);

}  // namespace warpnav::test
