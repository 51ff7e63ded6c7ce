// Tests of command 10: groups of equipment-buying ports grown over the warps, and their paging.
#include "reports/clusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "shell/commands.h"
#include "test_util.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

using test::makeports;
using test::makewarps;
using test::row;
using test::scripted;

// Checks how groups of equipment-buying ports are grown over the warps and how they are listed and
// paged, from the single port test and one growth up to the whole program. Universes are built
// from lines of text, and the listing is read back from a scripted screen. The avoid marks in the
// sector table are shared state: a growth reads them to skip sectors and sets them as it goes on,
// so a test that reuses a table clears them first. A recursive growth serves as the reference for
// the one under test.
constexpr const char* kHeading = "***  Port groups that buy equipment  ***";

// Three amounts with percentages follow the sector. The sign of the third, equipment, is what
// porttest goes by: negative passes. seller() has the opposite signs.
std::string buyer(int sector) {
  return std::to_string(sector) + " 100 50% 100 50% -100 50%";
}
std::string seller(int sector) {
  return std::to_string(sector) + " -100 50% -100 50% 100 50%";
}

// Keeps the list's order, since the tests compare the order of discovery as well as the members.
std::vector<int> members(const SectorList& l) {
  std::vector<int> out;
  for (const _list& e : l.entries) out.push_back(e.from);
  return out;
}

// The growth written as one call per member, for comparison with the stack-driven one.
void literalfillout(SectorTable& warp, const _port* port, SectorTest test, SectorList& list,
                    int c) {
  // c counts from zero, so it stands for sector c + 1; this is why the calls pass t - 1.
  const _warp* r = getsector(warp, c + 1);
  if (!r) return;
  for (int i = 0; i < kMaxWarps && r->warp[static_cast<size_t>(i)] != 0; ++i) {
    const int t = r->warp[static_cast<size_t>(i)];
    // A neighbour joins only if its port passes, it has an entry of its own in the table and it is
    // not marked.
    if (test(t, port) && getsector(warp, t) && !avoided(warp, t)) {
      // Marks the sector being left, not the one found. In the chain 5, 9, 14 this marks 5 and 9
      // but never 14, which can therefore turn up again in a later group. It must come before the
      // recursive call, or a warp back would be followed again without end.
      addavoid(warp, r->sector);
      addtolist(list, static_cast<int16_t>(t), 0, 0);
      // Goes all the way down from this neighbour before trying the next warp, so the members come
      // depth first.
      literalfillout(warp, port, test, list, t - 1);
    }
  }
}

struct GroupCase {
  const char* name;
  const char* warps;
  std::vector<std::string> ports;
  std::vector<std::string> groups;
  // GoogleTest calls this to show a case by its name in messages.
  friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

class GroupTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupTable, ListsTheGroups) {
  const GroupCase& c = GetParam();
  std::string ports;
  for (const auto& p : c.ports) ports += p + "\n";
  SectorTable w = makewarps(c.warps);
  PortTree p = makeports(ports);
  auto& screen = scripted("");
  find_clusters(w, p.root, porttest);
  std::vector<std::string> expected{kHeading};
  expected.insert(expected.end(), c.groups.begin(), c.groups.end());
  // The heading is printed even when there are no groups, with this line below it.
  if (c.groups.empty()) expected.push_back("No ports to rob.");
  EXPECT_EQ(test::windowrows(), expected);
  // No page was recorded, so these short listings never paused.
  EXPECT_TRUE(screen.pages.empty());
}

// A warps line is a sector and then its targets. In BuyerInUnexploredSector, 9 buys but has no
// line of its own, so 5 is left alone, and a start without a further member is no group. In
// Branches, 5 leads to 9 and 14, but 9 is followed to 20 first, giving 5 9 20 14. TwoGroupsInOrder
// names 30 first in its warps and still expects the group of 5 first, since starts are tried in
// ascending order.
INSTANTIATE_TEST_SUITE_P(
    ClustersTest, GroupTable,
    ::testing::Values(
        GroupCase{"NoBuyers", "5 9\n9 5\n", {seller(5), seller(9)}, {}},
        GroupCase{"Pair", "5 9\n9 5\n", {buyer(5), buyer(9)}, {"(5 9)"}},
        GroupCase{"Chain", "5 9\n9 5 14\n14 9\n", {buyer(5), buyer(9), buyer(14)}, {"(5 9 14)"}},
        // 14 is found from 9 and again from 5: listed once, at its first place.
        GroupCase{"FoundTwiceListedOnce",
                  "5 9 14\n9 5 14\n14 5 9\n",
                  {buyer(5), buyer(9), buyer(14)},
                  {"(5 9 14)"}},
        // 14 ends the chain unmarked, so 20's warp to it makes a second group.
        GroupCase{"UnmarkedMemberListedAgain",
                  "5 9\n9 5 14\n14 9\n20 14\n",
                  {buyer(5), buyer(9), buyer(14), buyer(20)},
                  {"(5 9 14)", "(20 14)"}},
        GroupCase{"BuyerInUnexploredSector", "5 9\n", {buyer(5), buyer(9)}, {}},
        GroupCase{"LoneBuyer", "5 9 10\n9 5\n10 5\n", {buyer(5), seller(9)}, {}},
        GroupCase{"OneWayIntoBuyer", "5 9\n9 12\n12 9\n", {buyer(5), buyer(9)}, {"(5 9)"}},
        GroupCase{"SellerBreaksTheChain",
                  "5 9\n9 5 14\n14 9 20\n20 14\n",
                  {buyer(5), seller(9), buyer(14), buyer(20)},
                  {"(14 20)"}},
        GroupCase{"TwoGroupsInOrder",
                  "30 31\n31 30\n5 9\n9 5\n",
                  {buyer(5), buyer(9), buyer(30), buyer(31)},
                  {"(5 9)", "(30 31)"}},
        GroupCase{"Branches",
                  "5 9 14\n9 5 20\n14 5\n20 9\n",
                  {buyer(5), buyer(9), buyer(14), buyer(20)},
                  {"(5 9 20 14)"}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

TEST(ClustersTest, FindPortGroupsGivesEachGroupStartFirst) {
  using Groups = std::vector<PortGroup>;
  // 5-9-14 both ways, 20 leading one way to 14; 30-31 and 31-32 both ways, with 32 a seller.
  SectorTable w = makewarps("5 9\n9 5 14\n14 9\n20 14\n30 31\n31 30 32\n32 31\n");
  PortTree p = makeports(buyer(5) + "\n" + buyer(9) + "\n" + buyer(14) + "\n" + buyer(20) + "\n" +
                         buyer(30) + "\n" + buyer(31) + "\n" + seller(32) + "\n");
  // 14 is in two groups because nothing followed it in the first and it stayed unmarked. It starts
  // none itself: its only warp leads to 9, which is marked by then.
  EXPECT_EQ(findportgroups(w, p.root, porttest), (Groups{{5, 9, 14}, {20, 14}, {30, 31}}));
  // The growth's marks stay for the command loop to clear: every sector gone on from, but 20,
  // which no warp leads to, cannot take one.
  for (int s : {5, 9, 30}) EXPECT_TRUE(avoided(w, s)) << s;
  // 14 and 31 ended their growths, and 32 is a seller that was never a member.
  for (int s : {14, 20, 31, 32}) EXPECT_FALSE(avoided(w, s)) << s;

  // Old marks alone could keep 5 from starting a group, so they are cleared to let the empty
  // answer rest on the ports.
  resetavoid(w);
  PortTree none = makeports(seller(5) + "\n" + seller(9) + "\n");
  EXPECT_EQ(findportgroups(w, none.root, porttest), Groups{});
}

TEST(ClustersTest, PorttestPassesBuyersOfEquipmentOnly) {
  PortTree p = makeports(buyer(5) + "\n" + seller(6) + "\n7 -1 1% -1 1% -1 1%\n");
  EXPECT_EQ(porttest(5, p.root), 1);
  EXPECT_EQ(porttest(6, p.root), 0);
  EXPECT_EQ(porttest(7, p.root), 1);
  // Sector 8 has no port. Zero, negative numbers and an empty tree must also give 0.
  EXPECT_EQ(porttest(8, p.root), 0);
  EXPECT_EQ(porttest(0, p.root), 0);
  EXPECT_EQ(porttest(-3, p.root), 0);
  PortTree none;
  EXPECT_EQ(porttest(5, none.root), 0);
}

TEST(ClustersTest, FilloutMarksOnlySectorsGoneOnFrom) {
  SectorTable w = makewarps("5 9\n9 5 14\n14 9\n20 14\n");
  PortTree p = makeports(buyer(5) + "\n" + buyer(9) + "\n" + buyer(14) + "\n" + buyer(20));
  SectorList l;
  // The 4 stands for sector 5. The start is marked but not put in the list, so only 9 and 14 are
  // expected.
  fillout(w, p.root, porttest, l, 4);
  EXPECT_EQ(members(l), (std::vector<int>{9, 14}));
  EXPECT_TRUE(avoided(w, 5));
  EXPECT_TRUE(avoided(w, 9));
  EXPECT_FALSE(avoided(w, 14));
  // Emptied so that the last check sees only what the next three calls add.
  freelist(l);
  fillout(w, p.root, porttest, l, 99);  // an unexplored sector adds nothing
  fillout(w, p.root, porttest, l, -7);  // nor one outside the table
  fillout(w, p.root, porttest, l, 5000);
  EXPECT_TRUE(empty(l));
}

TEST(ClustersTest, DisplayClusterPrintsAGroupAndCountsIt) {
  scripted("");
  outputwindow();
  Pager n{13, 4};
  display_cluster(PortGroup{12, 34, 56}, n);
  // The count rises by one for a group, however many members it has.
  EXPECT_EQ(n.count, 5);
  display_cluster(PortGroup{7, 3}, n);
  EXPECT_EQ(n.count, 6);
  EXPECT_EQ(test::windowrows(), (std::vector<std::string>{"(12 34 56)", "(7 3)"}));
}

// Pairs 2k-1 <-> 2k for k = 1..count, all buying equipment: `count` groups.
Session pairs(int count) {
  Session s;
  std::string warps, ports;
  // For k = 2 the sectors are 3 and 4. No warp joins two pairs, so groups cannot merge.
  for (int k = 1; k <= count; ++k) {
    warps += std::to_string(2 * k - 1) + " " + std::to_string(2 * k) + "\n";
    warps += std::to_string(2 * k) + " " + std::to_string(2 * k - 1) + "\n";
    ports += buyer(2 * k - 1) + "\n" + buyer(2 * k) + "\n";
  }
  s.universe.warps = makewarps(warps);
  s.universe.ports = makeports(ports);
  return s;
}

std::string pair(int k) {
  return "(" + std::to_string(2 * k - 1) + " " + std::to_string(2 * k) + ")";
}

TEST(ClustersTest, PausesAfterEveryThirteenthGroup) {
  Session s = pairs(27);
  // One key for each expected pause, after groups 13 and 26.
  auto& screen = scripted("  ");
  find_clusters(s.universe.warps, s.universe.ports.root, porttest);
  ASSERT_EQ(screen.pages.size(), 2u);
  // Thirteen groups below the heading fill the window, which scrolls the heading away.
  std::string first;
  for (int k = 1; k <= 13; ++k) first += pair(k) + (k < 13 ? "\n" : "");
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 24), first);
  std::string second;
  for (int k = 14; k <= 26; ++k) second += pair(k) + (k < 26 ? "\n" : "");
  EXPECT_EQ(test::pagerows(screen.pages[1], 12, 24), second);
  // The window starts afresh after a pause and the heading is not repeated, so group 27 stands
  // alone.
  EXPECT_EQ(test::windowrows(), (std::vector<std::string>{pair(27)}));
}

TEST(ClustersTest, ThirteenGroupsThenTheLoopsOwnPause) {
  Session s = pairs(13);
  // The first key answers the pause inside the listing after group 13, the second the command
  // loop's own, which finds the window already blank.
  auto& screen = scripted("  ");
  EXPECT_EQ(process(10, s), 1);
  ASSERT_EQ(screen.pages.size(), 2u);
  EXPECT_EQ(test::pagerows(screen.pages[0], 24, 24), pair(13));
  EXPECT_EQ(test::pagerows(screen.pages[1], 12, 25), "\n\n\n\n\n\n\n\n\n\n\n\n\n");
  // Through process() the marks are gone at the end, unlike after a direct call of findportgroups.
  for (int x = 1; x <= 26; ++x) ASSERT_FALSE(avoided(s.universe.warps, x)) << x;
}

TEST(ClustersTest, TwelveGroupsNoPauseInside) {
  Session s = pairs(12);
  auto& screen = scripted("");
  find_clusters(s.universe.warps, s.universe.ports.root, porttest);
  EXPECT_TRUE(screen.pages.empty());
  // The heading and twelve groups.
  EXPECT_EQ(test::windowrows().size(), 13u);
}

// 1 <-> 2 <-> ... <-> n, every sector buying equipment: one group of the whole universe.
void wholechain(int n) {
  // The first and last sectors have a single neighbour and are written apart from the loop.
  std::string warps = "1 2\n", ports = buyer(1) + "\n";
  for (int s = 2; s < n; ++s) {
    warps += std::to_string(s) + " " + std::to_string(s - 1) + " " + std::to_string(s + 1) + "\n";
    ports += buyer(s) + "\n";
  }
  warps += std::to_string(n) + " " + std::to_string(n - 1) + "\n";
  ports += buyer(n) + "\n";
  SectorTable w = makewarps(warps, n);
  PortTree p = makeports(ports, n);
  SectorList l;
  // Starts at sector 1, so the list should run from 2 to n in order.
  fillout(w, p.root, porttest, l, 0);
  std::vector<int> expected(static_cast<size_t>(n - 1));
  for (int s = 2; s <= n; ++s) expected[static_cast<size_t>(s - 2)] = s;
  EXPECT_EQ(members(l), expected);
  // Each sector but the last went on to its successor and was marked for it.
  for (int s = 1; s < n; ++s) ASSERT_TRUE(avoided(w, s)) << s;
  EXPECT_FALSE(avoided(w, n));

  // Without this, sectors 1 to n - 1 would still be marked and could not start the group.
  resetavoid(w);
  freelist(l);
  scripted("");
  find_clusters(w, p.root, porttest);
  // The one long line wraps and scrolls: full rows, then its last row, then blank ones.
  const std::string tail =
      " " + std::to_string(n - 2) + " " + std::to_string(n - 1) + " " + std::to_string(n) + ")";
  std::string screentail;
  // Rows are joined without breaks because the tail may wrap from one row to the next.
  for (int y = 12; y <= 25; ++y) screentail += row(y);
  EXPECT_NE(screentail.find(tail), std::string::npos) << screentail;
}

TEST(ClustersTest, ChainOfAThousandSectors) {
  wholechain(1000);
}
TEST(ClustersTest, ChainOfThirtyThousandSectors) {
  // One call per member would nest about 30,000 deep here, which the stack-driven growth has to
  // avoid. The sector numbers still fit in 16 bits.
  wholechain(30000);
}

TEST(ClustersTest, StackGrowthMatchesOneCallPerMember) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    const int sectors = std::uniform_int_distribution<int>(5, 150)(rng);
    std::uniform_int_distribution<int> target(1, sectors), count(1, kMaxWarps);
    std::bernoulli_distribution explored(0.85), buys(0.6), twoway(0.7);
    // Indexed by sector number; entry 0 stays unused.
    std::vector<std::vector<int>> to(static_cast<size_t>(sectors + 1));
    for (int s = 1; s <= sectors; ++s) {
      for (int n = count(rng); n > 0; --n) {
        int t = target(rng);
        auto& out = to[static_cast<size_t>(s)];
        auto& back = to[static_cast<size_t>(t)];
        // Self-warps included: the files allow them, and the growth must agree on them too.
        if (std::find(out.begin(), out.end(), t) != out.end() || out.size() >= kMaxWarps) continue;
        out.push_back(t);
        // On a self-warp both names refer to the same list, which already holds s by now, so it is
        // not added twice.
        if (twoway(rng) && back.size() < kMaxWarps &&
            std::find(back.begin(), back.end(), s) == back.end())
          back.push_back(s);
      }
    }
    std::string warps, ports;
    for (int s = 1; s <= sectors; ++s) {
      // An unexplored sector gets no line, but others may still lead to it, which tests the
      // missing entry.
      if (explored(rng) && !to[static_cast<size_t>(s)].empty()) {
        warps += std::to_string(s);
        for (int t : to[static_cast<size_t>(s)]) warps += " " + std::to_string(t);
        warps += "\n";
      }
      ports += (buys(rng) ? buyer(s) : seller(s)) + "\n";
    }
    // b is copied before any growth, so each version sets marks only in its own table.
    SectorTable a = makewarps(warps, sectors), b = a;
    PortTree p = makeports(ports, sectors);
    // The main loop of the command, run with both growths side by side.
    for (int x = 1; x <= sectors; ++x) {
      // Marks carry over from one start to the next, as in the command, so a difference would also
      // affect later starts.
      ASSERT_EQ(avoided(a, x), avoided(b, x));
      if (avoided(a, x) || !porttest(x, p.root)) continue;
      SectorList la, lb;
      fillout(a, p.root, porttest, la, x - 1);
      literalfillout(b, p.root, porttest, lb, x - 1);
      ASSERT_EQ(members(la), members(lb)) << "round " << round << " start " << x;
      for (int s = 1; s <= sectors; ++s)
        ASSERT_EQ(avoided(a, s), avoided(b, s)) << "round " << round << " sector " << s;
    }
  }
}

TEST(ClustersTest, EndToEndPageByPage) {
  test::TempDir dir;
  std::vector<std::string> warps = {"5 9", "9 5 14", "14 9", "20 14"};
  std::vector<std::string> ports = {buyer(5), buyer(9), buyer(14), buyer(20), seller(21)};
  // Fourteen more pairs from 101 on: sixteen groups, a pause after the thirteenth.
  for (int k = 0; k < 14; ++k) {
    // k runs from 0 to 13, giving 101 and 102 up to 127 and 128.
    int a = 101 + 2 * k, b = a + 1;
    warps.push_back(std::to_string(a) + " " + std::to_string(b));
    warps.push_back(std::to_string(b) + " " + std::to_string(a));
    ports.push_back(buyer(a));
    ports.push_back(buyer(b));
  }
  dir.write("t.sct", test::warpfile(warps));
  dir.write("t.prt", test::portfile(ports));
  dir.write("t.not", "");
  test::RunResult r = test::runwarpnav(dir.path, {"t"}, " 10\n  0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 15), "(5 9 14)\n(20 14)\n(101 102)\n(103 104)");
  // After (5 9 14) and (20 14), the thirteenth group is the eleventh pair, k = 10: 121 and 122.
  EXPECT_EQ(test::pagerows(pages[1], 24, 24), "(121 122)");
  // Three groups are left for the last page; the closing line break comes from the empty fourth
  // row.
  EXPECT_EQ(test::pagerows(pages[2], 12, 15), "(123 124)\n(125 126)\n(127 128)\n");
}

}  // namespace
}  // namespace warpnav
