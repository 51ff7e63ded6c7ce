// The sector report: texts, columns and colours for ports, explored and unexplored sectors, notes.
#include "reports/display.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "report_fixtures.h"
#include "test_util.h"
#include "ui/pause.h"
#include "universe/notes.h"

namespace warpnav {
namespace {

using test::colourat;
using test::portat;
using test::row;

// Sector 2: a port with a 0 quantity, warps in from 1, 3 (twice) and 7. Sector 4: a port in an
// unexplored sector. Sector 6: no port and no record, but a note and a warp in from 8.
struct DisplayTest : ::testing::Test {
  SectorTable warps = test::makewarps("1 2 4\n2 3 1\n3 2 2\n7 9 2\n8 1 6\n");
  PortTree ports =
      test::porttree({portat(2, -2310, 0, 45, 50, 100, 7), portat(4, 10, -20, 30, 20, 30, 40)});
  NoteList notes = parsenotes("2 rich port\n6 ambush\n2 second line\n");

  void report(int sector) {
    test::scripted("");
    textcolor(7);  // what the input line leaves
    display(sector, ports.root, warps, notes);
  }
};

TEST_F(DisplayTest, PortInExploredSector) {
  report(2);
  EXPECT_EQ(row(12), "**** Report for sector 2  (class 1)");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), " Items     Status   Trading % of max");
  EXPECT_EQ(row(15), " -----     ------   ------- --------");
  EXPECT_EQ(row(16), std::string("Fuel Ore   ") + "Buying    " + " 2310" + "     50%");
  EXPECT_EQ(row(17), std::string("Organics   ") + "Selling   " + "    0" + "    100%");
  EXPECT_EQ(row(18), std::string("Equipment  ") + "Selling   " + "   45" + "      7%");
  EXPECT_EQ(row(19), "");
  EXPECT_EQ(row(20), "Warps out:       1      3");
  EXPECT_EQ(row(21), "Warps in:        1      3      3      7");
  EXPECT_EQ(row(22), "");
  // Newest note line first, as the notes list keeps them.
  EXPECT_EQ(row(23), "*** Note: second line");
  EXPECT_EQ(row(24), "*** Note: rich port");
  EXPECT_EQ(row(25), "");
}

TEST_F(DisplayTest, PortBlockColours) {
  report(2);
  struct Cell {
    int x, y, colour;
  };
  const Cell cells[] = {
      {1, 12, 11},  {23, 12, 11}, {24, 12, 15}, {27, 12, 7},  {35, 12, 7},  // caption
      {2, 14, 2},   {30, 14, 2},  {2, 15, 5},   {36, 15, 5},                // headers
      {1, 16, 11},  {11, 16, 11}, {12, 16, 2},  {18, 16, 2},                // label, status
      {23, 16, 11}, {26, 16, 11}, {33, 16, 2},  {34, 16, 2},                // quantity, %
      {12, 17, 2},  {26, 17, 11}, {12, 18, 2},  {26, 18, 11}, {34, 18, 2},
      {1, 20, 11},  {18, 20, 7},  {25, 20, 7},  // warps out
      {1, 21, 11},  {18, 21, 7},  {39, 21, 7},  // warps in
  };
  for (const Cell& c : cells)
    EXPECT_EQ(colourat(c.x, c.y), c.colour) << "column " << c.x << " row " << c.y;
}

TEST_F(DisplayTest, ExploredSectorWithoutPortStartsWithEmptyLine) {
  report(1);
  EXPECT_EQ(row(12), "");
  EXPECT_EQ(row(13), "Warps out:       2      4");
  EXPECT_EQ(row(14), "Warps in:        2      8");
  EXPECT_EQ(row(15), "");
  EXPECT_EQ(row(16), "");
  // Sector 4 is unexplored: its number is red among the light grey ones.
  EXPECT_EQ(colourat(18, 13), 7);
  EXPECT_EQ(colourat(24, 13), 4);
  EXPECT_EQ(colourat(25, 13), 4);
}

TEST_F(DisplayTest, PortInUnexploredSector) {
  report(4);
  EXPECT_EQ(row(12), "**** Report for sector 4  (class 5)");
  EXPECT_EQ(row(16), std::string("Fuel Ore   ") + "Selling   " + "   10" + "     20%");
  EXPECT_EQ(row(17), std::string("Organics   ") + "Buying    " + "   20" + "     30%");
  EXPECT_EQ(row(18), std::string("Equipment  ") + "Selling   " + "   30" + "     40%");
  EXPECT_EQ(row(19), "You have not explored sector 4.");
  EXPECT_EQ(row(20), "Warps in:        1");
  EXPECT_EQ(row(21), "");
  for (int x = 1; x <= 31; ++x) EXPECT_EQ(colourat(x, 19), 2) << "column " << x;
}

TEST_F(DisplayTest, SectorWithNeitherPortNorRecord) {
  report(6);
  EXPECT_EQ(row(12), "You have not explored sector 6.");
  EXPECT_EQ(row(13), "Warps in:        8");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(row(15), "*** Note: ambush");
  EXPECT_EQ(colourat(1, 12), 7);
  EXPECT_EQ(colourat(31, 12), 7);
  EXPECT_EQ(colourat(18, 13), 7);
}

TEST_F(DisplayTest, UnknownSectorStillGetsAReport) {
  report(5);
  EXPECT_EQ(row(12), "You have not explored sector 5.");
  EXPECT_EQ(row(13), "Warps in:");
  EXPECT_EQ(row(14), "");
}

TEST_F(DisplayTest, NumbersOutsideTheUniverseAreIllegal) {
  for (int sector : {0, -5, 1001, 32767, -32768}) {
    test::scripted("");
    outputwindow();
    cprintf("left over from the command before");
    display(sector, ports.root, warps, notes);
    EXPECT_EQ(row(12), "Illegal sector number.") << sector;
    for (int y = 13; y <= 25; ++y) EXPECT_EQ(row(y), "") << sector << " row " << y;
  }
}

TEST_F(DisplayTest, ClearsTheOutputWindowFirst) {
  test::scripted("");
  outputwindow();
  for (int i = 0; i < 14; ++i) cprintf("  10      20      30  \r\n");
  display(6, ports.root, warps, notes);
  EXPECT_EQ(row(12), "You have not explored sector 6.");
  for (int y = 16; y <= 25; ++y) EXPECT_EQ(row(y), "") << "row " << y;
}

TEST_F(DisplayTest, RangeFollowsTheUniverseSize) {
  SectorTable big = test::makewarps("1500 1501 2000\n1999 1500\n", 2000);
  test::scripted("");
  display(1500, nullptr, big, {});
  EXPECT_EQ(row(13), "Warps out:    1501   2000");
  EXPECT_EQ(row(14), "Warps in:     1999");
  EXPECT_EQ(colourat(18, 13), 4);
  display(2001, nullptr, big, {});
  EXPECT_EQ(row(12), "Illegal sector number.");
}

TEST_F(DisplayTest, WarpsInFollowSourceOrderAndRepeats) {
  // The target's own list (9 before 3) has no say; the sources come in ascending order.
  SectorTable list = test::makewarps("2 5\n3 5 5\n5 9 3\n9 5 1\n");
  test::scripted("");
  warpind(list, 5);
  EXPECT_EQ(row(1), "      2      3      3      9");
  test::scripted("");
  warpind(list, 4);
  EXPECT_EQ(row(1), "");
}

}  // namespace
}  // namespace warpnav

namespace warpnav {
namespace {

TEST_F(DisplayTest, EndToEndCommand1) {
  test::TempDir dir;
  test::writesmalluniverse(dir);
  test::RunResult r = test::runwarpnav(dir.path, {}, " 1\n2\n 1\nabc\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(test::pagerows(pages[1], 11, 11).find("Sector number:  2\xC2\xB7"), std::string::npos);
  EXPECT_EQ(test::outputrows(pages[1]),
            "**** Report for sector 2  (class 1)\n"
            "\n"
            " Items     Status   Trading % of max\n"
            " -----     ------   ------- --------\n"
            "Fuel Ore   Buying      100     10%\n"
            "Organics   Buying      200     20%\n"
            "Equipment  Selling     300     30%\n"
            "\n"
            "Warps out:       1      3     20\n"
            "Warps in:        1      3     40\n"
            "\n"
            "*** Note: home port\n"
            "\n");
  EXPECT_EQ(test::outputrows(pages[2]), "Illegal sector number." + std::string(13, '\n'));
}

TEST(ShownoteTest, ShownoteWritesTheSectorsNotesNewestFirst) {
  test::scripted("");
  window(1, 12, 80, 25);
  // Lines 3 and 9 of the file both belong to sector 17: line 9 shows first.
  NoteList notes = parsenotes(
      "1 one\n2 two\n17 line three\n4 four\n5 five\n"
      "0 zero\n6 six\n8 eight\n17 line nine\nnumberless note\n");
  gotoxy(1, 1);
  cputs("Warps:");
  shownote(17, notes);
  EXPECT_EQ(test::row(12), "Warps:");
  EXPECT_EQ(test::row(13), "*** Note: line nine");
  EXPECT_EQ(test::row(14), "*** Note: line three");
  EXPECT_EQ(test::row(15), "");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 4);

  // Sector 0 holds the numberless note, but no report asks for it by a real sector.
  clrscr();
  shownote(3, notes);
  EXPECT_EQ(test::row(12), "");
  EXPECT_EQ(test::row(13), "");
  EXPECT_EQ(wherey(), 2);
}

// Fault: a note's carriage return, backspace or NUL moved the cursor or cut the note. Each byte
// shows as its glyph; only the line break that ends the note's line ends the line.
TEST(ShownoteTest, EveryByteOfANoteIsItsGlyph) {
  test::scripted("");
  window(1, 12, 80, 25);
  using namespace std::string_literals;
  shownote(4, parsenotes("4 a\rb\bc\0d\ae\x1b[2Jf\n4 next\n"s));
  EXPECT_EQ(test::row(13), "*** Note: next");
  EXPECT_EQ(test::row(14), "*** Note: a\u266ab\u25d8c d\u2022e\u2190[2Jf");
  EXPECT_EQ(test::row(15), "");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 4);
}

TEST(ShownoteTest, ShownoteOfALastLineWithoutLineBreak) {
  test::scripted("");
  window(1, 12, 80, 25);
  shownote(4, parsenotes("4 no break"));
  // The carriage return alone: the next text lands on the note's own line.
  cputs(">>");
  EXPECT_EQ(test::row(13), ">>* Note: no break");
}

}  // namespace
}  // namespace warpnav
