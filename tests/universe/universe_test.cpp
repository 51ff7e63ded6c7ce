// Lookups over the sector table and port tree, and the avoid marks.
#include "universe/universe.h"

#include <gtest/gtest.h>

#include "test_util.h"
#include "universe/load.h"

namespace warpnav {
namespace {

// Checks the sector table queries, avoid marks, port lookup and cleanup on small hand-written
// universes. Each fixture test builds its own ten-sector table, so marks set in one test don't
// reach the next. An avoid mark shares storage with the incoming warp count, which turns negative
// while the sector is marked.
class UniverseTest : public ::testing::Test {
 protected:
  // 1 -> 2 3 4; 2 -> 1; 3 -> 1 2; 4 -> 1 2 3 5 6 7 8; 5 unexplored; 9 explored, nothing leads in.
  SectorTable t = test::makewarps("1 2 3 4\n2 1\n3 1 2\n4 1 2 3 5 6 7 8\n9 1\n", 10);
};

TEST_F(UniverseTest, GetsectorRangeAndExplored) {
  // 0, -5, 11 and 1001 lie outside 1 to 10; 5 and 6 are in range but unexplored.
  for (int s : {0, -5, 11, 1001, 5, 6}) EXPECT_EQ(getsector(t, s), nullptr) << s;
  ASSERT_NE(getsector(t, 4), nullptr);
  EXPECT_EQ(getsector(t, 4)->sector, 4);
}

TEST_F(UniverseTest, CountsAndLink) {
  EXPECT_EQ(countwarps(*getsector(t, 4)), 7);
  EXPECT_EQ(countwarps(*getsector(t, 2)), 1);
  // Sectors 2, 3, 4 and 9 each lead to 1.
  EXPECT_EQ(countwarpsin(t, 1), 4);
  EXPECT_EQ(link(5, 123, t), 1);  // unexplored: always
  EXPECT_EQ(link(3, 2, t), 1);
  EXPECT_EQ(link(2, 3, t), 0);
  EXPECT_EQ(link(4, 8, t), 1);  // the seventh slot is searched
}

TEST_F(UniverseTest, AvoidMarks) {
  addavoid(t, 1);
  // A second mark must leave the count at -4, not flip it back to 4.
  addavoid(t, 1);
  EXPECT_EQ(avoided(t, 1), 1);
  EXPECT_EQ(countwarpsin(t, 1), -4);
  // Negating 0 gives 0, so a mark here could not be told from none.
  addavoid(t, 9);  // incoming 0: cannot be marked
  EXPECT_EQ(avoided(t, 9), 0);
  addavoid(t, 5);  // unexplored: ignored
  EXPECT_EQ(avoided(t, 5), 0);
  remavoid(t, 3);  // unmarked: unchanged
  EXPECT_EQ(countwarpsin(t, 3), 2);
  remavoid(t, 1);  // clears a mark
  EXPECT_EQ(avoided(t, 1), 0);
  EXPECT_EQ(countwarpsin(t, 1), 4);
  addavoid(t, 1);
  addavoid(t, 2);
  resetavoid(t);
  for (int s = 1; s <= 10; ++s) EXPECT_EQ(avoided(t, s), 0) << s;
  EXPECT_EQ(countwarpsin(t, 1), 4);
  EXPECT_EQ(countwarpsin(t, 2), 3);
}

// The warps read backwards are made once per loaded universe and shared by every search of it;
// a load into the universe makes them again from the new warps.
TEST(ReverseWarpsTest, MadeOncePerUniverseAndAgainAfterALoad) {
  test::TempDir dir;
  dir.write("g.sct", "1 2 3\n2 3\n3 1 2\n4 3\n");
  dir.write("g.prt", "1 0\n");
  Universe u;
  ASSERT_TRUE(loaduniverse(gamefiles(dir.file("g")), u, 4).ok());
  const ReverseWarps& first = reversewarps(u);
  EXPECT_EQ(&reversewarps(u), &first) << "made again";
  // Sector 3 is named by 1, 2 and 4; sector 1 by 3 alone; nothing names 4.
  EXPECT_EQ(first.start, (std::vector<int>{0, 0, 1, 3, 6, 6}));
  EXPECT_EQ(first.from, (std::vector<int16_t>{3, 1, 3, 1, 2, 4}));
  const ReverseWarps plain = reversewarps(u.warps);
  EXPECT_EQ(plain.start, first.start);
  EXPECT_EQ(plain.from, first.from);

  dir.write("g.sct", "1 4\n2 0\n3 0\n4 1\n");
  ASSERT_TRUE(loaduniverse(gamefiles(dir.file("g")), u, 4).ok());
  const ReverseWarps& again = reversewarps(u);
  EXPECT_EQ(again.start, (std::vector<int>{0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(again.from, (std::vector<int16_t>{4, 1}));
}

TEST(PortLookupTest, EmptyTreeAndMissingSectors) {
  PortTree empty;
  EXPECT_EQ(getport(empty.root, 5), nullptr);
  PortTree p = test::makeports("3 -1 1% 2 2% 3 3%\n8 1 1% 2 2% 3 3%\n", 10);
  EXPECT_EQ(getport(p.root, 0), nullptr);
  // 4 falls between the stored sectors 3 and 8.
  EXPECT_EQ(getport(p.root, 4), nullptr);
  ASSERT_NE(getport(p.root, 8), nullptr);
  EXPECT_EQ(getport(p.root, 3)->fuelore, -1);
}

TEST(CleanupTest, ReleasesWhatExists) {
  Universe u;
  u.warps = test::makewarps("1 2\n2 1\n", 5);
  // The port tree was never filled, so cleanup must accept an empty one.
  cleanup(u.warps, u.ports);
  EXPECT_EQ(getsector(u.warps, 1), nullptr);
  EXPECT_EQ(u.ports.root, nullptr);
  // Loading into the same Universe again shows that cleanup leaves it reusable.
  u.warps = test::makewarps("1 2\n2 1\n", 5);
  u.ports = test::makeports("2 -1 1% 2 2% 3 3%\n4 1 1% 2 2% 3 3%\n5 1 1% 2 2% 3 3%\n", 5);
  ASSERT_NE(getport(u.ports.root, 4), nullptr);
  cleanup(u.warps, u.ports);
  EXPECT_EQ(getsector(u.warps, 2), nullptr);
  EXPECT_EQ(u.ports.root, nullptr);
  EXPECT_TRUE(u.ports.records.empty());
}

}  // namespace
}  // namespace warpnav
