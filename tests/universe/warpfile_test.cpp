// The warp file grammar, its failures, and the incoming counts and sorted lists derived from it.
#include "universe/warpfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "test_util.h"

namespace warpnav {
namespace {

std::vector<int> warpsof(const SectorTable& t, int sector) {
  const _warp* w = getsector(t, sector);
  if (!w) return {-1};
  return std::vector<int>(w->warp.begin(), w->warp.begin() + countwarps(*w));
}

struct LineCase {
  const char* line;
  std::vector<int> warps;  // {-1}: unexplored
};

class WarpLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(WarpLineTest, ReadsOneLine) {
  // The line stands for sector 5 of a 10-sector universe (lines in file order, unsorted).
  std::string text =
      "1 0\n2 0\n3 0\n4 0\n" + std::string(GetParam().line) + "\n6 0\n7 0\n8 0\n9 0\n10 0\n";
  SectorTable t;
  LoadResult r = parsewarps(text, t, 10, "g.sct");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(warpsof(t, 5), GetParam().warps);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, WarpLineTest,
    ::testing::Values(LineCase{"5 9 3 1", {9, 3, 1}}, LineCase{"5 0", {-1}},
                      LineCase{"5 0 7", {-1}},          // only the first digit decides
                      LineCase{"5 7 0 2", {7, 2}},      // a 0 between warps is skipped
                      LineCase{"  5 7", {7}},           // leading blanks
                      LineCase{"x5 7", {7}},            // anything before the number
                      LineCase{"5   7  ,  8", {7, 8}},  // everything not 1-9 between
                      LineCase{"5 07 8", {-1}},         // the first digit 0 decides
                      LineCase{"5 1 2 3 4 6 7 8 9 10", {1, 2, 3, 4, 6, 7, 8}},  // first seven
                      LineCase{"5 1 2 3 4 6 7 8 99",
                               {1, 2, 3, 4, 6, 7, 8}},  // an 8th is never read
                      LineCase{"5x", {-1}},             // no blank: no warp data
                      LineCase{"5 x", {-1}},            // no digit after the blank
                      LineCase{"5 5 5", {5, 5}}));      // self and duplicate warps kept

TEST(WarpFileTest, ShortLinesAndBlankLinesAreSkipped) {
  SectorTable t;
  ASSERT_TRUE(parsewarps("\n\n1 2\na\n\n2 1\n3 0\n", t, 3, "g.sct").ok());
  EXPECT_EQ(warpsof(t, 1), std::vector<int>{2});
  EXPECT_EQ(warpsof(t, 2), std::vector<int>{1});
}

TEST(WarpFileTest, DosLineEndsAndCtrlZ) {
  SectorTable t;
  LoadResult r = parsewarps("1 2 3\r\n2 1\r\n3 0\r\n\x1a garbage after the end", t, 3, "g.sct");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(warpsof(t, 1), (std::vector<int>{2, 3}));
}

TEST(WarpFileTest, TextAfterTheLastSectorIsNeverRead) {
  SectorTable t;
  EXPECT_TRUE(parsewarps("1 2\n2 1\n7 nonsense 99999\nzzz\n", t, 2, "g.sct").ok());
}

TEST(WarpFileTest, LongLineGoesOnAsTheNextLine) {
  // 79 characters are one read; the rest of the line is counted as the next sector's line, so
  // the real line of sector 2 then stands where sector 3 is expected.
  std::string line = "1";
  for (int i = 0; i < 41; ++i) line += " 2";
  SectorTable t;
  LoadResult r = parsewarps(line + "\n2 1\n3 0\n", t, 3, "g.sct");
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.message,
            "WARNING: Sector 3 is out of place!\nWarp data file is corrupt.  Exiting.\n");
  EXPECT_EQ(warpsof(t, 1), (std::vector<int>{2, 2, 2, 2, 2, 2, 2}));
}

struct FailCase {
  const char* name;
  const char* text;
  int status;
  const char* message;
};

class WarpFailTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(WarpFailTest, FailsWithMessageAndStatus) {
  SectorTable t;
  LoadResult r = parsewarps(GetParam().text, t, 3, "game.sct");
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.message, GetParam().message);
  EXPECT_EQ(sectorcount(t), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WarpFailTest,
    ::testing::Values(
        FailCase{"FirstLineIsSector2", "2 1\n1 2\n3 0\n", 255,
                 "WARNING: Sector 1 is out of place!\nWarp data file is corrupt.  Exiting.\n"},
        FailCase{"MissingLine", "1 2\n3 0\n", 255,
                 "WARNING: Sector 2 is out of place!\nWarp data file is corrupt.  Exiting.\n"},
        FailCase{"NoDigitOnALine", "1 2\nabc\n3 0\n", 255,
                 "WARNING: Sector 2 is out of place!\nWarp data file is corrupt.  Exiting.\n"},
        FailCase{"EndsEarly", "1 2\n2 1\n", 255, "Error:  game.sct ends before sector 3.\n"},
        FailCase{"EmptyFile", "", 255, "Error:  game.sct ends before sector 1.\n"},
        FailCase{"WarpOutOfRange", "1 2\n2 4\n3 0\n", 255,
                 "WARNING: Sector 2 has a warp to 4, outside 1 to 3!\n"
                 "Warp data file is corrupt.  Exiting.\n"},
        FailCase{"HugeWarp", "1 2 99999999999999\n2 1\n3 0\n", 255,
                 "WARNING: Sector 1 has a warp to 999999999999, outside 1 to 3!\n"
                 "Warp data file is corrupt.  Exiting.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WarpFileTest, MissingFile) {
  SectorTable t;
  LoadResult r = readwarps("/nonexistent/dir/g.sct", t);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.message, "Error:  /nonexistent/dir/g.sct not found.\n");
}

TEST(WarpFileTest, SetupCountsIncomingAndSorts) {
  SectorTable t = test::makewarps(
      "1 9 3 1\n"
      "3 1\n"
      "4 9 3 7 6 5 2 1\n"  // seven warps, no 0 slot
      "9 0\n"
      "6 4\n",
      9);
  EXPECT_EQ(warpsof(t, 1), (std::vector<int>{1, 3, 9}));
  EXPECT_EQ(warpsof(t, 4), (std::vector<int>{1, 2, 3, 5, 6, 7, 9}));
  EXPECT_EQ(countwarps(*getsector(t, 4)), 7);
  EXPECT_EQ(countwarpsin(t, 1), 3);  // from 1 itself, 3 and 4
  EXPECT_EQ(countwarpsin(t, 3), 2);  // from 1 and 4
  EXPECT_EQ(countwarpsin(t, 4), 1);  // from 6
  EXPECT_EQ(countwarpsin(t, 6), 1);
  EXPECT_EQ(getsector(t, 9), nullptr);  // unexplored: counted nowhere
}

// The lists come out in the order qsort with fcmp gives, repeats and every length included.
TEST(WarpFileTest, ListsSortedAsQsortWithFcmpSortsThem) {
  std::mt19937 rng(5);
  std::string text;
  std::vector<std::vector<int16_t>> drawn;
  for (int s = 1; s <= 3000; ++s) {
    std::vector<int16_t> list(static_cast<size_t>(s % 8));
    for (auto& w : list) w = static_cast<int16_t>(std::uniform_int_distribution<int>(1, 9)(rng));
    text += std::to_string(s);
    for (int16_t w : list) text += " " + std::to_string(w);
    text += list.empty() ? " 0\n" : "\n";
    drawn.push_back(list);
  }
  SectorTable t = test::makewarps(text, 3000);
  for (int s = 1; s <= 3000; ++s) {
    std::vector<int16_t> want = drawn[static_cast<size_t>(s - 1)];
    if (!want.empty()) std::qsort(want.data(), want.size(), sizeof(int16_t), fcmp);
    std::vector<int> expected(want.begin(), want.end());
    EXPECT_EQ(warpsof(t, s), want.empty() ? std::vector<int>{-1} : expected) << "sector " << s;
  }
}

// Regression: a count past 32767 wrapped negative, which reads as an avoid mark none can clear.
TEST(WarpFileTest, IncomingCountStopsAtTheLargest16BitValue) {
  std::string text = "1 2\n2 1\n";
  for (int k = 3; k <= 4700; ++k) text += std::to_string(k) + " 1 1 1 1 1 1 1\n";
  SectorTable t = test::makewarps(text, 5000);
  EXPECT_EQ(countwarpsin(t, 1), 32767);
  EXPECT_EQ(avoided(t, 1), 0);
  addavoid(t, 1);
  EXPECT_EQ(avoided(t, 1), 1);
  resetavoid(t);
  EXPECT_EQ(avoided(t, 1), 0);
  EXPECT_EQ(countwarpsin(t, 2), 1);
}

TEST(WarpFileTest, LargerUniverseSize) {
  SectorTable t = test::makewarps("1 30000\n30000 1\n", 30000);
  EXPECT_EQ(sectorcount(t), 30000);
  EXPECT_EQ(warpsof(t, 30000), std::vector<int>{1});
}

}  // namespace
}  // namespace warpnav
