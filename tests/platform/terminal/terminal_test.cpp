// The terminal screen end to end: the real binary in a detached tmux window, read by capture-pane.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "map/layout.h"
#include "map/random.h"
#include "platform/picture/graphics.h"
#include "platform/textmap/textmap.h"
#include "shell/commands.h"
#include "test_util.h"
#include "universe/load.h"

namespace warpnav {
namespace {

// Shell quoting and a command's output, shared with the other tmux tests.
std::string quote(const std::string& s) {
  return test::shellquote(s);
}
std::string output(const std::string& command) {
  return test::commandoutput(command);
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

  // Starts warpnav on the small universe in a width x height window, under `locale`.
  void start(int width, int height, const std::string& locale = "C.UTF-8") {
    launch(width, height, "LC_ALL=" + locale, "t");
  }
  // Starts warpnav on `game` with the environment assignments `env` added.
  void launch(int width, int height, const std::string& env, const std::string& game) {
    std::string script = "cd " + quote(dir_.path) + " && sh -c " +
                         quote("env " + env + " " + quote(WARPNAV_PATH) + " " + game +
                               "; echo EXITED:$?; exec sleep 60");
    opensession(width, height, script);
  }
  void opensession(int width, int height, const std::string& command) {
    tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
         quote(command));
    started_ = true;
    width_ = width;
    height_ = height;
    screenheight_ = height > 25 ? height : 25;
  }
  // The menu is drawn again: the screen takes the terminal's rows now.
  void menudrawn() { screenheight_ = height_ > 25 ? height_ : 25; }
  void resize(int width, int height) {
    tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
    width_ = width;
    height_ = height;
  }

  void keys(const std::string& list) { tmux("send-keys " + list); }
  std::string capture(bool escapes = false) {
    return tmux(escapes ? "capture-pane -e -p" : "capture-pane -p");
  }
  // The window row (1-based) where screen row `row` should stand: centred on a window bigger than
  // the screen, from the top on one the screen is taller than, and on one of 24 rows without row
  // 3 (0). Rows beyond the screen's are those below it.
  int windowrow(int row) const {
    if (height_ == 24) return row < 3 ? row : row == 3 ? 0 : row - 1;
    return height_ >= screenheight_ ? (height_ - screenheight_) / 2 + row : row;
  }
  // Screen row `row` as it is now: its window row from the screen's first column on.
  std::string screenrow(const std::vector<std::string>& all, int row) const {
    const int at = windowrow(row);
    if (at < 1 || at > static_cast<int>(all.size())) return std::string();
    const std::string& line = all[static_cast<size_t>(at - 1)];
    const size_t left = static_cast<size_t>((width_ - 80) / 2);
    return line.size() > left ? line.substr(left) : std::string();
  }
  std::string row(int row) { return screenrow(lines(capture()), row); }
  bool alternate() { return tmux("display -p '#{alternate_on}'").rfind("1", 0) == 0; }

  // Polls the window until `ready` holds on two captures alike (at most ten seconds), so that a
  // screen the terminal is still drawing (rows above it new, rows below still old) is not taken.
  // The last capture stays in last_.
  bool waitfor(const std::function<bool(const std::vector<std::string>&)>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string before;
    for (;;) {
      last_ = capture();
      if (last_ == before && ready(lines(last_))) return true;
      before = last_;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }
  // Waits until screen row `row` holds `text`.
  bool waitrow(int row, const std::string& text) {
    return waitfor([&](const std::vector<std::string>& ls) {
      return screenrow(ls, row).find(text) != std::string::npos;
    });
  }
  // Waits until window row `row` (1-based, whatever the screen's place) holds `text`.
  bool waitline(int row, const std::string& text) {
    return waitfor([&](const std::vector<std::string>& ls) {
      return row <= static_cast<int>(ls.size()) && ls[row - 1].find(text) != std::string::npos;
    });
  }
  bool waitany(const std::string& text) {
    return waitfor(
        [&](const std::vector<std::string>&) { return last_.find(text) != std::string::npos; });
  }

  // Runs command 11 with a batch file that echoes its parameter, up to the child's screen.
  void tobatchfileoutput(int width, int height) {
    dir_.write("KR_XTRN", "#!/bin/sh\necho \"child says $1\"\n");
    ASSERT_EQ(::chmod(dir_.file("KR_XTRN").c_str(), 0755), 0);
    start(width, height);
    ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
    keys("x");
    ASSERT_TRUE(waitrow(11, "Command:")) << last_;
    keys("1 1 Enter");
    ASSERT_TRUE(waitrow(11, "Parameters:")) << last_;
    keys("hello Enter");
    ASSERT_TRUE(waitany("[Press any key to return]")) << last_;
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
  int width_ = 80, height_ = 25;
  // The screen's rows: a terminal taller than 25 rows at the start lends it all of them; a resize
  // keeps the height until the menu is drawn again.
  int screenheight_ = 25;
};

TEST_F(TerminalTest, RunsTheMenuAndGivesTheTerminalBack) {
  start(100, 30);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_TRUE(alternate());
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << "box lines come as Unicode:\n" << last_;
  EXPECT_NE(row(11).find("╚"), std::string::npos) << last_;
  // Black is drawn as a colour of its own, not left to the terminal's default background: the
  // terminal's black, or with 256 colours the palette's (16, 000000).
  const std::string shown = capture(true);
  EXPECT_TRUE(shown.find("\x1b[40m") != std::string::npos ||
              shown.find("48;5;16m") != std::string::npos)
      << shown;

  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("5 0 Enter");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_NE(row(11).find("Command: 50"), std::string::npos) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  EXPECT_EQ(row(11).find("50"), std::string::npos) << "the field was not cleared:\n" << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_FALSE(alternate());
  // The normal screen is back, with what was written before the program took the terminal.
  EXPECT_NE(last_.find("Initializing, please wait."), std::string::npos) << last_;
  EXPECT_EQ(last_.find("Command:"), std::string::npos) << last_;
}

// Files replaced while the menu's question waits, with a reply half typed: the message line
// tells of them within two seconds, the reply stays, and the command shows the new sector.
TEST_F(TerminalTest, FilesChangingAtTheMenuAreToldAndUsed) {
  start(80, 24);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("1");
  ASSERT_TRUE(waitrow(11, "Command: 1")) << last_;
  dir_.write("t.sct.new", test::warpfile({"1 2", "2 1", "5 1 2"}));
  ASSERT_EQ(std::rename(dir_.file("t.sct.new").c_str(), dir_.file("t.sct").c_str()), 0);
  const auto changed = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitany("Files changed: sector 5 newly explored")) << last_;
  EXPECT_LE(std::chrono::steady_clock::now() - changed, std::chrono::milliseconds(2000));
  EXPECT_NE(row(11).find("Command: 1"), std::string::npos) << "the reply typed stays:\n" << last_;
  keys("Enter");
  ASSERT_TRUE(waitrow(11, "Sector number:")) << last_;
  EXPECT_EQ(last_.find("Files changed"), std::string::npos) << "a key took the message away";
  keys("5 Enter");
  ASSERT_TRUE(waitany("Warps out:")) << last_;
  EXPECT_NE(last_.find("Warps out:       1      2"), std::string::npos) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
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
  EXPECT_NE(last_.find("80x24"), std::string::npos) << last_;
  EXPECT_NE(last_.find("Ctrl-C to quit"), std::string::npos) << last_;
  // Keys typed meanwhile are dropped: the first screen still waits for its key afterwards.
  keys("x y");
  // 25 rows: the screen stands in the same place whether the menu was drawn before or after.
  resize(100, 25);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << last_;

  resize(70, 30);
  ASSERT_TRUE(waitany("this one is 70x30")) << last_;
  EXPECT_EQ(last_.find("╔"), std::string::npos) << "the screen must make way for the notice";
  resize(80, 25);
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
  std::string shown = last_;
  const size_t help = shown.find("? Help");  // the credit line's own
  ASSERT_NE(help, std::string::npos) << last_;
  shown.erase(help, 1);
  EXPECT_EQ(shown.find('?'), std::string::npos) << "a byte fell back to '?':\n" << last_;
  for (unsigned char c : last_) EXPECT_LT(c, 0x80) << last_;
  quitfromfirstpause();
}

TEST_F(TerminalTest, ChildProgramGetsTheNormalScreenUntilAKey) {
  ASSERT_NO_FATAL_FAILURE(tobatchfileoutput(100, 30));
  EXPECT_NE(last_.find("child says hello"), std::string::npos) << last_;
  EXPECT_FALSE(alternate()) << "the child's output belongs on the normal screen";
  keys("Up");  // a key that sends a sequence: none of it may reach the program afterwards
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_TRUE(alternate());
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << "the whole screen comes back:\n" << last_;
  EXPECT_EQ(last_.find("child says"), std::string::npos) << last_;
  quitfromfirstpause();
}

// Most terminals open at 80x24: the screen shows without banner row 3, everything else in place.
TEST_F(TerminalTest, EightyByTwentyFourShowsAllButOneBannerRow) {
  // Notes enough for sector 1's report to scroll the output window: listed from note 1 on.
  std::string notes;
  for (int k = 20; k >= 1; --k) notes += "1 note " + std::to_string(k) + "\n";
  dir_.write("t.not", notes);
  start(80, 24);
  ASSERT_TRUE(waitline(10, "[Press any key]")) << last_;
  std::vector<std::string> ls = lines(last_);
  ASSERT_EQ(ls.size(), 24u) << last_;
  EXPECT_NE(ls[0].find("w a r p n a v"), std::string::npos) << last_;
  // The commands beyond the frame's twelve are on the credit line that stays.
  EXPECT_NE(ls[1].find("13 Bubbles"), std::string::npos) << last_;
  EXPECT_NE(ls[1].find("14 Trips"), std::string::npos) << last_;
  EXPECT_EQ(last_.find("from your own warp"), std::string::npos) << "row 3 is left out:\n" << last_;
  EXPECT_EQ(ls[2].rfind("╔════ 0  Exit ═", 0), 0u) << last_;
  EXPECT_NE(ls[3].find("1  Display sector information"), std::string::npos) << last_;
  EXPECT_EQ(ls[9].rfind("╚═══╡", 0), 0u) << last_;
  EXPECT_EQ(ls[10].rfind("Stats for game T ", 0), 0u) << last_;

  keys("x");
  ASSERT_TRUE(waitline(10, "Command:")) << last_;
  keys("1 Enter 1 Enter");
  ASSERT_TRUE(waitline(10, "[Press any key]")) << last_;
  ls = lines(last_);
  ASSERT_EQ(ls.size(), 24u) << last_;
  EXPECT_NE(ls[9].find("Sector number:  1"), std::string::npos) << last_;
  // The output window's 14 rows, 12 to 25, are the terminal's last 14: the report scrolled it
  // up to note 8 in row 12, the last note in row 24 and the line after it in row 25.
  EXPECT_EQ(ls[10], "*** Note: note 8") << last_;
  EXPECT_EQ(ls[22], "*** Note: note 20") << last_;
  EXPECT_EQ(ls[23], "") << last_;
  keys("x");
  ASSERT_TRUE(waitline(10, "Command:")) << last_;
  EXPECT_EQ(last_.find("Note:"), std::string::npos) << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_FALSE(alternate());
}

// On a bigger terminal the screen stands in the middle, and nothing is drawn around it.
// A terminal taller than 25 rows lends the screen all of them: the frame stands at the top, the
// output window reaches the last row, and a listing's page fills it (28 rows on 40, not 13).
TEST_F(TerminalTest, TallerTerminalGivesTheOutputWindowItsRows) {
  start(100, 40);
  ASSERT_TRUE(waitline(11, "[Press any key]")) << last_;
  std::vector<std::string> ls = lines(last_);
  ASSERT_EQ(ls.size(), 40u) << last_;
  const std::string margin(10, ' ');
  EXPECT_NE(ls[0].find("w a r p n a v"), std::string::npos) << last_;
  EXPECT_NE(ls[2].find("from your own warp"), std::string::npos) << last_;
  EXPECT_EQ(
      ls[3], margin + "╔════ 0  Exit " +
                 [] {
                   std::string line;
                   for (int i = 0; i < 65; ++i) line += "═";
                   return line + "╗";
                 }())
      << last_;
  EXPECT_EQ(ls[10].rfind(margin + "╚═══╡", 0), 0u) << last_;
  EXPECT_EQ(ls[11].rfind(margin + "Stats for game T ", 0), 0u) << last_;
  for (const std::string& l : ls) EXPECT_TRUE(l.empty() || l.rfind(margin, 0) == 0) << l;
  // The cursor stands in the input field: window column 11 + 5, row 11.
  keys("x");
  ASSERT_TRUE(waitline(11, "Command:")) << last_;
  keys("4 2");
  ASSERT_TRUE(waitline(11, "Command: 42")) << last_;
  EXPECT_EQ(tmux("display -p '#{cursor_x},#{cursor_y}'"), "26,10\n");
  // The help screen's first page holds 28 lines, rows 12 to 39.
  keys("BSpace BSpace ? Enter");
  ASSERT_TRUE(waitline(11, "[Press any key]")) << last_;
  ls = lines(last_);
  ASSERT_EQ(ls.size(), 40u) << last_;
  EXPECT_NE(ls[11].find("Help: Esc or q leaves it"), std::string::npos) << last_;
  for (size_t r = 11; r < 39; ++r) EXPECT_NE(ls[r], "") << "row " << r + 1 << ":\n" << last_;
  EXPECT_EQ(ls[39], "") << last_;
  keys("Escape");
  ASSERT_TRUE(waitline(11, "Command:")) << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// A resize puts the screen where the new size wants it, every row drawn again.
TEST_F(TerminalTest, ResizeMovesTheScreenBetweenTheSizes) {
  start(80, 24);
  ASSERT_TRUE(waitline(10, "[Press any key]")) << last_;
  resize(100, 40);
  ASSERT_TRUE(waitline(18, "[Press any key]")) << last_;
  EXPECT_EQ(row(1).find("w a r p n a v") != std::string::npos, true) << last_;
  EXPECT_NE(row(3).find("from your own warp"), std::string::npos) << "row 3 is back:\n" << last_;
  EXPECT_EQ(lines(last_)[0], "") << last_;
  resize(79, 24);
  ASSERT_TRUE(waitany("this one is 79x24")) << last_;
  EXPECT_NE(last_.find("Ctrl-C to quit"), std::string::npos) << last_;
  resize(80, 24);
  ASSERT_TRUE(waitline(10, "[Press any key]")) << last_;
  EXPECT_EQ(last_.find("from your own warp"), std::string::npos) << last_;
  EXPECT_EQ(last_.find("this one is"), std::string::npos) << last_;
  EXPECT_EQ(lines(last_)[2].rfind("╔", 0), 0u) << last_;
  resize(80, 25);
  ASSERT_TRUE(waitline(11, "[Press any key]")) << last_;
  EXPECT_NE(lines(last_)[2].find("from your own warp"), std::string::npos) << last_;
  quitfromfirstpause();
}

// Keypad keys in application mode, under terminal types whose descriptions lack them (tmux,
// screen) or give the digits the meaning of the keypad's corners (xterm).
class TerminalKeypadTest : public TerminalTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalKeypadTest, KeypadTypesItsCharacters) {
  launch(80, 25, std::string("LC_ALL=C.UTF-8 TERM=") + GetParam(), "t");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("KPEnter");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  // Nothing of the Enter's sequence is left to be typed.
  EXPECT_NE(row(11).find("Command: ·"), std::string::npos) << last_;
  keys("KP3 KP1 KPEnter");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_NE(row(11).find("Command: 31·"), std::string::npos) << last_;
  keys("KP9");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("KP+ KP- KP* KP/ KP. KP0 KP2 KP4 KP5 KP6 KP7 KP8 KP9");
  ASSERT_TRUE(waitrow(11, "Command: +-*/.02456789·")) << last_;
  // The same sequences written out, as a terminal that tmux does not know sends them.
  keys("-H 1b 4f 71 1b 4f 79");
  ASSERT_TRUE(waitrow(11, "Command: +-*/.0245678919·")) << last_;
  // Esc clears the line and asks again; the keypad's 0 and Enter end the program.
  keys("Escape");
  ASSERT_TRUE(waitrow(11, "Command: ·")) << last_;
  keys("KP0 KPEnter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalKeypadTest,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// Ctrl-Z stops the program as in any terminal program; fg brings the whole screen back.
TEST_F(TerminalTest, ControlZStopsAndFgRedraws) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  opensession(80, 25, "cd " + quote(dir_.path) + " && env PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(waitany("$")) << last_;
  keys("-l " + quote("LC_ALL=C.UTF-8 " + quote(WARPNAV_PATH) + " t"));
  keys("Enter");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("4 2");
  ASSERT_TRUE(waitrow(11, "Command: 42")) << last_;
  keys("C-z");
  ASSERT_TRUE(waitany("Stopped")) << last_;
  EXPECT_FALSE(alternate()) << "the shell gets the normal screen back";
  EXPECT_EQ(last_.find("Command:"), std::string::npos) << last_;
  keys("fg Enter");
  ASSERT_TRUE(waitrow(11, "Command: 42")) << last_;
  EXPECT_TRUE(alternate());
  EXPECT_NE(row(1).find("w a r p n a v"), std::string::npos) << "every row comes back:\n" << last_;
  EXPECT_EQ(row(4).rfind("╔", 0), 0u) << last_;
  EXPECT_EQ(last_.find("Stopped"), std::string::npos) << last_;
  // The reply typed before the stop is still there to finish.
  keys("BSpace BSpace 0 Enter");
  ASSERT_TRUE(waitany("$ ")) << last_;
  keys("-l 'echo EXITED:$?'");
  keys("Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_FALSE(alternate());
}

// The key that leaves the batch file's screen is taken whole, and nothing typed after it.
TEST_F(TerminalTest, KeysTypedRightAfterTheBatchFileAreKept) {
  ASSERT_NO_FATAL_FAILURE(tobatchfileoutput(80, 25));
  // In one go: Up leaves the child's screen, x passes the command's pause, 7 is typed.
  keys("Up x 7");
  ASSERT_TRUE(waitrow(11, "Command: 7")) << last_;
  EXPECT_TRUE(alternate());
  keys("BSpace 0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// Esc at a page pause of a long listing: straight back to the menu.
TEST_F(TerminalTest, EscEndsAListingAtItsFirstPause) {
  std::vector<std::string> ring;
  for (int k = 1; k <= 300; ++k)
    ring.push_back(std::to_string(k) + " " + std::to_string(k % 300 + 1));
  dir_.write("t.sct", test::warpfile(ring));
  start(80, 25);
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("3 Enter");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  EXPECT_EQ(row(12).rfind("      1 »1» 2", 0), 0u) << last_;
  keys("Escape");
  ASSERT_TRUE(waitrow(11, "Command: ·")) << last_;
  for (int r = 12; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r << ":\n" << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// Command 8 in a terminal without an image protocol: the picture in coloured symbols, every
// sector's number written over its symbol as text; P writes the PNG; a resize draws it anew; any
// other key brings the text screen back whole, with no pause.
TEST_F(TerminalTest, MapShowsSymbolsWithReadableNumbersAndGivesTheScreenBack) {
  dir_.write("m.sct", test::warpfile({"101 202 404", "202 101 303", "303 404", "404 101"}));
  dir_.write("m.prt", test::portfile({"101 -100 50% 200 60% 300 70%", "303 5 5% -6 6% 7 7%"}));
  dir_.write("m.not", "");
  launch(100, 40, "LC_ALL=C.UTF-8 WARPNAV_MAP=symbols", "m");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("8 Enter 101 Enter");
  ASSERT_TRUE(waitrow(11, "Max distance to include:")) << last_;
  keys("3 Enter");
  // Every number stands whole on one line of the window, and the text screen is gone.
  auto mapshown = [&](const std::vector<std::string>&) {
    for (const char* n : {"101", "202", "303", "404"})
      if (last_.find(n) == std::string::npos) return false;
    return last_.find("Display sector information") == std::string::npos;
  };
  ASSERT_TRUE(waitfor(mapshown)) << last_;
  EXPECT_FALSE(alternate() && last_.find("╔") != std::string::npos) << last_;
  // The symbols are drawn in colour: some cells have a background colour of their own.
  EXPECT_NE(capture(true).find("48;5;"), std::string::npos);

  keys("P");
  ASSERT_TRUE(waitline(40, "Map written to m-map-101-d3.png")) << last_;
  struct stat st {};
  EXPECT_EQ(::stat(dir_.file("m-map-101-d3.png").c_str(), &st), 0);

  resize(80, 24);
  ASSERT_TRUE(waitfor([&](const std::vector<std::string>& ls) {
    return ls.size() == 24 && mapshown(ls);
  })) << last_;

  keys("x");
  ASSERT_TRUE(waitrow(11, "Command: ·")) << last_;
  EXPECT_NE(row(5).find("Display sector information"), std::string::npos) << last_;
  EXPECT_EQ(row(11).find("[Press any key]"), std::string::npos) << last_;
  EXPECT_EQ(last_.find("101"), std::string::npos) << "the picture's traces stay:\n" << last_;
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// The maps of one run of the program, drawn here in the same order from the same random numbers,
// so that each is the map the program shows: its sectors' cells and its scene.
class MapReplay {
 public:
  explicit MapReplay(const test::TempDir& dir) {
    session_.files = gamefiles(here_.file("kesrun"));
    loaded_ = loaduniverse(gamefiles(dir.file("kesrun")), session_.universe).ok();
    resetmaprandom();
  }
  ~MapReplay() { setbackend(nullptr); }
  bool loaded() const { return loaded_; }
  // The next map: sector `start` at `dist`; the placed sectors with their cells (across, down).
  std::map<int, std::pair<int, int>> next(int start, int dist) {
    test::scripted(std::to_string(start) + "\r" + std::to_string(dist) + "\rq");
    process(8, session_);
    std::map<int, std::pair<int, int>> cells;
    for (size_t s = 0; s < onscreen.size(); ++s)
      if (onscreen[s].visible) cells[static_cast<int>(s)] = {onscreen[s].row, onscreen[s].col};
    return cells;
  }
  const TextScene& scene() const { return graphpicture().scene; }

 private:
  test::TempDir here_;
  Session session_;
  bool loaded_ = false;
};

std::u32string decodeutf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string encodeutf8(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The numbers on the map's rows of a capture (all but the first and the last), split at blanks
// and line characters: each with its column and row, or (-1, -1) when it shows twice.
std::map<int, std::pair<int, int>> mapwords(const std::vector<std::string>& rows) {
  std::map<int, std::pair<int, int>> out;
  for (size_t row = 1; row + 1 < rows.size(); ++row) {
    const std::u32string text = decodeutf8(rows[row]) + U' ';
    std::string word;
    for (size_t col = 0; col < text.size(); ++col) {
      const char32_t c = text[col];
      if ((c >= U'0' && c <= U'9') || c == U'+') {
        word += static_cast<char>(c);
        continue;
      }
      const std::string number = word.substr(0, word.find('+'));
      if (!number.empty()) {
        const int n = std::stoi(number);
        const std::pair<int, int> at{static_cast<int>(col - word.size()), static_cast<int>(row)};
        out[n] = out.count(n) ? std::pair{-1, -1} : at;
      }
      word.clear();
    }
  }
  return out;
}

// The frame's rows as the terminal shows them: UTF-8, trailing blanks dropped.
std::vector<std::string> framelines(const TextFrame& f) {
  std::vector<std::string> out;
  for (int row = 0; row < f.rows; ++row) {
    std::string line = encodeutf8(f.rowtext(row));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> trimmed(std::vector<std::string> rows) {
  for (std::string& r : rows)
    while (!r.empty() && r.back() == ' ') r.pop_back();
  return rows;
}

class TerminalMapTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(test::writeexample(dir_));
  }
  // From the menu: command 8 on `start` at `dist`, until the map's title shows.
  void openmap(int start, int dist) {
    keys("8 Enter " + std::to_string(start) + " Enter " + std::to_string(dist) + " Enter");
    const std::string title = "Sector " + std::to_string(start) + " and the ";
    ASSERT_TRUE(waitline(1, title)) << last_;
  }
  // Waits until the window shows exactly `frame`.
  bool waitframe(const TextFrame& frame) {
    const std::vector<std::string> want = framelines(frame);
    if (waitfor([&](const std::vector<std::string>& ls) { return trimmed(ls) == want; }))
      return true;
    const std::vector<std::string> got = trimmed(lines(last_));
    for (size_t i = 0; i < want.size(); ++i)
      if (i >= got.size() || got[i] != want[i])
        ADD_FAILURE() << "row " << i << ":\n  want: " << want[i]
                      << "\n  got:  " << (i < got.size() ? got[i] : "<none>");
    return false;
  }
  void backtomenu() {
    keys("x");
    menudrawn();
    ASSERT_TRUE(waitrow(11, "Command:")) << last_;
    EXPECT_NE(row(5).find("Display sector information"), std::string::npos) << last_;
    EXPECT_EQ(last_.find(" sectors within "), std::string::npos) << last_;
  }
};

// Every placed sector's number stands on the screen as a word of its own, and the screen keeps
// the grid's order, at distance 3 from several sectors of the example, at four sizes.
TEST_F(TerminalMapTest, TextMapShowsEveryNumberAsAWordInTheLayoutsOrder) {
  MapReplay replay(dir_);
  ASSERT_TRUE(replay.loaded());
  launch(80, 24, "LC_ALL=C.UTF-8 WARPNAV_MAP=auto", "kesrun");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  for (const auto& [cols, rows] : {std::pair{80, 24}, {80, 25}, {132, 43}, {200, 60}}) {
    if (cols != width_ || rows != height_) {
      resize(cols, rows);
      ASSERT_TRUE(waitrow(11, "Command:")) << last_;
    }
    for (const int start : {1, 531, 999}) {
      SCOPED_TRACE(testing::Message() << "sector " << start << " at " << cols << "x" << rows);
      const auto cells = replay.next(start, 3);
      openmap(start, 3);
      TextMapView view;
      ASSERT_TRUE(waitframe(drawtextmap(replay.scene(), {}, cols, rows, view))) << last_;
      const std::vector<std::string> shown = lines(last_);
      EXPECT_EQ(shown.front(), "Sector " + std::to_string(start) + " and the " +
                                   std::to_string(cells.size() - 1) + " sectors within 3 warps");
      EXPECT_EQ(shown.back(), "P save picture  arrows move  ? legend  other keys: back");
      const auto words = mapwords(shown);
      ASSERT_EQ(words.size(), cells.size()) << last_;
      for (const auto& [a, ca] : cells) {
        ASSERT_TRUE(words.count(a)) << a << " is not a word of its own:\n" << last_;
        ASSERT_GE(words.at(a).first, 0) << a << " shows twice:\n" << last_;
        for (const auto& [b, cb] : cells) {
          if (ca.second == cb.second && ca.first < cb.first) {
            EXPECT_EQ(words.at(a).second, words.at(b).second) << a << " and " << b;
            EXPECT_LT(words.at(a).first, words.at(b).first) << a << " and " << b;
          }
          if (ca.first == cb.first && ca.second < cb.second) {
            EXPECT_LT(words.at(a).second, words.at(b).second) << a << " and " << b;
          }
        }
      }
      backtomenu();
    }
  }
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// Distance 6 does not fit 80x24: the view starts on the start sector and the arrows and h j k l
// move it to every edge; every number shows whole in some view, and never a wrong one.
TEST_F(TerminalMapTest, ALargerMapPansToEveryEdgeAndShowsEveryNumberOnTheWay) {
  MapReplay replay(dir_);
  ASSERT_TRUE(replay.loaded());
  launch(80, 24, "LC_ALL=C.UTF-8", "kesrun");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  const auto cells = replay.next(531, 6);
  openmap(531, 6);
  TextMapView view;
  // The layout's messages show on the last row until the first key.
  TextFrame frame = drawtextmap(replay.scene(), {}, 80, 24, view, U"FIND:  Seek failed!");
  ASSERT_TRUE(frame.mapcols > 80 || frame.maprows > 22) << "the map fits: nothing to pan";
  ASSERT_TRUE(waitframe(frame)) << last_;
  std::set<int> seen;
  auto look = [&] {
    for (const auto& [n, at] : mapwords(lines(last_))) {
      EXPECT_TRUE(cells.count(n)) << n << " is no sector of the map:\n" << last_;
      if (at.first >= 0) seen.insert(n);
    }
  };
  // Each key as the program takes it, and the view it leads to.
  auto press = [&](const char* key, Pan where) {
    keys(key);
    pantextmap(view, where);
    frame = drawtextmap(replay.scene(), {}, 80, 24, view);
    ASSERT_TRUE(waitframe(frame)) << key << ":\n" << last_;
    look();
  };
  look();
  const int across = (frame.mapcols + frame.blockwidth - 1) / frame.blockwidth;
  const int down = (frame.maprows + frame.blockheight - 1) / frame.blockheight;
  for (int i = 0; i < across; ++i) press(i % 2 ? "h" : "Left", Pan::left);
  EXPECT_EQ(view.left, 0);
  for (int i = 0; i < down; ++i) press(i % 2 ? "k" : "Up", Pan::up);
  EXPECT_EQ(view.top, 0);
  // Down the map a block at a time, sweeping across it each time.
  for (int d = 0; d <= down; ++d) {
    for (int i = 0; i < across; ++i) press(d % 2 ? "Left" : "l", d % 2 ? Pan::left : Pan::right);
    EXPECT_EQ(view.left, d % 2 ? 0 : std::max(frame.mapcols - 80, 0));
    if (d < down) press(d % 2 ? "Down" : "j", Pan::down);
  }
  EXPECT_EQ(view.top, std::max(frame.maprows - 22, 0));
  EXPECT_EQ(seen.size(), cells.size());
  backtomenu();
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// P writes the PNG under the sector and the distance and says so on the last row; a resize draws
// the map anew at the new size; without UTF-8 the lines are ASCII.
TEST_F(TerminalMapTest, PSavesAResizeRedrawsAndWithoutUnicodeTheLinesAreAscii) {
  MapReplay replay(dir_);
  ASSERT_TRUE(replay.loaded());
  launch(80, 24, "LC_ALL=C", "kesrun");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  replay.next(12, 2);
  openmap(12, 2);
  const TextMapStyle ascii{false, true};
  TextMapView view;
  ASSERT_TRUE(waitframe(drawtextmap(replay.scene(), ascii, 80, 24, view))) << last_;
  for (unsigned char c : last_) EXPECT_LT(c, 0x80) << last_;
  keys("P");
  ASSERT_TRUE(waitline(24, "Map written to kesrun-map-12-d2.png")) << last_;
  struct stat st {};
  EXPECT_EQ(::stat(dir_.file("kesrun-map-12-d2.png").c_str(), &st), 0);
  resize(132, 43);
  TextMapView bigger;
  ASSERT_TRUE(waitframe(
      drawtextmap(replay.scene(), ascii, 132, 43, bigger, U"Map written to kesrun-map-12-d2.png")))
      << last_;
  backtomenu();
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// ? shows the legend over the map's last rows; the next key only takes it away, and the one after
// ends the map.
TEST_F(TerminalMapTest, QuestionMarkShowsTheLegendUntilTheNextKey) {
  MapReplay replay(dir_);
  ASSERT_TRUE(replay.loaded());
  launch(80, 24, "LC_ALL=C.UTF-8", "kesrun");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  replay.next(531, 3);
  openmap(531, 3);
  TextMapView view;
  const TextFrame map = drawtextmap(replay.scene(), {}, 80, 24, view);
  ASSERT_TRUE(waitframe(map)) << last_;
  keys("?");
  ASSERT_TRUE(waitframe(drawtextmap(replay.scene(), {}, 80, 24, view, {}, true))) << last_;
  const std::vector<std::string> shown = trimmed(lines(last_));
  ASSERT_EQ(shown.size(), 24u);
  EXPECT_EQ(shown[21], "");
  EXPECT_EQ(shown[22], "+k k warps lead off the map  → one way  unexplored  the start");
  EXPECT_EQ(shown[23], "Port classes:  1 BBS  2 BSB  3 SBB  4 SSB  5 SBS  6 BSS  7 SSS  8 BBB");
  keys("x");
  ASSERT_TRUE(waitframe(map)) << last_;
  backtomenu();
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

// The Linux console's fonts lack Braille: there the lines are ASCII whatever the locale.
TEST_F(TerminalMapTest, OnTheLinuxConsoleTheLinesAreAscii) {
  MapReplay replay(dir_);
  ASSERT_TRUE(replay.loaded());
  launch(80, 24, "LC_ALL=C.UTF-8 TERM=linux", "kesrun");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  replay.next(12, 2);
  openmap(12, 2);
  TextMapView view;
  ASSERT_TRUE(waitframe(drawtextmap(replay.scene(), {false, true}, 80, 24, view))) << last_;
  backtomenu();
  keys("0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
}

struct EditorCase {
  const char* name;
  int height;
  int firstrow;  // the screen row of the first message line
};
void PrintTo(const EditorCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalEditorTest : public TerminalTest, public ::testing::WithParamInterface<EditorCase> {};

// After the editor the menu comes back at once, and its messages stand whole until a key.
TEST_P(TerminalEditorTest, MenuComesBackAtOnceWithTheMessagesWhole) {
  const EditorCase& c = GetParam();
  // No editor, VISUAL, editor or vi along PATH: the default cannot start.
  launch(100, c.height, "-u EDITOR -u VISUAL PATH=/nonexistent LC_ALL=C.UTF-8", "t");
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  const std::string before = row(c.firstrow), beforenext = row(c.firstrow + 1);
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("1 2 Enter");
  ASSERT_TRUE(waitrow(c.firstrow + 1, "Error loading editor: vi: No such file or directory"))
      << last_;
  EXPECT_NE(row(c.firstrow).find("EDITOR variable not set, defaulting to vi."), std::string::npos)
      << last_;
  EXPECT_NE(row(11).find("Command: ·"), std::string::npos) << last_;
  EXPECT_EQ(last_.find("[Press any key"), std::string::npos) << last_;
  EXPECT_TRUE(alternate());
  keys("5");
  ASSERT_TRUE(waitrow(11, "Command: 5")) << last_;
  // The key has seen them: the rows under the messages come back.
  ASSERT_TRUE(waitfor([&](const std::vector<std::string>& ls) {
    return screenrow(ls, c.firstrow) == before && screenrow(ls, c.firstrow + 1) == beforenext;
  })) << last_;
  EXPECT_EQ(last_.find("Error loading"), std::string::npos) << last_;
  keys("BSpace 0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_EQ(last_.find("Error loading"), std::string::npos) << "a seen message is not repeated";
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalEditorTest,
                         ::testing::Values(EditorCase{"OverTheLastRowsOfATallScreen", 30, 29},
                                           EditorCase{"OverTheLastRows", 25, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    return screenrow(ls, c.reportrow) == before;
  })) << "the row under the message was not restored:\n"
      << last_;
  keys("BSpace 0 Enter");
  ASSERT_TRUE(waitany("EXITED:0")) << last_;
  EXPECT_EQ(last_.find("Cannot print"), std::string::npos) << "a seen message is not repeated";
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalReportTest,
                         ::testing::Values(ReportCase{"OverTheLastRowOfATallScreen", 30, 30},
                                           ReportCase{"OverTheLastRow", 25, 25},
                                           ReportCase{"OverTheLastRowOf24", 24, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

// Regression: memory running out in a command aborted the program and left the terminal raw.
TEST_F(TerminalTest, MemoryRunningOutMidSessionGivesTheTerminalBack) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "address space limits do not work under ASan";
  // The "editor" leaves a note file of 1 GB without a line feed: 13 million notes to read.
  dir_.write("grow", "#!/bin/sh\ntruncate -s 1G \"$1\"\n");
  ASSERT_EQ(::chmod(dir_.file("grow").c_str(), 0755), 0);
  opensession(
      100, 30,
      "cd " + quote(dir_.path) + " && sh -c " +
          quote("ulimit -v 262144; env LC_ALL=C.UTF-8 EDITOR=./grow " + quote(WARPNAV_PATH) +
                " t; echo EXITED:$?; stty -a | grep -q -- ' -icanon' && echo MODES:raw "
                "|| echo MODES:cooked; exec sleep 60"));
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  keys("1 2 Enter");
  ASSERT_TRUE(waitany("MODES:")) << last_;
  EXPECT_NE(last_.find("MODES:cooked"), std::string::npos) << "the terminal was left raw";
  EXPECT_NE(last_.find("warpnav: out of memory"), std::string::npos) << last_;
  EXPECT_NE(last_.find("EXITED:1\n"), std::string::npos) << last_;
  EXPECT_FALSE(alternate()) << "the program left the alternate screen on";
}

struct SignalCase {
  const char* name;
  int signal;
};
void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalSignalTest : public TerminalTest, public ::testing::WithParamInterface<SignalCase> {};

// Fault: signals beyond TERM, HUP, QUIT, INT and ABRT left the alternate screen and the keypad
// on and the tty raw. Each gives the terminal back, then ends the program as the signal would.
TEST_P(TerminalSignalTest, GivesTheTerminalBackAndEndsAsTheSignalWould) {
  const SignalCase& c = GetParam();
  // The inner shell becomes warpnav, so that its pid is the program's.
  opensession(100, 30,
              "cd " + quote(dir_.path) + " && sh -c " +
                  quote("ulimit -c 0; sh -c 'echo $$ > pid; exec env LC_ALL=C.UTF-8 " +
                        quote(WARPNAV_PATH) +
                        " t'; echo EXITED:$?; stty -a | tr -s ' \n' '  ' | "
                        "sed 's/^/MODES:/; s/$/:END/'; exec sleep 60"));
  ASSERT_TRUE(waitrow(11, "[Press any key]")) << last_;
  keys("x");
  ASSERT_TRUE(waitrow(11, "Command:")) << last_;
  EXPECT_TRUE(alternate());
  EXPECT_EQ(tmux("display -p '#{keypad_cursor_flag}'"), "1\n");
  std::string pid;
  std::ifstream(dir_.file("pid")) >> pid;
  ASSERT_EQ(std::system(("kill -" + std::to_string(c.signal) + " " + pid).c_str()), 0);
  ASSERT_TRUE(waitany(":END")) << last_;
  EXPECT_NE(last_.find("EXITED:" + std::to_string(128 + c.signal) + "\n"), std::string::npos)
      << last_;
  EXPECT_FALSE(alternate()) << "the program left the alternate screen on";
  EXPECT_EQ(tmux("display -p '#{keypad_cursor_flag}'"), "0\n") << "the keypad mode stayed on";
  const std::string modes = last_.substr(last_.find("MODES:"));
  for (const char* flag : {" icanon ", " echo ", " isig ", " icrnl ", " opost "})
    EXPECT_NE(modes.find(flag), std::string::npos) << flag << " is off: " << modes;
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalSignalTest,
                         ::testing::Values(SignalCase{"SEGV", SIGSEGV}, SignalCase{"FPE", SIGFPE},
                                           SignalCase{"USR1", SIGUSR1}, SignalCase{"PIPE", SIGPIPE},
                                           SignalCase{"ALRM", SIGALRM}, SignalCase{"XFSZ", SIGXFSZ},
                                           SignalCase{"TERM", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace warpnav
