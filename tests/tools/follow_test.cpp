// warpnav-import --follow end to end: a log growing in pieces ends as a one-shot import of it,
// each write soon after its record; truncation, replacement, disappearance, signals, failures.
#include "follow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "import.h"
#include "merge.h"
#include "test_util.h"
#include "tools/gamelog_util.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

using test::reap;
using test::slurp;

using Clock = std::chrono::steady_clock;

// Starts warpnav-import in `dir`, its standard error in `errpath`, its standard output in
// `outpath` (else nowhere) and its standard input from `in` (else nothing).
pid_t spawn(const std::string& dir, const std::vector<std::string>& args,
            const std::string& errpath, const std::string& outpath = "", int in = -1) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int null = ::open("/dev/null", O_RDWR);
    int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int out = outpath.empty() ? null : ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in >= 0 ? in : null, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(WARPNAV_IMPORT_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(WARPNAV_IMPORT_PATH, argv.data());
    _exit(127);
  }
  return pid;
}

void append(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Whether sector `s` is explored in the warp file now.
bool explored(const std::string& sct, int s, int sectors = 1000) {
  SectorTable table;
  return readwarps(sct, table, sectors).ok() && getsector(table, s);
}

// Waits up to `ms` for `ready`; how long it took, or -1.
long waitfor(const std::function<bool()>& ready, int ms = 5000) {
  const auto start = Clock::now();
  while (!ready()) {
    if (Clock::now() - start > std::chrono::milliseconds(ms)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string displayof(int s) {
  return test::sectordisplay(s, {s > 1 ? s - 1 : 1000, s + 1}) +
         test::commercereport(s, {{static_cast<int16_t>(-s), 10, 20}, {100, 50, 25}});
}

class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
    dir.write("g.prt", test::portfile({}));
  }
  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      reap(pid);
    }
  }
  void start(std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--sectors", "1000", "--follow", "g", "s.log"});
    pid = spawn(dir.path, extra, dir.file("err"));
  }
  int stop(int signal = SIGTERM) {
    ::kill(pid, signal);
    const int status = reap(pid);
    pid = -1;
    return status;
  }
  test::TempDir dir;
  pid_t pid = -1;
};

// A session's lines come in random pieces, partial lines among them, over a few seconds: the
// files end as a one-shot import of the whole log makes them, and a record's write comes within
// two seconds of its line.
TEST_F(FollowTest, AGrowingLogEndsAsAOneShotImportOfIt) {
  std::string log;
  for (int s = 10; s < 70; ++s) log += displayof(s);
  dir.write("s.log", "");
  start();
  std::mt19937 random(7);
  long worst = 0;
  for (int s = 10; s < 70; ++s) {
    const std::string record = displayof(s);
    for (size_t at = 0; at < record.size();) {
      const size_t piece = std::min<size_t>(record.size() - at, 1 + random() % 90);
      append(dir.file("s.log"), std::string_view(record).substr(at, piece));
      at += piece;
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 8));
    }
    // Now and then, the record's write is waited for and timed.
    if (s % 20 == 5) {
      const long took = waitfor([&] { return explored(dir.file("g.sct"), s); });
      ASSERT_GE(took, 0) << "sector " << s << " never written";
      worst = std::max(worst, took);
    }
  }
  EXPECT_LE(worst, 2000);
  ASSERT_EQ(stop(), 0);

  test::TempDir one;
  one.write("g.sct", test::warpfile({"1 2", "2 1"}));
  one.write("g.prt", test::portfile({}));
  one.write("s.log", log);
  ASSERT_EQ(reap(spawn(one.path, {"--sectors", "1000", "g", "s.log"}, one.file("err"))), 0);
  EXPECT_EQ(slurp(dir.file("g.sct")), slurp(one.file("g.sct")));
  EXPECT_EQ(slurp(dir.file("g.prt")), slurp(one.file("g.prt")));
  // One line per write: its time and what changed.
  const std::string err = slurp(dir.file("err"));
  EXPECT_NE(err.find(":"), std::string::npos);
  for (size_t line = 0; line < err.size(); line = err.find('\n', line) + 1) {
    const std::string text = err.substr(line, err.find('\n', line) - line);
    EXPECT_EQ(text.size() > 10 ? text.substr(2, 1) + text.substr(5, 1) + text.substr(8, 2) : "",
              "::  ")
        << text;
  }
}

TEST_F(FollowTest, ATruncatedReplacedOrVanishedLogIsReadAgainFromItsStart) {
  dir.write("s.log", displayof(10));
  start({"--quiet"});
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 10); }), 0);
  // Truncated and written anew, shorter than before.
  ::truncate(dir.file("s.log").c_str(), 0);
  append(dir.file("s.log"), displayof(20).substr(0, 40));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  append(dir.file("s.log"), displayof(20).substr(40));
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 20); }), 0);
  // Replaced: a new capture under the same name.
  dir.write("new.log", displayof(30));
  ASSERT_EQ(std::rename(dir.file("new.log").c_str(), dir.file("s.log").c_str()), 0);
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 30); }), 0);
  // Gone, and back.
  ASSERT_EQ(::unlink(dir.file("s.log").c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  dir.write("s.log", displayof(40));
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 40); }), 0);
  EXPECT_EQ(stop(SIGINT), 0);
  EXPECT_EQ(slurp(dir.file("err")), "warpnav-import: waiting for s.log to appear\n");
}

// A record that comes right after a write waits for the second to pass; the signal writes it.
TEST_F(FollowTest, ASignalWritesWhatIsPending) {
  dir.write("s.log", displayof(10));
  start();
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 10); }), 0);
  append(dir.file("s.log"), displayof(11));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(stop(SIGTERM), 0);
  EXPECT_TRUE(explored(dir.file("g.sct"), 11));
  const std::string err = slurp(dir.file("err"));
  EXPECT_NE(err.find("  +1 sector, +1 port\n"), std::string::npos) << err;
}

TEST_F(FollowTest, AFailedWriteIsToldAndTriedAgainAtTheNextChange) {
  // The port file's place is taken by a directory: no write can succeed until it goes.
  std::filesystem::remove(dir.file("g.prt"));
  std::filesystem::create_directory(dir.file("g.prt"));
  dir.write("s.log", displayof(10));
  start();
  ASSERT_GE(waitfor([&] {
              return slurp(dir.file("err")).find("not a regular file") != std::string::npos;
            }),
            0)
      << slurp(dir.file("err"));
  EXPECT_FALSE(explored(dir.file("g.sct"), 10)) << "the files stay as they were";
  std::filesystem::remove(dir.file("g.prt"));
  append(dir.file("s.log"), displayof(11));
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 11); }), 0);
  EXPECT_TRUE(explored(dir.file("g.sct"), 10)) << "the records of the failed write kept";
  EXPECT_EQ(stop(), 0);
  const std::string err = slurp(dir.file("err"));
  EXPECT_NE(err.find("g.prt is not a regular file; the files are as they were; trying again at "
                     "the next change\n"),
            std::string::npos)
      << err;
}

TEST(FollowToolTest, UsageErrors) {
  test::TempDir dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--follow", "g", "a.log", "b.log"}, "--follow follows one LOG, not 2"},
      {{"--follow", "g"}, "missing LOG"},
      {{"--follow", "--dry-run", "g", "a.log"}, "--dry-run and --follow cannot go together"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(reap(spawn(dir.path, args, dir.file("err"))), 2);
    EXPECT_NE(slurp(dir.file("err")).find("warpnav-import: " + message), std::string::npos)
        << slurp(dir.file("err"));
  }
}

TEST(FollowToolTest, TheLineOfAWrite) {
  EXPECT_EQ(followline(MergeFigures{3, 0, 0, 1}), "+3 sectors, 1 port changed");
  EXPECT_EQ(followline(MergeFigures{1, 2, 1, 0}), "+1 sector, 2 sectors changed, +1 port");
  EXPECT_EQ(followline(MergeFigures{0, 1, 2, 2}), "1 sector changed, +2 ports, 2 ports changed");
  EXPECT_EQ(followline(MergeFigures{}), "files written");
}

// The exit status of `pid` once it ends within `ms`; -1 (and the process killed) when it does not.
int reapwithin(pid_t pid, int ms) {
  int status = 0;
  const long took = waitfor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
  if (took < 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// GAME.lock held as another import holds it, until the value goes.
struct HeldLock {
  explicit HeldLock(const std::string& path)
      : fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
  }
  ~HeldLock() { release(); }
  void release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd;
};

long count(const std::string& text, const std::string& part) {
  long n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A game whose files do not exist yet takes its size from the first settings screen its log
// shows, as the follower meets it; files of another size are refused with the ways to go on.
TEST(FollowSizeTest, ANewGameIsSizedByItsFirstSettingsScreen) {
  test::TempDir dir;
  dir.write("s.log", "");
  pid_t pid = spawn(dir.path, {"--follow", "g", "s.log"}, dir.file("err"), dir.file("out"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  append(dir.file("s.log"), test::settingsline(20000, true));
  append(dir.file("s.log"), test::sectordisplay(12345, {12344, 19999}));
  EXPECT_GE(waitfor([&] { return explored(dir.file("g.sct"), 12345, 20000); }), 0)
      << slurp(dir.file("err"));
  ::kill(pid, SIGTERM);
  EXPECT_EQ(reap(pid), 0);
  long lines = 0;
  EXPECT_TRUE(countlines(dir.file("g.sct"), lines));
  EXPECT_EQ(lines, 20000);
  const std::string err = slurp(dir.file("err"));
  EXPECT_NE(err.find("warpnav-import: s.log:1: 20000 sectors, from the game's settings screen\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("beyond"), std::string::npos) << err;
  const std::string out = slurp(dir.file("out"));
  EXPECT_NE(out.find("size: 20000 sectors, from the settings screen at s.log:1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("sectors newly explored: 1\n"), std::string::npos) << out;

  // The same log for a game whose files are of 1000 sectors: refused, with the ways on.
  test::TempDir old;
  old.write("g.sct", test::warpfile({"1 2", "2 1"}));
  old.write("s.log", "");
  pid = spawn(old.path, {"--follow", "g", "s.log"}, old.file("err"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  append(old.file("s.log"), slurp(dir.file("s.log")));
  EXPECT_EQ(reapwithin(pid, 5000), 1);
  EXPECT_NE(slurp(old.file("err"))
                .find("s.log:1: the game has 20000 sectors, not the 1000 of the import (from the "
                      "line count of g.sct): the files are of a game of 1000 sectors; run with "
                      "--sectors 20000 if they are this game's (they grow to its size), or give a "
                      "new game name instead of g\n"),
            std::string::npos)
      << slurp(old.file("err"));
  EXPECT_EQ(slurp(old.file("g.sct")), test::warpfile({"1 2", "2 1"}));
}

// A one-shot import of a new game from a pipe, which cannot be looked through first, takes the
// size from the settings screen as it comes.
TEST(FollowSizeTest, AOneShotImportFromAPipeIsSizedAlike) {
  test::TempDir dir;
  dir.write("s.log", "welcome\r\n" + test::settingsline(20000, false) +
                         test::sectordisplay(12345, {12344, 19999}));
  const int in = ::open(dir.file("s.log").c_str(), O_RDONLY);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const pid_t pid = spawn(dir.path, {"g", "-"}, dir.file("err"), dir.file("out"), fds[0]);
  ::close(fds[0]);
  const std::string log = slurp(dir.file("s.log"));
  ASSERT_EQ(::write(fds[1], log.data(), log.size()), static_cast<ssize_t>(log.size()));
  ::close(fds[1]);
  ::close(in);
  EXPECT_EQ(reap(pid), 0) << slurp(dir.file("err"));
  EXPECT_TRUE(explored(dir.file("g.sct"), 12345, 20000));
  EXPECT_NE(slurp(dir.file("out")).find("size: 20000 sectors, from the settings screen at -:2\n"),
            std::string::npos)
      << slurp(dir.file("out"));
}

// Without a settings screen, a sector beyond the size is said once, at once; the follower goes
// on, and its summary counts what it dropped.
TEST_F(FollowTest, ASectorBeyondTheSizeIsSaidOnceAtOnce) {
  dir.write("s.log", "");
  pid = spawn(dir.path, {"--follow", "g", "s.log"}, dir.file("err"), dir.file("out"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  append(dir.file("s.log"), "\r\n" + test::sectordisplay(12345, {12344, 12346}));
  const std::string said =
      "warpnav-import: s.log:3: sector 12345 is beyond the 1000 sectors of g: run with --sectors "
      "N (the game's size), or let the log show the game's settings screen\n";
  EXPECT_GE(waitfor([&] { return slurp(dir.file("err")).find(said) != std::string::npos; }), 0)
      << slurp(dir.file("err"));
  append(dir.file("s.log"), test::sectordisplay(23456, {1}) + displayof(10));
  EXPECT_GE(waitfor([&] { return explored(dir.file("g.sct"), 10); }), 0);
  EXPECT_EQ(stop(), 0);
  EXPECT_EQ(count(slurp(dir.file("err")), "is beyond"), 1) << slurp(dir.file("err"));
  const std::string out = slurp(dir.file("out"));
  EXPECT_NE(out.find("lines rejected: 4 (2 do not fit a universe of 1000 sectors)\n"),
            std::string::npos)
      << out;
}

// A log that is no regular file is refused at once, as the one-shot import refuses it; one that
// becomes one later ends the follower with the same message.
TEST(FollowLogTest, WhatIsNoRegularFileIsRefused) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder"));
  const std::pair<std::string, std::string> cases[] = {
      {"fifo", "fifo is not a regular file"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {"folder", "folder is not a regular file"},
  };
  for (const auto& [log, message] : cases) {
    SCOPED_TRACE(log);
    const pid_t pid = spawn(dir.path, {"--follow", "g", log}, dir.file("err"));
    EXPECT_EQ(reapwithin(pid, 5000), 1);
    EXPECT_EQ(slurp(dir.file("err")), "warpnav-import: " + message + "\n");
  }
  // A FIFO put where the log was, while it is followed.
  dir.write("s.log", displayof(10));
  const pid_t pid =
      spawn(dir.path, {"--sectors", "1000", "--follow", "g", "s.log"}, dir.file("err"));
  EXPECT_GE(waitfor([&] { return explored(dir.file("g.sct"), 10); }), 0);
  ASSERT_EQ(::unlink(dir.file("s.log").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("s.log").c_str(), 0600), 0);
  EXPECT_EQ(reapwithin(pid, 5000), 1);
  EXPECT_NE(slurp(dir.file("err")).find("s.log is not a regular file\n"), std::string::npos)
      << slurp(dir.file("err"));
}

// A log truncated and written again, longer than before, while the follower waits for the lock:
// known by its changed beginning and read again from its start, and said once.
TEST_F(FollowTest, ALogWrittenAnewLongerIsReadFromItsStart) {
  std::string first;
  for (int s = 10; s < 20; ++s) first += displayof(s);
  dir.write("s.log", first);
  start();
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 19); }), 0);
  {
    HeldLock held(dir.file("g.lock"));
    append(dir.file("s.log"), displayof(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the write waits for the lock
    std::string second;
    for (int s = 100; s < 160; ++s) second += displayof(s);
    ASSERT_GT(second.size(), first.size());
    ASSERT_EQ(::truncate(dir.file("s.log").c_str(), 0), 0);
    append(dir.file("s.log"), second);
  }
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 159); }), 0);
  for (int s = 100; s < 160; ++s) EXPECT_TRUE(explored(dir.file("g.sct"), s)) << s;
  EXPECT_EQ(stop(), 0);
  EXPECT_EQ(count(slurp(dir.file("err")), "s.log was truncated: reading it again from the start\n"),
            1)
      << slurp(dir.file("err"));
}

// A log that is a symbolic link into another directory: a line written there lands within two
// seconds while nothing else changes.
TEST_F(FollowTest, ALinkedLogIsReadAsItGrows) {
  test::TempDir elsewhere;
  elsewhere.write("real.log", displayof(10));
  ASSERT_EQ(::symlink(elsewhere.file("real.log").c_str(), dir.file("s.log").c_str()), 0);
  start();
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 10); }), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // idle
  append(elsewhere.file("real.log"), displayof(11));
  const long took = waitfor([&] { return explored(dir.file("g.sct"), 11); });
  EXPECT_GE(took, 0);
  EXPECT_LE(took, 2000);
  EXPECT_EQ(stop(), 0);
}

// A stop while another import holds the lock: the pending record is written if the lock comes
// within a few seconds (status 0), else the follower ends soon with status 1, the files as they
// were. A closed terminal (SIGHUP) is such a stop too.
TEST_F(FollowTest, AStopWhileTheLockIsHeldEndsSoon) {
  struct Case {
    int signal;
    bool released;
    int status;
  };
  const Case cases[] = {{SIGTERM, true, 0},
                        {SIGTERM, false, 1},
                        {SIGHUP, true, 0},
                        {SIGHUP, false, 1},
                        {SIGINT, false, 1}};
  int sector = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.released ? " released" : " held"));
    dir.write("s.log", "");
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    HeldLock held(dir.file("g.lock"));
    append(dir.file("s.log"), displayof(++sector));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, c.signal);
    const auto start = Clock::now();
    if (c.released) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      held.release();
    }
    EXPECT_EQ(reapwithin(pid, 10000), c.status) << slurp(dir.file("err"));
    pid = -1;
    EXPECT_LE(Clock::now() - start, std::chrono::seconds(6));
    EXPECT_EQ(explored(dir.file("g.sct"), sector), c.released);
    if (!c.released) {
      EXPECT_NE(slurp(dir.file("err")).find("2 records not written: the files are as they were\n"),
                std::string::npos)
          << slurp(dir.file("err"));
    }
  }
}

// What a follower says: each write with its sectors, and at its end the summary a one-shot
// import of the log prints.
TEST_F(FollowTest, ItsLinesNameTheSectorsAndItEndsWithTheSummary) {
  dir.write("s.log", displayof(10) + displayof(40) + displayof(41));
  pid = spawn(dir.path, {"--sectors", "1000", "--follow", "g", "s.log"}, dir.file("err"),
              dir.file("out"));
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 41); }), 0);
  std::string more;
  for (int s = 50; s < 55; ++s) more += displayof(s);
  append(dir.file("s.log"), more);
  ASSERT_GE(waitfor([&] { return explored(dir.file("g.sct"), 54); }), 0);
  ASSERT_EQ(stop(SIGINT), 0);
  const std::string err = slurp(dir.file("err"));
  EXPECT_NE(err.find("  sectors 10, 40 and 41:  +3 sectors, +3 ports\n"), std::string::npos) << err;
  EXPECT_NE(err.find("  sectors 50, 51, 52 and 2 more:  +5 sectors, +5 ports\n"), std::string::npos)
      << err;

  test::TempDir one;
  one.write("g.sct", test::warpfile({"1 2", "2 1"}));
  one.write("g.prt", test::portfile({}));
  one.write("s.log", slurp(dir.file("s.log")));
  ASSERT_EQ(
      reap(spawn(one.path, {"--sectors", "1000", "g", "s.log"}, one.file("err"), one.file("out"))),
      0);
  // The one-shot's summary, but for how it ends: its files written once, the follower's twice.
  std::string want = slurp(one.file("out"));
  want = want.substr(0, want.find("written: "));
  EXPECT_EQ(slurp(dir.file("out")), want + "writes: 2\n");
}

}  // namespace
}  // namespace warpnav
