// Command 2: which sectors are pockets, how deep their corridors reach, the listing and its pages.
#include "reports/pockets.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "report_fixtures.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::colourat;
using test::row;

int depthof(const SectorTable& warps, int pocket) {
  CorridorMarks marks;
  return pocketdepth(warps, pocket, marks);
}

TEST(PocketsTest, Depths) {
  struct Case {
    const char* name;
    const char* warps;
    int pocket, depth;
  };
  const Case cases[] = {
      // The walk leaves 20 by 30, not back by 10, although 10 stands first in 20's list.
      {"corridor to a hub", "10 20\n20 10 30\n30 20 40\n40 1 2 3 4\n", 10, 3},
      {"neighbour unexplored", "5 10\n10 20\n", 10, 1},
      {"neighbour with three warps", "10 20\n20 10 30 40\n", 10, 1},
      {"neighbour with one warp", "10 20\n20 10\n", 10, 1},
      {"corridor ends in an unexplored sector", "10 20\n20 10 30\n", 10, 2},
      {"both warps lead back", "10 20\n20 10 10\n", 10, 2},
      // A walk that ends by itself counts every corridor sector it meets, 20 twice here.
      {"loop back to the pocket", "10 20\n20 10 30\n30 20 40\n40 20 30\n", 10, 5},
      // Rings: the walk stops where it would repeat a step; each ring sector counts once.
      {"ring at the pocket's door", "50 10 51\n10 20\n20 30 40\n30 20 40\n40 20 30\n", 10, 4},
      {"ring behind a corridor", "10 20\n20 10 30\n30 40 50\n40 30 50\n50 30 40\n", 10, 5},
      {"ring of doubled warps", "50 10 51\n10 20\n20 30 30\n30 40 40\n40 20 20\n", 10, 4},
      {"corridor sector leading only to itself", "50 10 51\n10 20\n20 20 20\n", 10, 3},
      // 30 and 20 are passed once each way (each a new step) before 40 would repeat its step.
      {"ring after passing sectors both ways",
       "5 10 6\n10 20\n20 30 60\n30 20 40\n40 50 70\n50 30 80\n60 70 90\n70 40 95\n", 10, 9},
      {"not explored", "5 10\n", 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(depthof(test::makewarps(c.warps), c.pocket), c.depth) << c.name;
}

TEST(PocketsTest, MarksCarryOverBetweenWalks) {
  // Two pockets share the ring; the second walk must not see the first one's steps.
  SectorTable warps = test::makewarps("1 20\n2 20\n5 1 6\n6 2 7\n20 30 40\n30 20 40\n40 20 30\n");
  CorridorMarks marks;
  EXPECT_EQ(pocketdepth(warps, 1, marks), 4);
  EXPECT_EQ(pocketdepth(warps, 2, marks), 4);
  EXPECT_EQ(pocketdepth(warps, 1, marks), 4);
}

TEST(PocketsTest, RingAroundAThirtyThousandSectorUniverse) {
  // Pocket 1 leads into a ring through every sector from 3 to 30000, each linked both ways.
  constexpr int kSectors = 30000;
  std::string text = "1 3\n2 1\n3 4 30000\n";
  for (int s = 4; s < kSectors; ++s)
    text += std::to_string(s) + " " + std::to_string(s - 1) + " " + std::to_string(s + 1) + "\n";
  text += "30000 29999 3\n";
  SectorTable warps = test::makewarps(text, kSectors);
  EXPECT_EQ(depthof(warps, 1), 1 + (kSectors - 2));
  test::scripted("");
  display_pockets(warps, nullptr);
  EXPECT_EQ(row(12), "29999,-:1");
  EXPECT_EQ(row(13), "");
}

TEST(PocketsTest, ListingShowsOnlyPocketsWithClassInItsColour) {
  // 10: pocket behind a corridor, class 4 port. 50: pocket into unexplored space. 70 has two
  // warps in, 80 two warps out, 51, 72, 73 and 83 none in: none of those is a pocket.
  SectorTable warps = test::makewarps(
      "10 20\n20 10 30\n30 20 40\n40 1 2 3 4\n50 60\n51 50\n70 71\n72 70\n73 70\n80 81 82\n"
      "83 80\n");
  PortTree ports = test::makeports("10 500 50% 600 60% -700 70%\n50 0\n");
  test::scripted("");
  textcolor(3);
  display_pockets(warps, ports.root);
  EXPECT_EQ(row(12), "3,4:10  1,-:50");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(colourat(1, 12), 7);
  EXPECT_EQ(colourat(2, 12), 7);
  EXPECT_EQ(colourat(3, 12), 4);
  EXPECT_EQ(colourat(4, 12), 7);
  EXPECT_EQ(colourat(11, 12), 7);
}

TEST(PocketsTest, EveryClassInItsOwnColour) {
  // Pockets 1 to 8, each with a port of the class of its number; their neighbours unexplored.
  std::string text;
  for (int s = 1; s <= 8; ++s)
    text += std::to_string(s) + " 900\n" + std::to_string(100 + s) + " " + std::to_string(s) + "\n";
  SectorTable warps = test::makewarps(text);
  PortTree ports = test::makeports(
      "1 -1 1% -1 1% 1 1%\n2 -1 1% 1 1% -1 1%\n3 1 1% -1 1% -1 1%\n4 1 1% 1 1% -1 1%\n"
      "5 1 1% -1 1% 1 1%\n6 -1 1% 1 1% 1 1%\n7 1 1% 1 1% 1 1%\n8 -1 1% -1 1% -1 1%\n");
  test::scripted("");
  display_pockets(warps, ports.root);
  EXPECT_EQ(row(12), "1,1:1   1,2:2   1,3:3   1,4:4   1,5:5   1,6:6   1,7:7   1,8:8");
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(colourat(3 + 8 * (s - 1), 12), s) << s;
}

// `count` pockets 1..count, each entered from 500+its number and leading into unexplored 999.
SectorTable manypockets(int count) {
  std::string text;
  for (int p = 1; p <= count; ++p)
    text += std::to_string(p) + " 999\n" + std::to_string(500 + p) + " " + std::to_string(p) + "\n";
  return test::makewarps(text);
}

// A row of the listing for pockets first.. (count entries), trailing blanks removed.
std::string pocketrow(int first, int count = 10) {
  std::string r;
  for (int p = first; p < first + count; ++p) {
    std::string entry = "1,-:" + std::to_string(p);
    r += entry + std::string(8 - entry.size(), ' ');
  }
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

TEST(PocketsTest, PausesAfterEvery130Entries) {
  SectorTable warps = manypockets(130);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  ASSERT_EQ(console.pages.size(), 1u);
  for (int r = 0; r < 13; ++r)
    EXPECT_EQ(test::pagerows(console.pages[0], 12 + r, 12 + r), pocketrow(1 + 10 * r)) << r;
  EXPECT_EQ(test::pagerows(console.pages[0], 25, 25), "");
  EXPECT_NE(console.pages[0].find("[Press any key]"), std::string::npos);
  // The pause came even though no pocket followed, and left the window cleared.
  for (int y = 12; y <= 25; ++y) EXPECT_EQ(row(y), "") << y;
}

TEST(PocketsTest, EntryAfterThePauseStartsTheNextPage) {
  SectorTable warps = manypockets(131);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  EXPECT_EQ(console.pages.size(), 1u);
  EXPECT_EQ(row(12), "1,-:131");
}

TEST(PocketsTest, NoPauseBelow130Entries) {
  SectorTable warps = manypockets(129);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  EXPECT_EQ(console.pages.size(), 0u);
  EXPECT_EQ(row(23), pocketrow(111));
  EXPECT_EQ(row(24), pocketrow(121, 9));
}

// Pockets at the given sectors of a universe of `sectors`, each entered from a sector of its own
// (the 900th from the last on) and leading into the unexplored last sector; plus `extra` lines.
SectorTable pocketsat(const std::vector<int>& pockets, int sectors, const std::string& extra = "") {
  std::string text = extra;
  int from = sectors - 900;
  for (int p : pockets)
    text += std::to_string(p) + " " + std::to_string(sectors) + "\n" + std::to_string(from++) +
            " " + std::to_string(p) + "\n";
  return test::makewarps(text, sectors);
}

TEST(PocketsTest, WideCellsBeyondAThousandSectors) {
  // Regression: four- and five-digit sector numbers ran into the next entry (3,-:11021,-:1155).
  // 15000 leads through nine corridor sectors to hub 15010: depth 10, an entry of two cells,
  // which no longer fits in the first row.
  std::string corridor = "15000 15001\n15010 1 2 3\n";
  for (int c = 15001; c <= 15009; ++c)
    corridor +=
        std::to_string(c) + " " + std::to_string(c - 1) + " " + std::to_string(c + 1) + "\n";
  SectorTable warps =
      pocketsat({5, 1102, 12345, 12346, 12347, 12348, 12349, 19999}, 30000, corridor);
  PortTree ports = test::makeports("12345 1 1% 1 1% -1 1%\n", 30000);
  test::scripted("");
  display_pockets(warps, ports.root);
  EXPECT_EQ(row(12), "1,-:5     1,-:1102  1,4:12345 1,-:12346 1,-:12347 1,-:12348 1,-:12349");
  EXPECT_EQ(row(13), "10,-:15000          1,-:19999");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(colourat(23, 12), 4);
  EXPECT_EQ(colourat(24, 12), 7);
  // Four-digit universes get the same cells.
  warps = pocketsat({5, 1102, 1103}, 5000);
  test::scripted("");
  display_pockets(warps, nullptr);
  EXPECT_EQ(row(12), "1,-:5     1,-:1102  1,-:1103");
}

TEST(PocketsTest, WideCellsPauseAfterEvery13Rows) {
  std::vector<int> pockets;
  for (int p = 10001; p <= 10105; ++p) pockets.push_back(p);
  SectorTable warps = pocketsat(pockets, 20000);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  // 104 entries, eight to a row, fill the page; the 105th starts the next one.
  ASSERT_EQ(console.pages.size(), 1u);
  for (int r = 0; r < 13; ++r) {
    std::string want;
    for (int p = 10001 + 8 * r; p < 10009 + 8 * r; ++p) want += "1,-:" + std::to_string(p) + " ";
    EXPECT_EQ(test::pagerows(console.pages[0], 12 + r, 12 + r), want.substr(0, 79)) << r;
  }
  EXPECT_EQ(test::pagerows(console.pages[0], 25, 25), "");
  EXPECT_EQ(row(12), "1,-:10105");
  EXPECT_EQ(row(13), "");
}

TEST(PocketsTest, EndToEnd) {
  test::TempDir dir;
  test::writesmalluniverse(dir);
  test::RunResult r = test::runwarpnav(dir.path, {}, " 2\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::outputrows(pages[1]), "3,4:10" + std::string(13, '\n'));
}

TEST(PocketsTest, EndToEndPagesAfter130) {
  test::TempDir dir;
  std::vector<std::string> lines;
  for (int p = 1; p <= 130; ++p) {
    lines.push_back(std::to_string(p) + " 999");
    lines.push_back(std::to_string(500 + p) + " " + std::to_string(p));
  }
  dir.write("kesrun.sct", test::warpfile(lines));
  dir.write("kesrun.prt", test::portfile({}));
  test::RunResult r = test::runwarpnav(dir.path, {}, " 2\n  0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  // Statistics, the listing's own pause after 130 entries, then the command loop's pause.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12), pocketrow(1));
  EXPECT_EQ(test::pagerows(pages[1], 24, 24), pocketrow(121));
  EXPECT_EQ(test::outputrows(pages[2]), std::string(13, '\n'));
}

}  // namespace
}  // namespace warpnav
