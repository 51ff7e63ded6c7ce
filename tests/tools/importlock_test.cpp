// Imports running at the same time as each other, as warpnav's loads, and as kill -9: no record
// lost, no pair of files from two imports, no temporary file outliving the next import.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "generate.h"
#include "test_util.h"
#include "tools/gamelog_util.h"
#include "universe/gamelock.h"
#include "universe/load.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

using test::names;
using test::reap;
using test::slurp;

// Starts a program in `dir` with its output thrown away (or into `errpath`); returns its pid.
pid_t spawn(const std::string& dir, const std::vector<std::string>& argv,
            const std::string& errpath = "/dev/null") {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int null = ::open("/dev/null", O_RDWR);
    int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int importtool(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), WARPNAV_IMPORT_PATH);
  return reap(spawn(dir, args));
}

// What a directory may hold once the next import has run: the game's files, their backups, the
// lock and the logs; never a temporary file or a journal.
void expectnoleftovers(const std::string& dir) {
  for (const std::string& name : names(dir)) {
    const bool known = name == "g.sct" || name == "g.prt" || name == "g.sct~" || name == "g.prt~" ||
                       name == "g.lock" || name.ends_with(".log");
    EXPECT_TRUE(known) << "left behind: " << name;
  }
}

// A log exploring sectors from..to (each warps to its two neighbours, and with a `tag` of 2 to
// one more) and docking at a port in each, whose equipment figure is the tag.
std::string sectorslog(int from, int to, int tag) {
  std::string log;
  for (int s = from; s <= to; ++s) {
    std::vector<int> warps = {s > 1 ? s - 1 : 1000, s < 1000 ? s + 1 : 1};
    if (tag == 2) warps.push_back((s + 499) % 1000 + 1);
    log += test::sectordisplay(s, warps);
    log += test::commercereport(
        s, {{static_cast<int16_t>(-tag), static_cast<int16_t>(s), static_cast<int16_t>(tag)},
            {100, 50, 25}});
  }
  return log;
}

struct Pair {
  std::string sct, prt;
  bool operator==(const Pair&) const = default;
};

Pair pairof(const std::string& dir) {
  return {slurp(dir + "/g.sct"), slurp(dir + "/g.prt")};
}

// Both importers' records land whichever locks first; the backups then hold the files as the
// second importer found them, the first one's output.
TEST(ImportLockTest, TwoImportsStartedTogetherBothLand) {
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    test::TempDir dir;
    dir.write("g.sct", test::warpfile({}));
    dir.write("g.prt", test::portfile({}));
    dir.write("a.log", sectorslog(1, 40, 1));
    dir.write("b.log", sectorslog(500, 540, 2));
    const pid_t a = spawn(dir.path, {WARPNAV_IMPORT_PATH, "g", "a.log"});
    const pid_t b = spawn(dir.path, {WARPNAV_IMPORT_PATH, "g", "b.log"});
    ASSERT_EQ(reap(a), 0);
    ASSERT_EQ(reap(b), 0);
    SectorTable table;
    ASSERT_TRUE(readwarps(dir.file("g.sct"), table, 1000).ok());
    PortTree ports;
    ASSERT_TRUE(readports(dir.file("g.prt"), ports, 1000).ok());
    for (int s : {1, 20, 40, 500, 520, 540}) {
      EXPECT_TRUE(getsector(table, s)) << s;
      EXPECT_TRUE(getport(ports.root, s)) << s;
    }
    EXPECT_EQ(ports.records.size(), 81u);
    expectnoleftovers(dir.path);
  }
}

// The state an import may be killed in: files of 1000 sectors with backups, and a log that
// changes both.
void oldfiles(const std::string& dir) {
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  };
  write("g.sct", test::warpfile({"1 2", "2 1"}));
  write("g.prt", test::portfile({"2 -1 1% 2 2% 3 3%"}));
  write("g.sct~", "older\n");
  write("s.log", sectorslog(100, 160, 3));
}
void oldfiles(const test::TempDir& dir) {
  oldfiles(dir.path);
}

// After a kill and the next import (which finishes or undoes it): the old pair or the new pair.
void expectwhole(const std::string& dir, const Pair& before, const Pair& after) {
  const Pair now = pairof(dir);
  EXPECT_TRUE(now == before || now == after) << "a pair from two imports";
  expectnoleftovers(dir);
}
void expectwhole(const test::TempDir& dir, const Pair& before, const Pair& after) {
  expectwhole(dir.path, before, after);
}

// The files a whole import of s.log writes over oldfiles().
Pair importedpair() {
  test::TempDir dir;
  oldfiles(dir);
  EXPECT_EQ(importtool(dir.path, {"g", "s.log"}), 0);
  return pairof(dir.path);
}

// The leak checker cannot run under a tracer, and would end every traced import with status 1.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool havestrace() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

// How often an import of s.log over oldfiles() makes each system call.
std::map<std::string, int> syscallcounts() {
  test::TempDir dir, out;
  oldfiles(dir);
  const int rc =
      reap(spawn(dir.path, {"env", kNoLeakCheck, "strace", "-f", "-qq", "-c", "-U", "name,calls",
                            "-o", out.file("count"), WARPNAV_IMPORT_PATH, "g", "s.log"}));
  EXPECT_EQ(rc, 0);
  std::map<std::string, int> counts;
  std::istringstream in(slurp(out.file("count")));
  for (std::string name, calls; in >> name >> calls;)
    if (!calls.empty() && std::isdigit(static_cast<unsigned char>(calls[0])))
      counts[name] = std::stoi(calls);
  return counts;
}

// A kill at every call of every system call the write phase makes (and all the others of these
// kinds, from the start of the run on): each leaves the old pair or the new one.
TEST(ImportLockTest, AKillAtEverySystemCallOfTheWriteLeavesAWholePair) {
  if (!havestrace()) GTEST_SKIP() << "strace is not installed (scripts/setup-deps.sh installs it)";
  Pair before;
  {
    test::TempDir dir;
    oldfiles(dir);
    before = pairof(dir.path);
  }
  const Pair after = importedpair();
  ASSERT_NE(before, after);
  const std::map<std::string, int> counts = syscallcounts();
  // Under the sanitizers the run opens, reads and writes far more for itself: there only the
  // calls the write phase alone makes are killed at, to keep the run to seconds.
  std::vector<std::string> calls = {"fsync", "fchmod", "link", "rename", "unlink", "flock"};
  if (!test::kAddressSanitizer)
    calls.insert(calls.end(), {"openat", "write", "close", "newfstatat"});
  int kills = 0;
  // The import killed in play/ is finished there, or from the directory above it (regression:
  // the journal's names were read against the finisher's directory, leaving a mixed pair).
  for (const bool fromabove : {false, true}) {
    for (const std::string& call : calls) {
      auto it = counts.find(call);
      if (it == counts.end()) continue;
      for (int when = 1; when <= it->second; ++when) {
        SCOPED_TRACE(testing::Message()
                     << call << " call " << when << (fromabove ? ", above" : ""));
        test::TempDir top;
        const std::string dir = top.file("play");
        std::filesystem::create_directory(dir);
        oldfiles(dir);
        const std::string inject = "inject=" + call + ":signal=KILL:when=" + std::to_string(when);
        const int rc =
            reap(spawn(dir, {"env", kNoLeakCheck, "strace", "-f", "-qq", "-o", "/dev/null", "-e",
                             "trace=" + call, "-e", inject, WARPNAV_IMPORT_PATH, "g", "s.log"}));
        if (rc != 0) ++kills;
        if (fromabove)
          ASSERT_EQ(importtool(top.path, {"play/g"}), 0);
        else
          ASSERT_EQ(importtool(dir, {"g"}), 0);
        expectwhole(dir, before, after);
      }
    }
  }
  EXPECT_GT(kills, 40) << "the kills reached the import";
}

// Kills at random moments of imports of a bigger universe, whose write takes a while.
TEST(ImportLockTest, AKillAtARandomMomentLeavesAWholePair) {
  GeneratorOptions o;
  o.sectors = 5000;
  o.seed = 9;
  const GeneratedUniverse g = generate(o);
  SectorTable table;
  ASSERT_TRUE(parsewarps(g.sct, table, 5000, "gen.sct").ok());
  PortTree ports;
  ASSERT_TRUE(parseports(g.prt, ports, 5000).ok());
  const std::string log =
      test::settingsline(5000, true) + test::warplist(table) + test::portreport(ports, 5000);
  test::TempDir base;
  base.write("g.sct", test::warpfile({"1 2", "2 1"}, 5000));
  base.write("g.prt", test::portfile({}, 5000));
  const Pair before = pairof(base.path);
  base.write("s.log", log);
  ASSERT_EQ(importtool(base.path, {"g", "s.log"}), 0);
  const Pair after = pairof(base.path);
  std::mt19937 random(21);
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    test::TempDir dir;
    dir.write("g.sct", before.sct);
    dir.write("g.prt", before.prt);
    dir.write("s.log", log);
    const pid_t pid = spawn(dir.path, {WARPNAV_IMPORT_PATH, "g", "s.log"});
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(pid, SIGKILL);
    reap(pid);
    ASSERT_EQ(importtool(dir.path, {"g"}), 0);
    expectwhole(dir, before, after);
  }
}

// warpnav's loads while imports of two distinguishable logs take turns: sector 1's warps and
// its port always come from the same import.
TEST(ImportLockTest, LoadsDuringImportsNeverMixTwoImports) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({}));
  dir.write("g.prt", test::portfile({}));
  // Both ends of the universe: each import rewrites both files whole, from a short log.
  dir.write("a.log", sectorslog(1, 1, 1) + sectorslog(1000, 1000, 1));
  dir.write("b.log", sectorslog(1, 1, 2) + sectorslog(1000, 1000, 2));
  ASSERT_EQ(importtool(dir.path, {"g", "a.log"}), 0);
  // The imports run in a process group of their own, so that the end of the test ends them all.
  const pid_t imports = ::fork();
  if (imports == 0) {
    ::setpgid(0, 0);
    for (int k = 0;; ++k) importtool(dir.path, {"g", k % 2 ? "a.log" : "b.log"});
  }
  ::setpgid(imports, imports);
  const GameFiles files = gamefiles(dir.file("g"));
  // The loads begin once the imports run: the first (of b.log) has given sector 1 three warps.
  for (int tries = 0; tries < 1000; ++tries) {
    SectorTable table;
    if (readwarps(files.warps, table, 1000).ok() && getsector(table, 1) &&
        countwarps(*getsector(table, 1)) == 3)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  constexpr int kLoads = 3000;
  int mixed = 0, torn = 0, tags[3] = {0, 0, 0};
  for (int k = 0; k < kLoads; ++k) {
    Universe u;
    std::string notices;
    FilesStamp stamp{};
    ASSERT_TRUE(loadlocked(files, u, 1000, {}, notices, stamp).ok());
    EXPECT_EQ(notices, "");
    // The import of a.log gives sector 1 two warps and every port an equipment figure of 1;
    // that of b.log three warps and 2.
    const _warp* sector = getsector(u.warps, 1);
    const _port* first = getport(u.ports.root, 1);
    const _port* last = getport(u.ports.root, 1000);
    ASSERT_TRUE(sector && first && last);
    const int warptag = countwarps(*sector) - 1;
    if (first->equipment != last->equipment) ++torn;
    if (warptag != first->equipment) ++mixed;
    if (warptag == 1 || warptag == 2) ++tags[warptag];
    // A little time between loads, as warpnav's are seconds apart: back to back they would
    // leave an import no moment to take the lock.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(-imports, SIGKILL);
  reap(imports);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_GT(tags[1], 0);
  EXPECT_GT(tags[2], 0) << "the loads met the imports' turns";
}

}  // namespace
}  // namespace warpnav
