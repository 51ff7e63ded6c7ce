// Tests of the merge rules: newer records win, lists are replaced whole, plots only add, and
// what no record names stays as the files had it.
#include "merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_util.h"

namespace warpnav {
namespace {

// The list's count doubles as the write index, so warps stay in the caller's order. The index has
// no bound check, so a caller must pass no more warps than the fixed array holds.
LogEvent warpsevent(int sector, const std::vector<int>& warps) {
  LogEvent e;
  e.kind = LogKind::warps;
  e.sector = sector;
  for (int w : warps) e.warps.warp[static_cast<size_t>(e.warps.count++)] = static_cast<int16_t>(w);
  return e;
}

// Only the fuel quantity varies. The other five figures are fixed and differ from those the files
// give ports 4 and 8, so a record made here always counts as a change to those two.
LogEvent portevent(int sector, int16_t fuel) {
  LogEvent e;
  e.kind = LogKind::port;
  e.sector = sector;
  e.port = PortFigures{{fuel, 2, 3}, {100, 50, 7}};
  return e;
}

LogEvent plotevent(const std::vector<int16_t>& path) {
  LogEvent e;
  e.kind = LogKind::plot;
  e.path = path;
  return e;
}

// Copies just the first count entries, since the slots behind them are not part of the list. Order
// is kept, so comparisons against the result check order too.
std::vector<int> listof(const MergeState& m, int sector) {
  const WarpList& w = m.warps[static_cast<size_t>(sector)];
  return std::vector<int>(w.warp.begin(), w.warp.begin() + w.count);
}

// Sector 3 -> 1 2, sector 5 -> 6, sector 2 -> seven warps; ports in 4 and 8.
MergeState fromfiles(bool plots) {
  // Sector 2 gets seven warps so that its list is full and a plot step out of it finds no room.
  MergeState m = makemerge(20, plots);
  SectorTable table = test::makewarps("3 1 2\n5 6\n2 1 3 4 5 6 7 8\n", 20);
  PortTree ports = test::makeports("4 -1 2% 3 4% 5 6%\n8 10 10% 10 10% 10 10%\n", 20);
  takefiles(m, table, ports);
  return m;
}

TEST(MergeTest, NewerRecordsWinAndUntouchedSectorsStay) {
  MergeState m = fromfiles(false);
  applyevent(m, warpsevent(3, {7}));
  applyevent(m, warpsevent(3, {9, 8}));
  applyevent(m, warpsevent(10, {11}));
  applyevent(m, portevent(4, -50));
  applyevent(m, portevent(6, 1));
  applyevent(m, portevent(6, 2));
  EXPECT_EQ(listof(m, 3), (std::vector<int>{9, 8})) << "the last list, whole";
  EXPECT_EQ(listof(m, 5), (std::vector<int>{6}));
  EXPECT_EQ(listof(m, 10), (std::vector<int>{11}));
  EXPECT_EQ(m.ports[6].figures.quantity[0], 2);
  EXPECT_EQ(m.ports[4].figures.quantity[0], -50);
  EXPECT_TRUE(m.ports[8].has) << "no record is no removal";
  EXPECT_EQ(m.counts.warprecords, 3);
  EXPECT_EQ(m.counts.portrecords, 3);
  // The counts above tally records, while these figures compare the end state with the files.
  // Sector 3 had two records but is one changed sector, and port 6 had two but is one added port.
  const MergeFigures f = mergefigures(m);
  EXPECT_EQ(f.explored, 1);
  EXPECT_EQ(f.changed, 1);
  EXPECT_EQ(f.portsadded, 1);
  EXPECT_EQ(f.portschanged, 1);
}

TEST(MergeTest, RecordsThatRepeatTheFilesChangeNothing) {
  MergeState m = fromfiles(false);
  applyevent(m, warpsevent(3, {2, 1}));  // the same warps in another order
  LogEvent same = portevent(8, 10);
  // All six figures are set again because portevent's fixed ones differ from the file's 10 10% for
  // port 8.
  same.port = PortFigures{{10, 10, 10}, {10, 10, 10}};
  applyevent(m, same);
  const MergeFigures f = mergefigures(m);
  EXPECT_EQ(f.changed, 0);
  EXPECT_EQ(f.portschanged, 0);
  EXPECT_EQ(f.explored, 0);
}

TEST(MergeTest, PlotsAddTheMissingStepsOnlyWhenAsked) {
  for (bool plots : {false, true}) {
    SCOPED_TRACE(plots);
    MergeState m = fromfiles(plots);
    // 1 -> 9 joins an unexplored list, 9 -> 3 starts one, 3 -> 2 is known, 2 -> 10 finds it full.
    applyevent(m, plotevent({1, 9, 3, 2, 10}));
    // The plot is counted whether or not its steps are added.
    EXPECT_EQ(m.counts.plots, 1);
    const MergeFigures f = mergefigures(m);
    if (!plots) {
      EXPECT_EQ(listof(m, 3), (std::vector<int>{1, 2}));
      EXPECT_TRUE(listof(m, 1).empty());
      EXPECT_EQ(f.explored, 0);
      EXPECT_EQ(f.plotonly, 2) << "sectors 1 and 9 are known from the plot alone";
      continue;
    }
    EXPECT_EQ(listof(m, 1), (std::vector<int>{9}));
    EXPECT_EQ(listof(m, 9), (std::vector<int>{3}));
    EXPECT_EQ(listof(m, 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(listof(m, 2).size(), 7u);
    // Of the four steps, 1 -> 9 and 9 -> 3 are added. The known 3 -> 2 counts as neither added nor
    // full, and 2 -> 10 is the one that found no room.
    EXPECT_EQ(m.counts.plotwarps, 2);
    EXPECT_EQ(m.counts.plotfull, 1);
    EXPECT_EQ(f.plotonly, 2);
    EXPECT_EQ(f.explored, 2);
  }
}

TEST(MergeTest, PlotsAndRecordsInLogOrder) {
  MergeState m = fromfiles(true);
  applyevent(m, plotevent({5, 12}));
  EXPECT_EQ(listof(m, 5), (std::vector<int>{6, 12})) << "a union with the explored list";
  applyevent(m, warpsevent(5, {7}));
  EXPECT_EQ(listof(m, 5), (std::vector<int>{7})) << "a later record replaces it whole";
  // The warp to 15 goes when the record for 14 replaces the list, while the warp to 16, plotted
  // after that record, joins it.
  applyevent(m, plotevent({14, 15}));
  applyevent(m, warpsevent(14, {13}));
  applyevent(m, plotevent({14, 16}));
  EXPECT_EQ(listof(m, 14), (std::vector<int>{13, 16}));
  EXPECT_EQ(mergefigures(m).plotonly, 0) << "14 has an explored record now";
  applyevent(m, plotevent({17, 18}));
  applyevent(m, plotevent({17, 19}));
  EXPECT_EQ(listof(m, 17), (std::vector<int>{18, 19}));
  // Two plots leave 17 but it is one sector. Sectors 18 and 19 are only reached, with no step out
  // of them, and do not count.
  EXPECT_EQ(mergefigures(m).plotonly, 1);
}

TEST(MergeTest, PortsNamedWithoutFigures) {
  MergeState m = fromfiles(false);
  // Port 4 has figures from the files and port 6 gets them from the later record, so neither
  // counts. Sector 7 is named twice and must count once.
  for (int s : {4, 6, 7, 7}) {
    LogEvent e;
    e.kind = LogKind::portseen;
    e.sector = s;
    applyevent(m, e);
  }
  applyevent(m, portevent(6, 1));
  EXPECT_EQ(mergefigures(m).portseen, 1) << "only sector 7 lacks figures";
}

TEST(MergeTest, WhatTheFilesHoldBeyondTheUniverse) {
  // The table is read with a limit of 30 so that it can hold sectors past the 20 asked about
  // below. The limit itself is still inside: 25 against 25 gives 0.
  SectorTable table = test::makewarps("3 1 2\n25 6\n", 30);
  EXPECT_EQ(beyondwarps(table, 20), 25);
  EXPECT_EQ(beyondwarps(table, 25), 0);
  // Here the sector with the list is within bounds and only a warp's destination, 22, lies beyond.
  table = test::makewarps("3 1 22\n", 30);
  EXPECT_EQ(beyondwarps(table, 20), 22);
  PortTree ports = test::makeports("4 1 1% 1 1% 1 1%\n27 1 1% 1 1% 1 1%\n23 1 1% 1 1% 1 1%\n", 30);
  // Sector 27 comes first in the text, yet 23 is the answer: the lowest sector beyond the limit,
  // not the first one read.
  EXPECT_EQ(beyondports(ports, 20), 23);
  EXPECT_EQ(beyondports(ports, 27), 0);
}

}  // namespace
}  // namespace warpnav
