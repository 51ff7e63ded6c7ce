// The console's writing rules: line feed, carriage return, backspace, wrap, scroll, windows.
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "platform/console/cp437.h"
#include "platform/picture/picture.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::row;

// Row numbers count from the top of the screen, but the cursor counts from the window's top left.
// WindowClipsAndOffsets shows both: a window at column 11, row 12, five columns wide, puts "abcde"
// on row 12 and "fgh" on row 13, and leaves the cursor at column 4 of its second line.
struct WriteCase {
  const char* name;
  int left, top, right, bottom;  // window
  const char* text;
  // Only the rows listed are checked, and an empty text demands a blank row. Texts start at screen
  // column 1, so a window further right shows leading spaces.
  std::vector<std::pair<int, std::string>> rows;  // absolute row -> text
  int cursorx, cursory;                           // window-relative after writing
};

class ConsoleWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ConsoleWriteTest, WritesCellsAndMovesTheCursor) {
  const WriteCase& c = GetParam();
  test::scripted("");
  window(c.left, c.top, c.right, c.bottom);
  cputs(c.text);
  for (const auto& [y, text] : c.rows) EXPECT_EQ(row(y), text) << "row " << y;
  EXPECT_EQ(wherex(), c.cursorx);
  EXPECT_EQ(wherey(), c.cursory);
}

// The lambda at the end names each test after its case, so names must be unique and hold only
// characters gtest accepts. WrapOnLastLineScrolls in numbers: the window is 4 wide on rows 24 and
// 25, "abcd" fills row 24, "efgh" fills row 25, and the wrap after "h" scrolls at once, leaving
// "efgh" on row 24 and the cursor at 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleWriteTest,
    ::testing::Values(
        WriteCase{"PlainText", 1, 1, 80, 25, "abc", {{1, "abc"}, {2, ""}}, 4, 1},
        // A line feed keeps the column; only a carriage return goes back to the start.
        WriteCase{"LineFeedKeepsColumn", 1, 1, 80, 25, "ab\ncd", {{1, "ab"}, {2, "  cd"}}, 5, 2},
        WriteCase{"CrLf", 1, 1, 80, 25, "ab\r\ncd", {{1, "ab"}, {2, "cd"}}, 3, 2},
        WriteCase{"LfCr", 1, 1, 80, 25, "ab\n\rcd", {{1, "ab"}, {2, "cd"}}, 3, 2},
        WriteCase{"CarriageReturnOverwrites", 1, 1, 80, 25, "abc\rX", {{1, "Xbc"}}, 2, 1},
        WriteCase{"BackspaceDoesNotErase", 1, 1, 80, 25, "abc\b\bX", {{1, "aXc"}}, 3, 1},
        WriteCase{"BackspaceStopsAtFirstColumn", 1, 1, 80, 25, "\b\bX", {{1, "X"}}, 2, 1},
        // Writing the last column moves to the next line at once.
        WriteCase{"WrapAtRightEdge", 1, 1, 5, 25, "abcdefg", {{1, "abcde"}, {2, "fg"}}, 3, 2},
        WriteCase{"LastColumnMovesOn", 1, 1, 5, 25, "abcde", {{1, "abcde"}, {2, ""}}, 1, 2},
        WriteCase{"WindowClipsAndOffsets",
                  11,
                  12,
                  15,
                  25,
                  "abcdefgh",
                  {{12, "          abcde"}, {13, "          fgh"}, {11, ""}},
                  4,
                  2},
        // A line feed below the last line scrolls the window only.
        WriteCase{"ScrollInsideWindow",
                  1,
                  3,
                  80,
                  4,
                  "one\r\ntwo\r\nthree",
                  {{2, ""}, {3, "two"}, {4, "three"}, {5, ""}},
                  6,
                  2},
        WriteCase{
            "WrapOnLastLineScrolls", 1, 24, 4, 25, "abcdefgh", {{24, "efgh"}, {25, ""}}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleTest, WindowIgnoresReversedOrOffscreenRectangles) {
  test::scripted("");
  window(1, 12, 80, 25);
  // In order: left below 1, right beyond 80, left after right, top below bottom, bottom beyond 25.
  for (auto r : {std::array{0, 1, 80, 25}, std::array{1, 1, 81, 25}, std::array{10, 5, 9, 6},
                 std::array{1, 6, 80, 5}, std::array{1, 1, 80, 26}})
    window(r[0], r[1], r[2], r[3]);
  // The text lands on row 12 only if the refused calls changed neither the window nor the cursor;
  // each of them has another top row.
  cputs("x");
  EXPECT_EQ(row(12), "x");
}

TEST(ConsoleTest, GotoxyIsWindowRelativeAndIgnoresOutside) {
  test::scripted("");
  window(1, 12, 80, 25);
  gotoxy(3, 2);
  cputs("a");
  gotoxy(1, 15);  // row 15 of a 14-row window: ignored
  cputs("b");
  EXPECT_EQ(row(13), "  ab");
}

TEST(ConsoleTest, ClrscrFillsOnlyTheWindowInTheCurrentAttribute) {
  test::scripted("");
  cputs("top");
  window(1, 12, 80, 25);
  textcolor(4);
  cputs("gone");
  clrscr();
  EXPECT_EQ(row(1), "top");
  EXPECT_EQ(row(12), "");
  // The window's last corner was never written to, so its 4 can only come from the clearing. The
  // cell just above the window keeps 7.
  EXPECT_EQ(cellat(80, 25).attr, 4);
  EXPECT_EQ(cellat(1, 11).attr, 7);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST(ConsoleTest, TextcolorKeepsBackgroundAndTakesBlink) {
  test::scripted("");
  // 143 is 128 + 15: the blink bit and colour 15, stored as 0x8F. The later colour 2 has no blink
  // bit and so ends the blinking.
  textcolor(143);
  cputs("a");
  textcolor(2);
  cputs("b");
  EXPECT_EQ(cellat(1, 1).attr, 0x8F);
  EXPECT_EQ(cellat(2, 1).attr, 0x02);
}

TEST(ConsoleTest, DellineRemovesTheCursorLineInsideTheWindow) {
  test::scripted("");
  window(1, 12, 80, 25);
  cputs("one\r\ntwo\r\nthree");
  // The cursor's column must survive the deletion, so it is set to something other than 1. The
  // line below moves up and a blank one comes in behind it.
  gotoxy(5, 2);
  delline();
  EXPECT_EQ(row(12), "one");
  EXPECT_EQ(row(13), "three");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(wherex(), 5);
  EXPECT_EQ(wherey(), 2);
}

TEST(ConsoleTest, PuttextCopiesCharacterAttributePairs) {
  test::scripted("");
  const uint8_t image[] = {'a', 0x0C, 'b', 0x03, 'c', 0x8F, 'd', 0x07};
  // The pairs fill the rectangle row by row, left to right. It ends in the screen's last cell,
  // where writing with cputs would scroll; here all four cells must stay put.
  puttext(79, 24, 80, 25, image);
  EXPECT_EQ((Cell{'a', 0x0C}), cellat(79, 24));
  EXPECT_EQ((Cell{'b', 0x03}), cellat(80, 24));
  EXPECT_EQ((Cell{'c', 0x8F}), cellat(79, 25));
  EXPECT_EQ((Cell{'d', 0x07}), cellat(80, 25));
}

TEST(ConsoleTest, CprintfFormatsWithoutLimit) {
  test::scripted("");
  std::string longtext(300, 'x');
  cprintf("%4d|%-4d|%s", 7, 12, longtext.c_str());
  EXPECT_EQ(row(1).substr(0, 10), "   7|12  |");
  // The two numbers and bars take 10 characters, so 310 are written. Rows 1 to 3 hold 240 of them
  // and row 4 the other 70.
  EXPECT_EQ(row(4), std::string(310 - 240, 'x'));
}

// cprintf formats the listings' conversions itself: it must write what the C library would.
template <typename... Args>
void expectlikeprintf(const char* format, Args... args) {
  // Each comparison needs a fresh screen, as the result is read back from column 1 of row 1.
  test::scripted("");
  cprintf(format, args...);
  char want[128];
  const int n = std::snprintf(want, sizeof want, format, args...);
  // The output must stay shorter than a row: at 80 characters the cursor would wrap to row 2 and
  // the check of wherex() against n + 1 could not hold.
  ASSERT_TRUE(n >= 0 && n < kScreenWidth) << format;
  std::string got;
  // Cells are read one by one because row() drops trailing blanks and turns the bytes into UTF-8,
  // while formats such as "%-7d " end in blanks that count.
  for (int x = 1; x <= n; ++x) got += static_cast<char>(cellat(x, 1).ch);
  EXPECT_EQ(got, std::string(want, static_cast<size_t>(n))) << "format \"" << format << "\"";
  EXPECT_EQ(wherex(), n + 1) << format;
}

TEST(ConsoleTest, CprintfWritesWhatTheCLibraryWould) {
  // INT_MIN has no positive counterpart in an int, so simply negating it before taking digits
  // would fail. 12345 is wider than %4d and %2d allow for, and must still be written whole.
  for (int v : {0, 7, -1, 12345, -32768, INT_MIN, INT_MAX}) {
    for (const char* f : {"%d", "%i", "%4d", "%-4d|", "%7d ", "%-7d ", "%05d", "%-05d|", "%2d"})
      expectlikeprintf(f, v);
  }
  expectlikeprintf("Sector %4d (%d\xAE %d\xAF), %2d warps away.", 17, 1, 2, 3);
  expectlikeprintf("%c|%3c|%-3c|", 'A', 'b', '\xAF');
  expectlikeprintf("%s|%5s|%-5s|%1s", "abc", "de", "f", "longer");
  expectlikeprintf("%% 100%% %d%%", 5);
  // Conversions the quick path leaves to the C library.
  expectlikeprintf("%u/%u/%u", 1u, 31u, 4000000000u);
  expectlikeprintf("%.*s|%x|%+d|% d|%ld|%5.2f", 3, "abcdef", 255, 5, 5, 5L, 3.14159);
  expectlikeprintf("%05s|%03c", "ab", 'c');
  expectlikeprintf("%-4%|%s", "after a flagged %");
}

TEST(ConsoleTest, KeysWithoutCharacterCodeGiveZeroThenScanCode) {
  // The length is given because a plain literal would end at the zero byte. The script is "a",
  // then one key made of zero and "H".
  auto& b = test::scripted(std::string("a\0H", 3));
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(kbhit(), 1);  // the scan code is still waiting, with nothing else behind it
  EXPECT_EQ(getch(), scan::kUp);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_TRUE(b.pages.empty());
}

TEST(ConsoleTest, ScreenTextIsUtf8WithoutTrailingBlanks) {
  test::scripted("");
  cputs("\xC9\xCD\xBB \xFA\xAE\xAF   ");
  EXPECT_EQ(row(1), "╔═╗ ·«»");
  // 0xFF becomes a no-break space, and 0x01 a visible glyph instead of a control character.
  EXPECT_EQ(cp437touni(0xFF), 0x00A0u);
  EXPECT_EQ(cp437touni(0xDB), 0x2588u);
  EXPECT_EQ(cp437touni(0x80), 0x00C7u);
  EXPECT_EQ(cp437touni(0x01), 0x263Au);
}

TEST(ConsoleTest, ReadkeyTakesWholeKeys) {
  test::scripted(std::string("a\0H\0P\n", 6));
  EXPECT_EQ(readkey(), (KeyEvent{'a', 0}));
  EXPECT_EQ(readkey(), (KeyEvent{0, scan::kUp}));
  // After getch() gave the first half of a key, readkey() gives the rest and no new key.
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(readkey(), (KeyEvent{0, scan::kDown}));
  EXPECT_EQ(readkey(), (KeyEvent{kEnter, 0}));
}

// Records what the console asks of its backend around each wait.
class WaitRecorder : public ConsoleBackend {
 public:
  // The top left cell stands for the whole screen in the record, which is why the test writes just
  // "T".
  void present(const ScreenImage& screen, int, int) override {
    events += "text(" + std::string(1, static_cast<char>(screen[0].ch)) + ") ";
  }
  void presentpicture(const Picture& p) override { events += "picture(" + p.file + ") "; }
  void waiting(WaitKind kind, const ScreenImage&) override {
    events += kind == WaitKind::pause ? "pause " : kind == WaitKind::picture ? "map " : "key ";
  }
  // Every wait is answered at once with the same key, so the test can wait as often as it likes
  // without a script.
  bool waitkey(KeyEvent& key) override {
    key = KeyEvent{'k', 0};
    return true;
  }
  bool keywaiting() override { return true; }
  std::string events;
};

TEST(ConsoleTest, BackendIsToldWhatEachWaitIsAndShownThePictureInstead) {
  auto owned = std::make_unique<WaitRecorder>();
  // The console takes ownership below, so this reference is the only way left to read the events,
  // and it must not be used once the backend is replaced.
  WaitRecorder& b = *owned;
  setbackend(std::move(owned));
  resetconsole();
  cputs("T");
  getch();
  // pausewait() takes no key itself: together with the readkey() after it, it gives the one "pause
  // text(T)" in the record.
  pausewait();
  readkey();
  Picture picture;
  picture.file = "p.png";
  showpicture(picture);
  EXPECT_EQ(display(), Display::picture);
  getch();
  // kbhit() does not wait, so it adds a second "picture(p.png)" with no "map" before it.
  kbhit();
  showtext();
  EXPECT_EQ(display(), Display::text);
  getch();
  EXPECT_EQ(b.events, "key text(T) pause text(T) map picture(p.png) picture(p.png) key text(T) ");
  setbackend(nullptr);
}

TEST(ConsoleTest, Utf8DecodingGivesCodePointsAndReplacesBrokenSequences) {
  struct Case {
    std::string text;
    std::u32string want;
  };
  const Case cases[] = {
      {"a\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80", U"a\u00E9\u2550\U0001F600"},
      {"\x80x", U"\uFFFDx"},          // a stray continuation byte
      {"\xC3x", U"\uFFFDx"},          // a lead byte without its continuation
      {"\xE2\x95", U"\uFFFD"},        // cut at the end of the text
      {"\xFF\xFE", U"\uFFFD\uFFFD"},  // bytes that never start a sequence
  };
  for (const Case& c : cases) {
    std::u32string got;
    // decodeutf8() moves i past what it has read; the loop has no step of its own and would never
    // end if a broken sequence left i unchanged. For "\xC3x" it must pass only the lead byte, so
    // that the "x" is still decoded.
    for (size_t i = 0; i < c.text.size();) got += decodeutf8(c.text, i);
    EXPECT_TRUE(got == c.want) << c.text;
  }
}

}  // namespace
}  // namespace warpnav
