// warpnav-import --follow end to end: a log growing in pieces ends as a one-shot import of it,
// each write soon after its record; truncation, replacement, disappearance, signals, failures.
#include "follow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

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

pid_t spawn(const std::string& dir, const std::vector<std::string>& args,
            const std::string& errpath) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int null = ::open("/dev/null", O_RDWR);
    int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(null, 1);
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
bool explored(const std::string& sct, int s) {
  SectorTable table;
  return readwarps(sct, table, 1000).ok() && getsector(table, s);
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

}  // namespace
}  // namespace warpnav
