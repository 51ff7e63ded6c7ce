// The map's layout: the walk's link list, the cells the sectors take, seek's candidates, the
// generator behind its random cells, and what happens when no cell is free.
#include "map/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "map/map_fixtures.h"
#include "map/random.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::Lcg;

using CellAt = std::pair<int, int>;

CellAt cellof(int sector) {
  const _pair& p = onscreen[static_cast<size_t>(sector)];
  return p.visible ? CellAt{p.row, p.col} : CellAt{0, 0};
}

int placedcount() {
  int n = 0;
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridCols; ++c) n += grid[r][c].sectornum != 0;
  return n;
}

// Every visible sector's cell holds it, and every taken cell is the cell of its sector.
void expectconsistent() {
  int visible = 0;
  for (size_t s = 0; s < onscreen.size(); ++s) {
    if (!onscreen[s].visible) continue;
    ++visible;
    ASSERT_EQ(grid[onscreen[s].row][onscreen[s].col].sectornum, static_cast<int>(s));
  }
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridCols; ++c)
      if (int s = grid[r][c].sectornum) {
        ASSERT_EQ(cellof(s), (CellAt{r, c})) << s;
      }
  EXPECT_EQ(visible, placedcount());
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &test::scripted("");
    resetmaprandom();
    initscreen();
    initsectortoscreen();
  }
  void TearDown() override { setbackend(nullptr); }
  const std::string& reports() const { return backend_->reports; }
  HeadlessBackend* backend_ = nullptr;
};

TEST_F(LayoutTest, SixTargetsAtDistanceOneTakeTheCellsRoundTheStartInSlotOrder) {
  SectorTable warps = test::makewarps("100 101 102 103 104 105 106\n");
  layout(warps, *getsector(warps, 100), 1);
  EXPECT_EQ(cellof(100), (CellAt{8, 6}));
  const std::vector<CellAt> want = {{8, 5}, {8, 7}, {7, 6}, {9, 6}, {7, 5}, {9, 7}};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(cellof(101 + k), want[k]) << "sector " << 101 + k;
  EXPECT_EQ(placedcount(), 7);
  EXPECT_EQ(reports(), "");
  expectconsistent();
}

// A warps to B and C, B to A and C, C to A; distance 2.
TEST_F(LayoutTest, TheWalkListsEveryLinkAndATargetAlreadyPlacedStaysWhereItIs) {
  SectorTable warps = test::makewarps("1 2 3\n2 1 3\n3 1\n");
  SectorList links;
  placesectors(warps, *getsector(warps, 1), 0, 2, links);
  EXPECT_EQ(std::vector<_list>(links.entries.begin(), links.entries.end()),
            (std::vector<_list>{{1, 2, 0}, {1, 3, 0}, {2, 3, 1}}));
  EXPECT_TRUE(avoided(warps, 1));
  EXPECT_TRUE(avoided(warps, 2));
  EXPECT_FALSE(avoided(warps, 3));  // entered at the limit: it examined nothing
  freelist(links);

  resetavoid(warps);
  layout(warps, *getsector(warps, 1), 2);
  EXPECT_EQ(cellof(1), (CellAt{8, 6}));
  EXPECT_EQ(cellof(2), (CellAt{8, 5}));
  EXPECT_EQ(cellof(3), (CellAt{8, 7}));
  // (B, C, 1) found the free cell above B and placed nothing there.
  EXPECT_EQ(baserow, 8);
  EXPECT_EQ(basecol, 4);
  EXPECT_EQ(grid[8][4].sectornum, 0);
  EXPECT_EQ(placedcount(), 3);
}

TEST_F(LayoutTest, DistanceZeroOrLessPlacesTheStartAlone) {
  SectorTable warps = test::makewarps("1 2 3\n2 1\n");
  for (int dist : {0, -4}) {
    layout(warps, *getsector(warps, 1), dist);
    EXPECT_EQ(placedcount(), 1);
    EXPECT_EQ(cellof(1), (CellAt{8, 6}));
    EXPECT_FALSE(avoided(warps, 1));
  }
}

struct Step {
  int d, row, col, wantrow, wantcol;
};

TEST(GodirectionTest, EachDirectionMovesOnlyTheNumbersThatStayOnTheGrid) {
  const Step steps[] = {
      {0, 8, 6, 8, 5},     {1, 8, 6, 8, 7},     {2, 8, 6, 7, 6},   {3, 8, 6, 9, 6},
      {4, 8, 6, 7, 5},     {5, 8, 6, 9, 7},     {6, 8, 6, 9, 5},   {7, 8, 6, 7, 7},
      {4, 1, 1, 1, 1},     {6, 1, 1, 2, 1},     {7, 1, 1, 1, 2},   {0, 1, 1, 1, 1},
      {2, 1, 5, 1, 5},     {5, 17, 12, 17, 12}, {3, 17, 4, 17, 4}, {6, 17, 1, 17, 1},
      {7, 17, 12, 16, 12}, {1, 3, 12, 3, 12},   {5, 17, 6, 17, 7}, {-3, 8, 6, 9, 6},
      {11, 8, 6, 9, 6},    {8, 8, 6, 8, 5},     {-13, 8, 6, 9, 7},
  };
  for (const Step& s : steps) {
    int16_t row = static_cast<int16_t>(s.row), col = static_cast<int16_t>(s.col);
    godirection(s.d, row, col);
    EXPECT_EQ((CellAt{row, col}), (CellAt{s.wantrow, s.wantcol}))
        << "direction " << s.d << " from (" << s.row << ", " << s.col << ")";
  }
}

TEST_F(LayoutTest, ASecondMapStartsWithEverySectorOffTheGrid) {
  SectorTable warps = test::makewarps("100 101 102 103 104 105 106\n200 201\n");
  layout(warps, *getsector(warps, 100), 1);
  const CellAt was = cellof(104);
  resetavoid(warps);
  layout(warps, *getsector(warps, 200), 1);
  for (int s = 100; s <= 106; ++s) EXPECT_EQ(onscreen[s].visible, 0) << s;
  EXPECT_EQ(placedcount(), 2);
  EXPECT_EQ(cellof(200), (CellAt{8, 6}));
  EXPECT_EQ(cellof(201), (CellAt{8, 5}));
  // Clearing the table leaves the old cells in the entries.
  EXPECT_EQ((CellAt{onscreen[104].row, onscreen[104].col}), was);
}

TEST_F(LayoutTest, ABiggerUniverseHasAPlacementForEverySector) {
  SectorTable warps = test::makewarps("4500 4999 5000\n", 5000);
  layout(warps, *getsector(warps, 4500), 1);
  ASSERT_GE(onscreen.size(), 5001u);
  EXPECT_EQ(cellof(4999), (CellAt{8, 5}));
  EXPECT_EQ(cellof(5000), (CellAt{8, 7}));
}

// Fills every cell but `free` with sectors 1001 upwards.
void fillgrid(const std::vector<CellAt>& free = {}) {
  int s = 1001;
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridCols; ++c)
      if (std::find(free.begin(), free.end(), CellAt{r, c}) == free.end()) tag(s++, r, c);
}

TEST_F(LayoutTest, SeekTriesOneStepBeforeTwoAndDrawsNoRandomNumberWhenANeighbourIsFree) {
  initsectortoscreen(2000);
  fillgrid({{8, 4}, {7, 7}});
  const int home = grid[8][6].sectornum;
  int16_t r = 0, c = 0;
  seek(r, c, home);
  EXPECT_EQ((CellAt{r, c}), (CellAt{7, 7}));  // one step down-left, before two steps up
  EXPECT_EQ(maprandom(), Lcg{}.next());
}

TEST_F(LayoutTest, SeekFallsBackOnRandomCellsRowThenColumn) {
  initsectortoscreen(2000);
  fillgrid({{3, 2}});
  const int home = grid[16][11].sectornum;  // (3, 2) is far beyond three steps
  Lcg lcg;
  CellAt want{0, 0};
  for (int i = 0; i < 100; ++i) {
    const int row = 17 * lcg.next() / 32768 + 1;
    const int col = 12 * lcg.next() / 32768 + 1;
    want = {row, col};
    if (want == CellAt{3, 2}) break;
  }
  int16_t r = 0, c = 0;
  seek(r, c, home);
  EXPECT_EQ((CellAt{r, c}), want);
  EXPECT_EQ(maprandom(), lcg.next());
}

TEST_F(LayoutTest, OnAFullGridSeekEndsOnTheHundredthRandomCellAndFindhomeSaysSo) {
  initsectortoscreen(2000);
  fillgrid();
  Lcg lcg;
  for (int i = 0; i < 198; ++i) lcg.next();
  const int row = 17 * lcg.next() / 32768 + 1;
  const int col = 12 * lcg.next() / 32768 + 1;
  findhome(grid[8][6].sectornum, 7);
  EXPECT_EQ((CellAt{baserow, basecol}), (CellAt{row, col}));
  EXPECT_EQ(reports(), "FIND:  Seek failed!\n");
  EXPECT_EQ(onscreen[7].visible, 0);
  EXPECT_EQ(maprandom(), lcg.next());  // exactly 200 numbers were drawn
}

TEST_F(LayoutTest, AChildOfASectorWithoutACellIsNotPlacedFromIt) {
  findhome(1, 1);
  findhome(5, 6);  // 5 has no cell on this map
  EXPECT_EQ(onscreen[6].visible, 0);
  EXPECT_EQ(placedcount(), 1);
  EXPECT_EQ((CellAt{baserow, basecol}), (CellAt{8, 6}));
  EXPECT_EQ(reports(), "");
  EXPECT_EQ(maprandom(), Lcg{}.next());  // no cell was looked for
}

// Every sector k warps back to k / 2 and on to 2k and 2k + 1: within 12 warps of sector 1 lie
// all thousand sectors, far more than there are cells.
TEST_F(LayoutTest, ADenseUniverseFillsTheGridAndReportsEverySeekThatFails) {
  std::string text;
  for (int k = 1; k <= 1000; ++k) {
    text += std::to_string(k);
    for (int w : {k / 2, 2 * k, 2 * k + 1})
      if (w >= 1 && w <= 1000) text += " " + std::to_string(w);
    text += "\n";
  }
  SectorTable warps = test::makewarps(text);
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, 1), 12);
  expectconsistent();
  // Random cells fill nearly every cell before seeks begin to fail.
  EXPECT_GE(placedcount(), 190);
  const size_t failures = occurrences(reports(), "FIND:  Seek failed!\n");
  EXPECT_GT(failures, 0u);
  EXPECT_EQ(reports().size(), failures * std::string("FIND:  Seek failed!\n").size());
  // The sectors left off: each once, none of them on the map, no more than the failures.
  ASSERT_FALSE(unplaced.empty());
  EXPECT_LE(unplaced.size(), failures);
  std::vector<int16_t> sorted = unplaced;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (int16_t s : unplaced) EXPECT_EQ(onscreen[static_cast<size_t>(s)].visible, 0) << s;
}

TEST_F(LayoutTest, AThirtyThousandSectorChainIsWalkedWithoutDeepRecursion) {
  std::string text;
  for (int k = 1; k < 30000; ++k) text += std::to_string(k) + " " + std::to_string(k + 1) + "\n";
  SectorTable warps = test::makewarps(text, 30000);
  SectorList links;
  placesectors(warps, *getsector(warps, 1), 0, 30000, links);
  ASSERT_EQ(size(links), 29999u);
  int k = 1;
  for (const _list& e : links.entries) {
    ASSERT_EQ(e, (_list{static_cast<int16_t>(k), static_cast<int16_t>(k + 1),
                        static_cast<int16_t>(k - 1)}));
    ++k;
  }
  freelist(links);

  resetavoid(warps);
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, 1), 30000);
  expectconsistent();
  // The chain is placed from its start until one sector finds no cell; every sector after it
  // hangs from one without a cell, so is not placed and not reported.
  EXPECT_EQ(reports(), "FIND:  Seek failed!\n");
  const int placed = placedcount();
  EXPECT_GT(placed, 150);
  for (int s = 1; s <= placed; ++s) ASSERT_EQ(onscreen[s].visible, 1) << s;
  for (int s = placed + 1; s <= 30000; ++s) ASSERT_EQ(onscreen[s].visible, 0) << s;
  // Only the one that failed counts as not placed: the rest were never tried.
  EXPECT_EQ(unplaced, (std::vector<int16_t>{static_cast<int16_t>(placed + 1)}));
}

}  // namespace
}  // namespace warpnav
