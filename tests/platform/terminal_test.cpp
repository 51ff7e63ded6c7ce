// The terminal screen end to end: the real binary in a detached tmux window, read by capture-pane.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

namespace warpnav {
namespace {

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command line and returns what it wrote on standard output.
std::string output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    // A server of its own for every test, so that one's shutdown never meets the next one.
    static int serial = 0;
    socket_ = "warpnav-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    dir_.write("t.sct", test::warpfile({"1 2", "2 1"}));
    dir_.write("t.prt", test::portfile({}));
    dir_.write("t.not", "");
  }

  void TearDown() override {
    if (!started_) return;
    std::string path = tmux("display -p '#{socket_path}' 2>/dev/null");
    tmux("kill-server 2>/dev/null");
    while (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) ::unlink(path.c_str());  // the server leaves its socket behind
  }

  std::string tmux(const std::string& args) {
    return output("tmux -L " + socket_ + " -f /dev/null " + args);
  }

  // Starts warpnav on the small universe in a width x height window, under `locale`; `before`
  // is shell text run first in the same shell (limits, variables), `after` once it has ended.
  void start(int width, int height, const std::string& locale = "C.UTF-8",
             const std::string& before = "", const std::string& after = "") {
    std::string script =
        "cd " + quote(dir_.path) + " && env LC_ALL=" + locale + " sh -c " +
        quote(before + quote(WARPNAV_PATH) + " t; echo EXITED:$?; " + after + "exec sleep 60");
    tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
         quote(script));
    started_ = true;
  }

  void keys(const std::string& list) { tmux("send-keys " + list); }
  std::string capture(bool escapes = false) {
    return tmux(escapes ? "capture-pane -e -p" : "capture-pane -p");
  }
  // Screen row `row` (1-based) of the window as it is now.
  std::string row(int row) {
    auto all = lines(capture());
    return row <= static_cast<int>(all.size()) ? all[row - 1] : std::string();
  }
  bool alternate() { return tmux("display -p '#{alternate_on}'").rfind("1", 0) == 0; }

  // Polls the window until `ready` holds (at most ten seconds); the last capture stays in last_.
  bool waitfor(const std::function<bool(const std::vector<std::string>&)>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      last_ = capture();
      if (ready(lines(last_))) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }
  bool waitrow(int row, const std::string& text) {
    return waitfor([&](const std::vector<std::string>& ls) {
      return row <= static_cast<int>(ls.size()) && ls[row - 1].find(text) != std::string::npos;
    });
  }
  bool waitany(const std::string& text) {
    return waitfor(
        [&](const std::vector<std::string>&) { return last_.find(text) != std::string::npos; });
  }

  // From the first screen to the end: a key, command 0, and the shell's line after the exit.
  void quitfromfirstpause() {
    keys("x");
    ASSERT_TRUE(waitrow(11, "Command:")) << last_;
    keys("0 Enter");
    ASSERT_TRUE(waitany("EXITED:0")) << last_;
    EXPECT_FALSE(alternate()) << "the program left the alternate screen on";
  }

  test::TempDir dir_;
  std::string socket_;
  bool started_ = false;
  std::string last_;
};

TEST_F(TerminalTest, RunsTheMenuAndGivesTheTerminalBack) {
  start(100, 30);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_TRUE(alternate());
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << "box lines come as Unicode:\n" << last_;
  EXPECT_NE(row(11).find("╚"), std::string::npos) << last_;
  // Black is drawn as a colour of its own, not left to the terminal's default background.
  EXPECT_NE(capture(true).find("\x1b[40m"), std::string::npos);

  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("1 3 Enter");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_NE(row(11).find("Command: 13"), std::string::npos) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  EXPECT_EQ(row(11).find("13"), std::string::npos) << "the field was not cleared:\n" << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_FALSE(alternate());
  // The normal screen is back, with what was written before the program took the terminal.
  EXPECT_NE(last_.find("Initializing, please wait."), std::string::npos) << last_;
  EXPECT_EQ(last_.find("Command:"), std::string::npos) << last_;
}

TEST_F(TerminalTest, ControlCEndsTheProgramAndRestoresTheTerminal) {
  start(100, 30);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("C-c");
  ASSERT_TRUE(waitany("EXITED:130")) << last_;
  EXPECT_FALSE(alternate());
}

TEST_F(TerminalTest, TooSmallWindowShowsNoticeUntilResized) {
  start(60, 20);
  ASSERT_TRUE(waitany("this one is 60x20")) << last_;
  EXPECT_NE(last_.find("80x25"), std::string::npos) << last_;
  // Keys typed meanwhile are dropped: the first screen still waits for its key afterwards.
  keys("x y");
  tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << last_;

  tmux("resize-window -x 70 -y 30");
  ASSERT_TRUE(waitany("this one is 70x30")) << last_;
  EXPECT_EQ(last_.find("╔"), std::string::npos) << "the screen must make way for the notice";
  tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  // Every row comes back, not only the ones that changed since.
  EXPECT_NE(row(1).find("w a r p n a v"), std::string::npos) << last_;
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << last_;
  EXPECT_EQ(last_.find("this one is"), std::string::npos) << last_;
  quitfromfirstpause();
}

TEST_F(TerminalTest, WithoutUnicodeTheFrameUsesLineArt) {
  start(100, 30, "C");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  // tmux shows the line-drawing set by its letters: l is the upper left corner, q the line.
  std::string frame = row(4);
  ASSERT_GE(frame.size(), 80u) << last_;
  EXPECT_EQ(frame.substr(0, 2), "lq") << last_;
  EXPECT_EQ(frame.substr(79, 1), "k") << last_;
  EXPECT_EQ(last_.find('?'), std::string::npos) << "a byte fell back to '?':\n" << last_;
  for (unsigned char c : last_) EXPECT_LT(c, 0x80) << last_;
  quitfromfirstpause();
}

TEST_F(TerminalTest, ChildProgramGetsTheNormalScreenUntilAKey) {
  dir_.write("KR_XTRN", "#!/bin/sh\necho \"child says $1\"\n");
  ASSERT_EQ(::chmod(dir_.file("KR_XTRN").c_str(), 0755), 0);
  start(100, 30);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("1 1 Enter");
  ASSERT_TRUE(waitrow(11, "Parameters:")) << last_;
  keys("hello Enter");
  ASSERT_TRUE(waitany("[Press any key to return]")) << last_;
  EXPECT_NE(last_.find("child says hello"), std::string::npos) << last_;
  EXPECT_FALSE(alternate()) << "the child's output belongs on the normal screen";
  keys("Up");  // a key that sends a sequence: none of it may reach the program afterwards
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_TRUE(alternate());
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << "the whole screen comes back:\n" << last_;
  EXPECT_EQ(last_.find("child says"), std::string::npos) << last_;
  quitfromfirstpause();
}

// Regression: memory running out in a command aborted the program and left the terminal raw.
TEST_F(TerminalTest, MemoryRunningOutMidSessionGivesTheTerminalBack) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "address space limits do not work under ASan";
  // The "editor" leaves a note file of 1 GB without a line feed: 13 million notes to read.
  dir_.write("grow", "#!/bin/sh\ntruncate -s 1G \"$1\"\n");
  ASSERT_EQ(::chmod(dir_.file("grow").c_str(), 0755), 0);
  start(100, 30, "C.UTF-8", "ulimit -v 262144; EDITOR=./grow ",
        "stty -a | grep -q -- ' -icanon' && echo MODES:raw || echo MODES:cooked; ");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("1 2 Enter");
  ASSERT_TRUE(waitany("[Press any key to return]")) << last_;
  keys("x");
  ASSERT_TRUE(waitany("MODES:")) << last_;
  EXPECT_NE(last_.find("MODES:cooked"), std::string::npos) << "the terminal was left raw";
  EXPECT_NE(last_.find("warpnav: out of memory"), std::string::npos) << last_;
  EXPECT_NE(last_.find("EXITED:1\n"), std::string::npos) << last_;
  EXPECT_FALSE(alternate()) << "the program left the alternate screen on";
}

struct ReportCase {
  const char* name;
  int height;
  int reportrow;  // where the message shows
};
void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalReportTest : public TerminalTest, public ::testing::WithParamInterface<ReportCase> {};

// A failed print is reported while the screen is up: the message stays on screen until a key.
TEST_P(TerminalReportTest, MessageShowsUntilTheNextKey) {
  const ReportCase& c = GetParam();
  ASSERT_EQ(::mkdir(dir_.file("t.prn").c_str(), 0755), 0);  // printing to it must fail
  start(100, c.height);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  std::string before = row(c.reportrow);
  keys("p");
  ASSERT_TRUE(waitrow(c.reportrow, "Cannot print to t.prn")) << last_;
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  EXPECT_NE(row(c.reportrow).find("Cannot print to t.prn"), std::string::npos)
      << "the message went before the key:\n"
      << last_;
  keys("5");
  ASSERT_TRUE(waitrow(11, "Command: 5")) << last_;
  ASSERT_TRUE(waitfor([&](const std::vector<std::string>& ls) {
    return c.reportrow <= static_cast<int>(ls.size()) && ls[c.reportrow - 1] == before;
  })) << "the row under the message was not restored:\n"
      << last_;
  keys("BSpace 0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_EQ(last_.find("Cannot print"), std::string::npos) << "a seen message is not repeated";
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalReportTest,
                         ::testing::Values(ReportCase{"BelowTheScreen", 30, 26},
                                           ReportCase{"OverTheLastRow", 25, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace warpnav
