// Command 3: the one-way warps, shown from the side that records them, and their pages.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "report_fixtures.h"
#include "reports/pockets.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::colourat;
using test::row;

// One listing entry as the screen shows it in UTF-8 ("»" is U+00BB).
std::string entry(int from, int to) {
  char buf[64];
  // Each entry fills 20 columns (7 + 5 + 7 + 1), so four make an 80-column row. The literal is
  // split after \xBB because a hex escape takes in every hex digit that follows, and the "1" would
  // become part of it.
  std::snprintf(buf, sizeof buf,
                "%7d \xC2\xBB"
                "1\xC2\xBB %-7d ",
                from, to);
  return buf;
}

// Rows are compared without trailing blanks. For an all-blank string the search gives npos, npos +
// 1 wraps to 0, and the result is empty.
std::string trimmed(std::string s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string listing(const char* warps) {
  SectorTable list = test::makewarps(warps);
  test::scripted("");
  textcolor(3);
  onewayd(list);
  return row(12) + "|" + row(13);
}

TEST(OneWayTest, WhichWarpsAreListed) {
  struct Case {
    const char* name;
    const char* warps;
    std::string shown;
  };
  // In the last case 2 to 5 and 8 to 9 are recorded both ways and drop out. 2 to 8 stays because 8
  // lists only 9, and 9 to 2 because 2 lists 5 and 8.
  const Case cases[] = {
      {"target does not lead back", "5 9\n9 7\n", trimmed(entry(5, 9))},
      {"target unexplored", "5 9\n", "No one-way warps."},
      {"both directions recorded", "5 9\n9 5\n", "No one-way warps."},
      {"doubled target", "5 9 9\n9 7\n", trimmed(entry(5, 9) + entry(5, 9))},
      {"from the recording side, in sector order", "2 5 8\n5 2\n8 9\n9 2 8\n",
       trimmed(entry(2, 8) + entry(9, 2))},
  };
  // The bare "|" at the end also demands that row 13 is blank.
  for (const Case& c : cases) EXPECT_EQ(listing(c.warps), c.shown + "|") << c.name;
}

TEST(OneWayTest, ColumnsAndColours) {
  SectorTable list = test::makewarps("1234 9\n9 7\n", 2000);
  test::scripted("");
  onewayd(list);
  EXPECT_EQ(row(12),
            "   1234 \xC2\xBB"
            "1\xC2\xBB 9");
  // The cell holds the single byte 0xAF, which row() returns as the two UTF-8 bytes of U+00BB.
  EXPECT_EQ(cellat(9, 12).ch, 0xAF);
  EXPECT_EQ(cellat(10, 12).ch, '1');
  EXPECT_EQ(cellat(11, 12).ch, 0xAF);
  for (int x = 1; x <= 8; ++x) EXPECT_EQ(colourat(x, 12), 7) << x;
  // The blank in column 12 still has the arrow's colour; the target's field starts at 13.
  for (int x = 9; x <= 12; ++x) EXPECT_EQ(colourat(x, 12), 6) << x;
  for (int x = 13; x <= 20; ++x) EXPECT_EQ(colourat(x, 12), 7) << x;
}

// `count` one-way warps: sectors 1..count each list 500, which leads only to unexplored 501.
SectorTable manyoneway(int count) {
  std::string text;
  for (int s = 1; s <= count; ++s) text += std::to_string(s) + " 500\n";
  // 500 needs a record of its own, or its unexplored state would keep every warp to it off the
  // list. Its warp to 501 is left out for that reason. Keep `count` below 500.
  text += "500 501\n";
  return test::makewarps(text);
}

TEST(OneWayTest, PausesAfterEvery52Entries) {
  SectorTable list = manyoneway(52);
  HeadlessBackend& console = test::scripted(" ");
  onewayd(list);
  ASSERT_EQ(console.pages.size(), 1u);
  for (int r = 0; r < 13; ++r) {
    std::string expect;
    for (int s = 1 + 4 * r; s <= 4 + 4 * r; ++s) expect += entry(s, 500);
    EXPECT_EQ(test::pagerows(console.pages[0], 12 + r, 12 + r), trimmed(expect)) << r;
  }
  EXPECT_EQ(test::pagerows(console.pages[0], 25, 25), "");
  // The pause comes on the 52nd entry though no 53rd follows, and the window is empty afterwards.
  for (int y = 12; y <= 25; ++y) EXPECT_EQ(row(y), "") << y;
}

TEST(OneWayTest, EntryAfterThePauseStartsTheNextPage) {
  SectorTable list = manyoneway(53);
  HeadlessBackend& console = test::scripted(" ");
  onewayd(list);
  EXPECT_EQ(console.pages.size(), 1u);
  EXPECT_EQ(row(12), trimmed(entry(53, 500)));
}

TEST(OneWayTest, NoPauseBelow52Entries) {
  SectorTable list = manyoneway(51);
  HeadlessBackend& console = test::scripted(" ");
  onewayd(list);
  EXPECT_EQ(console.pages.size(), 0u);
  // 48 entries fill rows 12 to 23, so the last three stand on row 24.
  EXPECT_EQ(row(24), trimmed(entry(49, 500) + entry(50, 500) + entry(51, 500)));
}

TEST(OneWayTest, EndToEnd) {
  test::TempDir dir;
  test::writesmalluniverse(dir);
  test::RunResult r = test::runwarpnav(dir.path, {}, " 3\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  // Five entries take two rows; the line breaks add up to 13, joining the window's 14 rows.
  EXPECT_EQ(test::outputrows(pages[1]),
            trimmed(entry(2, 20) + entry(40, 1) + entry(40, 2) + entry(40, 3)) + "\n" +
                trimmed(entry(50, 1)) + std::string(12, '\n'));
}

TEST(OneWayTest, EndToEndPagesAfter52) {
  test::TempDir dir;
  std::vector<std::string> lines{"500 501"};
  for (int s = 1; s <= 52; ++s) lines.push_back(std::to_string(s) + " 500");
  dir.write("kesrun.sct", test::warpfile(lines));
  dir.write("kesrun.prt", test::portfile({}));
  // Two blanks before the 0: one key for the listing's own pause, one for the command loop's.
  test::RunResult r = test::runwarpnav(dir.path, {}, " 3\n  0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 24, 24),
            trimmed(entry(49, 500) + entry(50, 500) + entry(51, 500) + entry(52, 500)));
  EXPECT_EQ(test::outputrows(pages[2]), std::string(13, '\n'));
}

}  // namespace
}  // namespace warpnav
