// Live play end to end, as the README's three windows run it: a session log growing, the
// follower writing the files, warpnav in a detached tmux window waiting for them and following.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "test_util.h"

namespace warpnav {
namespace {

using Clock = std::chrono::steady_clock;

// Shell quoting and a command's output, shared with the other tmux tests.
std::string quote(const std::string& s) {
  return test::shellquote(s);
}
std::string output(const std::string& command) {
  return test::commandoutput(command);
}

void append(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// The example session as a game of 20,000 sectors shows it: its settings screen says so.
std::string session20000() {
  std::string log = test::slurp(std::string(WARPNAV_SOURCE_DIR) + "/examples/demo-session.log");
  const std::string was = "sectors \x1b[1;33m500", now = "sectors \x1b[1;33m20,000";
  const size_t at = log.find(was);
  EXPECT_NE(at, std::string::npos) << "the example session's settings screen moved";
  if (at != std::string::npos) log.replace(at, was.size(), now);
  return log;
}

// The first `n` lines of `text`.
std::string head(const std::string& text, int n) {
  size_t end = 0;
  for (int k = 0; k < n && end != std::string::npos; ++k) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

class LivePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    socket_ = "warpnav-live-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_);
  }
  void TearDown() override {
    if (follower_ > 0) {
      ::kill(follower_, SIGKILL);
      test::reap(follower_);
    }
    if (!started_) return;
    std::string path = tmux("display -p '#{socket_path}' 2>/dev/null");
    tmux("kill-server 2>/dev/null");
    while (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) ::unlink(path.c_str());
  }
  std::string tmux(const std::string& args) {
    return output("tmux -L " + socket_ + " -f /dev/null " + args);
  }
  // warpnav on `game` in an 80x24 window; "EXITED:status" is shown when it ends.
  void warpnav(const std::string& game) {
    const std::string script = "cd " + quote(dir_.path) + " && sh -c " +
                               quote("env LC_ALL=C.UTF-8 " + quote(WARPNAV_PATH) + " " + game +
                                     "; echo EXITED:$?; exec sleep 60");
    tmux("new-session -d -x 80 -y 24 " + quote(script));
    started_ = true;
  }
  // The follower of the README's second window, its standard error kept.
  void follow(const std::string& game, const std::string& log) {
    follower_ = ::fork();
    if (follower_ == 0) {
      if (::chdir(dir_.path.c_str()) != 0) _exit(126);
      const int null = ::open("/dev/null", O_RDWR);
      const int err = ::open("follower.err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      ::execl(WARPNAV_IMPORT_PATH, WARPNAV_IMPORT_PATH, "--follow", game.c_str(), log.c_str(),
              static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Polls the window for `text`, at most `ms`; how long it took, or -1. The capture stays in last_.
  long waitscreen(const std::string& text, int ms = 10000) {
    const auto start = Clock::now();
    for (;;) {
      last_ = tmux("capture-pane -p");
      const auto took =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (last_.find(text) != std::string::npos) return took;
      if (took > ms) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  static inline int serial_ = 0;
  test::TempDir dir_;
  std::string socket_, last_;
  bool started_ = false;
  pid_t follower_ = -1;
};

// The README's order on a new game: the game logged, the follower, warpnav. warpnav waits for
// the files, and shows the first sector within two seconds of its line; later records reach it
// at the menu.
TEST_F(LivePlayTest, TheReadmesThreeWindowsOnANewGame) {
  const std::string log = session20000();
  const std::string path = dir_.file("session.log");
  // Window 1: the game logged, its welcome so far.
  append(path, head(log, 3));
  // Window 2: the follower; window 3: warpnav, which finds no files yet.
  follow("mygame", "session.log");
  warpnav("mygame");
  ASSERT_GE(waitscreen("Waiting for mygame's files from warpnav-import (Esc gives up)"), 0)
      << last_;
  // The settings screen, then the first sector display, in pieces as the game writes them.
  std::mt19937 random(30);
  const std::string upto = head(log, 9);
  for (size_t at = head(log, 3).size(); at < upto.size();) {
    const size_t piece = std::min<size_t>(upto.size() - at, 1 + random() % 60);
    append(path, std::string_view(upto).substr(at, piece));
    at += piece;
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
  }
  const long took = waitscreen("You have explored 1 sectors", 10000);
  ASSERT_GE(took, 0) << last_ << test::slurp(dir_.file("follower.err"));
  EXPECT_LE(took, 2000);
  EXPECT_NE(last_.find("MYGAME"), std::string::npos) << last_;

  // At the menu, the rest of the session lands and is told on the message line.
  tmux("send-keys x");
  ASSERT_GE(waitscreen("Command:"), 0) << last_;
  append(path, log.substr(upto.size()));
  ASSERT_GE(waitscreen("Files changed: sector 7 newly explored, 1 port added"), 0)
      << last_ << test::slurp(dir_.file("follower.err"));
  // The first sector's report: its warps as the log showed them.
  tmux("send-keys 1 Enter");
  ASSERT_GE(waitscreen("Sector number:"), 0) << last_;
  tmux("send-keys 1 Enter");
  ASSERT_GE(waitscreen("Warps out:       2      3      4      5      6      7"), 0) << last_;
  const std::string err = test::slurp(dir_.file("follower.err"));
  EXPECT_NE(err.find("session.log:4: 20000 sectors, from the game's settings screen"),
            std::string::npos)
      << err;
  long lines = 0;
  ASSERT_TRUE(test::slurp(dir_.file("mygame.sct")).size() > 0);
  for (char c : test::slurp(dir_.file("mygame.sct"))) lines += c == '\n';
  EXPECT_EQ(lines, 20000);
}

// Esc ends the wait, and warpnav says what it says today of a game without files; so does a
// batch run at once, without waiting.
TEST_F(LivePlayTest, TheWaitGivesUpOnEscAndBatchModeDoesNotWait) {
  dir_.write("g.lock", "");
  warpnav("g");
  ASSERT_GE(waitscreen("Waiting for g's files from warpnav-import (Esc gives up)"), 0) << last_;
  tmux("send-keys Escape");
  ASSERT_GE(waitscreen("EXITED:1"), 0) << last_;
  EXPECT_NE(last_.find("g.prt not found."), std::string::npos) << last_;

  const std::string batch =
      output("cd " + quote(dir_.path) + " && " + quote(WARPNAV_PATH) + " g </dev/null 2>&1");
  EXPECT_EQ(batch.find("Waiting"), std::string::npos) << batch;
  EXPECT_NE(batch.find("g.prt not found."), std::string::npos) << batch;
}

}  // namespace
}  // namespace warpnav
