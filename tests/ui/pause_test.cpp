// The page wait and the print file.
#include "ui/pause.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

TEST(PauseTest, NoticeBlinksOverTheFrameAndIsRestored) {
  auto& b = test::scripted("x");
  outputwindow();
  cputs("some output");
  pause();
  ASSERT_EQ(b.pages.size(), 1u);
  EXPECT_EQ(test::pagerows(b.pages[0], 11, 12),
            std::string(54, ' ') + "[Press any key]\nsome output");
  // Afterwards: the frame line is whole, the output window is cleared and selected.
  for (int x = 55; x <= 69; ++x) EXPECT_EQ(cellat(x, 11), (Cell{0xCD, 7})) << x;
  EXPECT_EQ(test::row(12), "");
  cputs("next");
  EXPECT_EQ(test::row(12), "next");
  EXPECT_EQ(currentattr(), 7);
}

// Records the notice's cells as they stand while the pause waits.
class NoticeRecorder : public HeadlessBackend {
 public:
  NoticeRecorder() : HeadlessBackend([] { return ' '; }) {}
  void waiting(WaitKind kind, const ScreenImage& screen) override {
    if (kind != WaitKind::pause) return;
    for (int x = 55; x <= 69; ++x) notice.push_back(screen[10 * kScreenWidth + x - 1]);
  }
  std::vector<Cell> notice;
};

TEST(PauseTest, NoticeIsWhiteBlinking) {
  auto recorder = std::make_unique<NoticeRecorder>();
  NoticeRecorder& r = *recorder;
  setbackend(std::move(recorder));
  resetconsole();
  pause();
  ASSERT_EQ(r.notice.size(), 15u);
  const std::string text = "[Press any key]";
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(r.notice[i], (Cell{static_cast<uint8_t>(text[i]), 0x8F})) << i;
  setbackend(nullptr);
}

TEST(PauseTest, AKeyWithoutCharacterCodeIsTakenWhole) {
  test::scripted(std::string("\0H7", 3));
  pause();
  EXPECT_EQ(getch(), '7');
}

TEST(PauseTest, PrintAppendsThirteenRowsAsBytes) {
  test::TempDir dir;
  setprintfile(dir.file("game.prn"));
  for (char key : {'P', 'p', 'x'}) {
    auto& b = test::scripted(std::string(1, key));
    outputwindow();
    cputs(
        "12\xAF"
        "34\xAE"
        "5 \xCD\xFA\r\n");
    gotoxy(1, 14);
    cputs("last row");  // row 25 is never printed
    pause();
    // Printing once said nothing; now the message line says where the screen went.
    EXPECT_EQ(b.reports, key == 'x' ? "" : "Screen added to " + dir.file("game.prn") + "\n");
  }
  std::string bytes;
  ASSERT_TRUE(readfile(dir.file("game.prn"), bytes));
  std::string row1 = "12>34<5 \xCD\xFA" + std::string(70, ' ') + "\n";
  std::string blank = std::string(80, ' ') + "\n";
  std::string page = row1;
  for (int i = 0; i < 12; ++i) page += blank;
  EXPECT_EQ(bytes, page + page);  // "P" and "p" print, "x" does not
}

// Fault: a note's escape sequences went into the print file raw, so `cat` played them. Every
// control byte on the screen is written as a printable byte.
TEST(PauseTest, PrintWritesNoControlBytes) {
  test::TempDir dir;
  setprintfile(dir.file("game.prn"));
  test::scripted("P");
  outputwindow();
  using namespace std::string_literals;
  cputglyphs("\x1b]0;title\x07\x1b[2J\0\r\x7f\x01\x9b"s);
  pause();
  std::string bytes;
  ASSERT_TRUE(readfile(dir.file("game.prn"), bytes));
  ASSERT_EQ(bytes.size(), 13u * 81);
  EXPECT_EQ(bytes.substr(0, 21), "?]0;title??[2J ???\x9b  ");
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool control = bytes[i] >= 0 && bytes[i] < 0x20 && bytes[i] != '\n';
    EXPECT_FALSE(control) << i;
  }
}

TEST(PauseTest, UnwritablePrintFileIsReported) {
  auto& b = test::scripted("P");
  setprintfile("/nonexistent/dir/game.prn");
  pause();
  EXPECT_NE(b.reports.find("Cannot print to /nonexistent/dir/game.prn"), std::string::npos);
  EXPECT_EQ(b.reports.find("Screen added"), std::string::npos);
}

}  // namespace
}  // namespace warpnav
