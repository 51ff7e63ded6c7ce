// The menu screen: banner, frame, the twelve entries, the input field, and the first menu.
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/console/console.h"
#include "reports/pockets.h"
#include "shell/commands.h"
#include "test_util.h"

namespace warpnav {
namespace {

// Turns a 1-based column and row into an offset in the image, which holds 80 cells a row and two
// bytes a cell, character first and then attribute. Cell (1, 4) starts at 3 * 80 * 2 = 480, and
// cell (80, 25) ends at byte 3999. Coordinates are not checked, so column 0 would read the end of
// the row above.
Cell imagecell(int x, int y) {
  const auto& m = MENUSCREEN();
  size_t at = static_cast<size_t>(((y - 1) * 80 + (x - 1)) * 2);
  return Cell{m[at], m[at + 1]};
}

TEST(MenuTest, FrameCells) {
  // 25 rows of 80 two-byte cells make 4000 bytes, and one closing zero byte follows them at index
  // 4000.
  EXPECT_EQ(MENUSCREEN().size(), 4001u);
  EXPECT_EQ(MENUSCREEN()[4000], 0);
  EXPECT_EQ(imagecell(1, 4), (Cell{0xC9, 7}));
  for (int x = 2; x <= 79; ++x) EXPECT_EQ(imagecell(x, 4), (Cell{0xCD, 7})) << x;
  EXPECT_EQ(imagecell(80, 4), (Cell{0xBB, 7}));
  for (int y = 5; y <= 10; ++y) {
    EXPECT_EQ(imagecell(1, y), (Cell{0xBA, 7}));
    EXPECT_EQ(imagecell(80, y), (Cell{0xBA, 7}));
  }
  EXPECT_EQ(imagecell(1, 11), (Cell{0xC8, 7}));
  EXPECT_EQ(imagecell(4, 11), (Cell{0xCD, 7}));
  // The bottom edge opens at column 5 and closes again at column 51, leaving 45 dotted cells
  // between the two end pieces.
  EXPECT_EQ(imagecell(5, 11), (Cell{0xB5, 7}));
  for (int x = 6; x <= 50; ++x) EXPECT_EQ(imagecell(x, 11), (Cell{0xFA, 7})) << x;
  EXPECT_EQ(imagecell(51, 11), (Cell{0xC6, 7}));
  EXPECT_EQ(imagecell(79, 11), (Cell{0xCD, 7}));
  EXPECT_EQ(imagecell(80, 11), (Cell{0xBC, 7}));
  // The rows below the frame must be blank in colour 7. ASSERT stops at the first wrong cell,
  // where EXPECT could report up to 1120 of them.
  for (int y = 12; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(imagecell(x, y), (Cell{' ', 7}));
}

TEST(MenuTest, EntriesAndColours) {
  struct Entry {
    int row, numbercol;
    const char* number;
    int textcol;
    const char* text;
  };
  // Numbers are right-aligned: the units digit stands in column 7 or 42, so the two-digit numbers
  // start one column earlier, at 41. The text begins three columns after the units digit.
  const Entry entries[] = {{5, 7, "1", 10, "Display sector information"},
                           {6, 7, "2", 10, "Find pockets"},
                           {7, 7, "3", 10, "Find one way warps"},
                           {8, 7, "4", 10, "Find trade routes"},
                           {9, 7, "5", 10, "Show ports by class"},
                           {10, 7, "6", 10, "Show possible home sectors"},
                           {5, 42, "7", 45, "Plot course"},
                           {6, 42, "8", 45, "Map area graphically"},
                           {7, 42, "9", 45, "Find close features"},
                           {8, 41, "10", 45, "Find ports to rob"},
                           {9, 41, "11", 45, "Execute KR_XTRN.BAT"},
                           {10, 41, "12", 45, "Edit note file"}};
  for (const Entry& e : entries) {
    std::string num = e.number, text = e.text;
    for (size_t i = 0; i < num.size(); ++i)
      EXPECT_EQ(imagecell(e.numbercol + static_cast<int>(i), e.row),
                (Cell{static_cast<uint8_t>(num[i]), 12}))
          << e.text;
    // Without the blank before the number, the last digit of a longer one could pass for it. The
    // blank after the text likewise rules out a longer entry.
    EXPECT_EQ(imagecell(e.numbercol - 1, e.row).ch, ' ') << e.text;
    for (size_t i = 0; i < text.size(); ++i)
      EXPECT_EQ(imagecell(e.textcol + static_cast<int>(i), e.row),
                (Cell{static_cast<uint8_t>(text[i]), 3}))
          << e.text;
    EXPECT_EQ(imagecell(e.textcol + static_cast<int>(text.size()), e.row).ch, ' ') << e.text;
  }
}

TEST(MenuTest, BannerUsesItsColours) {
  // Row 2 is left out because it mixes two colours, which the credit line test below checks. Blank
  // cells are skipped, so the flag is needed to keep an empty row from passing.
  for (auto [y, colour] : {std::pair{1, 9}, {3, 15}}) {
    bool written = false;
    for (int x = 1; x <= 80; ++x) {
      Cell c = imagecell(x, y);
      if (c.ch != ' ') {
        written = true;
        EXPECT_EQ(c.attr, colour) << "row " << y << " col " << x;
      }
    }
    EXPECT_TRUE(written) << "row " << y;
  }
}

// The commands beyond the frame's twelve and the help stand on the first credit line: number (or
// key) in colour 12, text in colour 3, so that they show at 80x24 too.
TEST(MenuTest, CreditLineNamesTheCommandsBeyondTheFrame) {
  std::string row2;
  for (int x = 1; x <= 80; ++x) row2 += static_cast<char>(imagecell(x, 2).ch);
  EXPECT_NE(row2.find("13 Bubbles   14 Trips   ? Help"), std::string::npos) << row2;
  for (const std::string entry : {"13 Bubbles", "14 Trips", "? Help"}) {
    SCOPED_TRACE(entry);
    const size_t at = row2.find(entry);
    ASSERT_NE(at, std::string::npos) << row2;
    const int x = static_cast<int>(at) + 1;
    const int keylength = static_cast<int>(entry.find(' '));
    for (int i = 0; i < keylength; ++i)
      EXPECT_EQ(imagecell(x + i, 2), (Cell{static_cast<uint8_t>(entry[i]), 12}));
    for (int i = keylength + 1; i < static_cast<int>(entry.size()); ++i)
      EXPECT_EQ(imagecell(x + i, 2).attr, 3) << i;
    EXPECT_EQ(imagecell(x - 1, 2).ch, ' ');
  }
}

TEST(MenuTest, FirstCallAddsExitAndRunsStatistics) {
  test::scripted("");
  // Puts the menu back to its state before the first call, so the result does not depend on which
  // tests ran earlier in the same process.
  resetmenu();
  EXPECT_EQ(menu(), 99);
  // The Exit entry is laid over the frame's top edge: blank in column 6, the 0 in column 7, the
  // text from column 10 to 13, and the edge goes on at column 15.
  EXPECT_EQ(test::row(4).rfind("╔════ 0  Exit ═", 0), 0u);
  EXPECT_EQ(cellat(7, 4), (Cell{'0', 12}));
  EXPECT_EQ(cellat(10, 4), (Cell{'E', 3}));
  EXPECT_EQ(cellat(15, 4), (Cell{0xCD, 7}));
  // The low four bits are the foreground colour; it has to be back at 7 after the entry was drawn
  // in 12 and 3.
  EXPECT_EQ(currentattr() & 15, 7);
}

// A terminal taller than 25 rows lends the screen its rows where the menu is drawn: the output
// window reaches the last one and a page of command 2 holds ten entries to each of its rows but
// the last. 25 rows, as in batch mode, stay as they are; a shorter terminal keeps 25.
TEST(MenuTest, ATallerTerminalGivesTheOutputWindowItsRows) {
  struct Case {
    int rows;    // the terminal's
    int screen;  // the screen's
  };
  std::string ring;
  for (int k = 1; k <= 1000; ++k)
    ring += std::to_string(k) + " " + std::to_string(k % 1000 + 1) + "\n";
  const SectorTable warps = test::makewarps(ring, 1000);
  for (const Case& c : {Case{24, 25}, Case{25, 25}, Case{43, 43}, Case{60, 60}, Case{300, 200}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows");
    HeadlessBackend& screen = test::scripted(std::string(20, ' '));
    screen.rows = c.rows;
    resetmenu();
    window(1, 12, 80, 25);
    cputs("old output");
    menu();
    ASSERT_EQ(screenheight(), c.screen);
    EXPECT_EQ(test::row(4).rfind("╔════ 0  Exit ═", 0), 0u);
    for (int y = 12; y <= c.screen; ++y) EXPECT_EQ(test::row(y), "") << y;
    if (c.rows > kMaxScreenHeight) continue;  // room for 1880 entries to a page
    display_pockets(warps, nullptr);
    const int lines = c.screen - 12;
    ASSERT_EQ(screen.pages.size(), static_cast<size_t>((1000 - 1) / (lines * 10)));
    ASSERT_FALSE(screen.pages.empty());
    const std::string& first = screen.pages[0];
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), c.screen + 1) << first;
    EXPECT_NE(test::pagerows(first, 11 + lines, 11 + lines), "") << first;
    EXPECT_EQ(test::pagerows(first, 12 + lines, 12 + lines), "") << first;
  }
}

TEST(MenuTest, LaterCallsReturnTheNumberTyped) {
  struct Case {
    std::string keys;
    int command;
    size_t pauses = 0;  // the help screen's pauses on the way
  };
  const Case cases[] = {
      {" 7\r", 7},
      {"+7\r", 7},
      {"-3\r", -3},
      {"13\r", 13},
      {"0\r", 0},
      // Every blank the number reading skips leads to the number, as at every other question;
      // a form feed or vertical tab once showed the help screen.
      {"\f5\r", 5},
      {"\v5\r", 5},
      {"\t \f-2\r", -2},
      // Esc only clears the line: nothing of what was typed is left in the reply.
      {"12\x1b"
       "7\r",
       7},
      // No number at all: the help screen's two page pauses and its pause, then the question.
      {"x\r   7\r", 7, 3},
      {"\r   7\r", 7, 3},
      {"h\r   0\r", 0, 3},
      // Esc or q at the help screen's first page pause ends it at once.
      {"?\rq7\r", 7, 1},
      // F1 shows the help at once and the question comes back with what was typed.
      {std::string("1\0;q3\r", 6), 13, 1},
  };
  for (const Case& c : cases) {
    HeadlessBackend& screen = test::scripted(c.keys);
    resetmenu();
    menu();
    EXPECT_EQ(menu(), c.command) << c.keys;
    EXPECT_EQ(cellat(7, 4), (Cell{'0', 12})) << "the Exit entry stays on the menu";
    EXPECT_EQ(test::row(11).find("\u2190"), std::string::npos) << "Esc typed nothing";
    EXPECT_EQ(screen.pages.size(), c.pauses) << c.keys;
  }
}

// A reply longer than the field once ran over the frame; after the help screen it showed, the
// question came back with the remains still on the frame's row.
TEST(MenuTest, TheFrameRowIsWholeAgainAfterTheHelpScreen) {
  test::scripted(std::string(100, 'x') + "\r   7\r");
  resetmenu();
  menu();
  EXPECT_EQ(menu(), 7);
  EXPECT_EQ(test::row(11).rfind("\u255a\u2550\u2550\u2550\u2561Command: 7\u00b7", 0), 0u);
  for (int x = 16; x <= 50; ++x) EXPECT_EQ(cellat(x, 11), (Cell{0xFA, 7})) << x;
  for (int x = 51; x <= 80; ++x) EXPECT_EQ(cellat(x, 11), imagecell(x, 11)) << x;
  EXPECT_EQ(test::row(12), "");
}

TEST(MenuTest, CommandTableCoversTheMenu) {
  std::vector<int> numbers;
  for (const Command& c : commandtable()) numbers.push_back(c.number);
  // The vectors are compared element by element, so the order of the table is fixed along with its
  // numbers.
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99}));
  // The flag is checked both ways: it must be off for 0, 8 and 12 and on for the rest, so a new
  // command needs a decision here.
  for (const Command& c : commandtable())
    EXPECT_EQ(c.pause, c.number != 0 && c.number != 8 && c.number != 12) << c.number;
}

}  // namespace
}  // namespace warpnav
