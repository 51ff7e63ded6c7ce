// Tests of command 9: the marked depth-limited search, its listing and paging, and the P/O/U
// choice.
#include "navigation/nearest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "shell/commands.h"
#include "test_util.h"
#include "universe/text.h"

namespace warpnav {

// GoogleTest finds this printer by argument-dependent lookup, which does not look into unnamed
// namespaces. It therefore has to stand in warpnav beside NearSector; moved into the namespace
// below, a failed comparison would no longer print sectors in this form.
void PrintTo(const NearSector& e, std::ostream* os) {
  *os << "{" << e.sector << " at " << e.distance << " class " << e.portclass << "}";
}

namespace {

using test::makeports;
using test::makewarps;
using test::row;
using test::scripted;

using Found = std::vector<std::pair<int, int>>;  // (sector, distance) in list order

// Reduces a result to sector and distance, so the port classes and the `here` flag need checks of
// their own. `start` must be an explored sector, because the result of getsector is dereferenced
// without a test.
Found search(SectorTable& warps, const PortTree& ports, int start, int maxdist, int type) {
  Found out;
  // The temporary result lives until the loop ends, because the range is a member of it and
  // binding to a member extends the life of the whole object.
  for (const NearSector& e :
       findnearest(warps, ports.root, *getsector(warps, start), maxdist, type).sectors)
    out.emplace_back(e.sector, e.distance);
  return out;
}

// The leading blank lets the text follow a sector number directly. A negative amount marks a
// product the port buys, a positive one a product it sells.
constexpr const char* kBuysBuysSells = " -100 50% -100 50% 100 50%";  // class 1

// One port line without its line end: callers that join several ports must add the "\n"
// themselves.
std::string port(int sector) {
  return std::to_string(sector) + kBuysBuysSells;
}

// A (1) warps to B (2) and C (3), B to C, C on to D (4); only C has a port.
constexpr const char* kTriangle = "1 2 3\n2 3\n3 4\n4 3\n";

// The search once walked depth first and printed the depth at which it first met a sector: 3
// came out 2 warps away through 2 with a radius of 3, though 1 warps straight to it.
TEST(NearestTest, DistanceIsTheFewestWarpsWhateverTheRadius) {
  SectorTable w = makewarps(kTriangle, 10);
  PortTree p = makeports(port(3), 10);
  // Radius 1 admits only the direct warp to 3; from 2 up the path 1, 2, 3 is within reach as well
  // and must not change the answer.
  for (int radius : {1, 2, 3, 4, 32767})
    EXPECT_EQ(search(w, p, 1, radius, kPort), (Found{{3, 1}})) << radius;
}

// A sector first met the long way round (1, 2, 3) was not gone on from again when met as 1's
// neighbour, so the port of 5, 3 warps away through 3 and 4, was not listed within 3.
TEST(NearestTest, SectorMetTheLongWayRoundHidesNothingBehindIt) {
  SectorTable w = makewarps("1 2 3\n2 3\n3 4\n4 5\n5 4\n", 10);
  PortTree p = makeports(port(5), 10);
  // The shortest path is 1, 3, 4, 5. A radius of 3 just includes its end, while 2 gets no further
  // than 4, which has no port.
  EXPECT_EQ(search(w, p, 1, 3, kPort), (Found{{5, 3}}));
  EXPECT_EQ(search(w, p, 1, 2, kPort), Found{});
}

// Checks the parts of the result that search() drops: the flag that the start itself has the
// feature, and the port class of each sector. One small universe serves all three kinds of
// feature.
TEST(NearestTest, FindNearestGivesTheListWithClassesAndTheHeader) {
  using Sectors = std::vector<NearSector>;
  // 1 warps to 2 and 3, 2 to 3 and 5, 3 to 4; 5 is a pocket (one warp in, one out), 4 lists the
  // unexplored 9. Ports: 3 of class 1 (buys, buys, sells), 5 of class 8 (buys everything).
  SectorTable w = makewarps("1 2 3\n2 3 5\n3 4\n4 3 9\n5 2\n", 10);
  PortTree p = makeports(port(3) + "\n5 -1 1% -1 1% -1 1%\n", 10);
  addavoid(w, 2);  // a mark from before makes no difference: the search reads none

  Nearest n = findnearest(w, p.root, *getsector(w, 1), 5, kPort);
  EXPECT_FALSE(n.here);
  // 3 is a neighbour of 1; 5 is reached through 2.
  EXPECT_EQ(n.sectors, (Sectors{{3, 1, 1}, {5, 2, 8}}));
  // The mark set on 2 has to survive and no other may appear, so the search neither clears nor
  // adds marks.
  for (int s = 1; s <= 10; ++s)
    ASSERT_EQ(avoided(w, s), s == 2) << "the search sets no mark: " << s;

  // The start's own port shows up only in `here`, never in the list, even though 4 warps back to
  // 3.
  n = findnearest(w, p.root, *getsector(w, 3), 5, kPort);
  EXPECT_TRUE(n.here) << "3 has a port";
  EXPECT_EQ(n.sectors, Sectors{});  // 3 leads only to 4 and on to 3 again

  // Sector 4 also has a single warp in, but two out, so it is no pocket. The class of 5 is given
  // as 0 although it has a class 8 port: only a port search fills the class in.
  n = findnearest(w, p.root, *getsector(w, 1), 5, kPocket);
  EXPECT_FALSE(n.here);
  EXPECT_EQ(n.sectors, (Sectors{{5, 2, 0}}));
  EXPECT_TRUE(findnearest(w, p.root, *getsector(w, 5), 5, kPocket).here);

  // The unexplored 9 counts one warp beyond its lister: 3 is at 1, 4 at 2 and 9 at 3. A limit of 2
  // reaches 4 but not what 4 lists.
  n = findnearest(w, p.root, *getsector(w, 1), 4, kUnexplored);
  EXPECT_FALSE(n.here);
  EXPECT_EQ(n.sectors, (Sectors{{9, 3, 0}})) << "through 3 and 4";
  EXPECT_EQ(findnearest(w, p.root, *getsector(w, 1), 2, kUnexplored).sectors, Sectors{});
}

// One row of the table below: `ports` names the sectors that get a class 1 port, and `expected` is
// compared in order, so it must be sorted by distance and then by sector.
struct SearchCase {
  const char* name;
  const char* warps;
  std::vector<int> ports;
  int start, maxdist, type;
  Found expected;
  // Prints the case by its name; GoogleTest would otherwise dump the raw bytes of the struct.
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
};

class SearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, FindsTheFeatures) {
  const SearchCase& c = GetParam();
  std::string ports;
  for (int s : c.ports) ports += port(s) + "\n";
  SectorTable w = makewarps(c.warps, 50);
  PortTree p = makeports(ports, 50);
  EXPECT_EQ(search(w, p, c.start, c.maxdist, c.type), c.expected);
}

// The function at the end turns each case's name into the test's name, so names must be unique and
// made of letters, digits or underscores. In PocketsOneInOneOut, 4 has one warp out but two in,
// from 3 and 5, which leaves only 2 as a pocket. The last case passes a type that is none of the
// three and expects an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    NearestTest, SearchTable,
    ::testing::Values(
        // 9 is listed by 1 (depth 1) and by 2 (depth 2): once, at 1, whichever comes first.
        SearchCase{"UnexploredDeeperFirst", "1 2 9\n2 1 9\n", {}, 1, 5, kUnexplored, {{9, 1}}},
        SearchCase{"UnexploredNearerFirst", "1 2 3\n3 1 2\n", {}, 1, 5, kUnexplored, {{2, 1}}},
        SearchCase{"UnexploredOnlyAsTargetsOfExplored",
                   "1 2 5\n2 1 3\n3 2 7\n",
                   {},
                   1,
                   9,
                   kUnexplored,
                   {{5, 1}, {7, 3}}},
        // The direct neighbours are at 1; the start is never listed, even when it qualifies.
        SearchCase{"PortsNearestFirst",
                   "1 2 3\n2 1 4\n3 1\n4 2\n",
                   {1, 2, 3, 4},
                   1,
                   5,
                   kPort,
                   {{2, 1}, {3, 1}, {4, 2}}},
        // 9 is met first (through 2), 8 after it (through 3): equal distances go by number.
        SearchCase{"TiesInSectorOrder",
                   "1 2 3\n2 9\n3 8\n8 1\n9 1\n",
                   {8, 9},
                   1,
                   2,
                   kPort,
                   {{8, 2}, {9, 2}}},
        SearchCase{"StartWarpingToItself", "1 1 2\n2 1\n", {1, 2}, 1, 5, kPort, {{2, 1}}},
        SearchCase{"PortInUnexploredSectorNotFound", "1 2 3\n2 1\n", {3}, 1, 5, kPort, {}},
        SearchCase{
            "PocketsOneInOneOut", "1 2 3\n2 1\n3 1 4\n4 3\n5 4\n", {}, 1, 5, kPocket, {{2, 1}}},
        SearchCase{"PocketAtTheEndOfAChain",
                   "1 2\n2 1 3\n3 2 4\n4 3 5\n5 4\n",
                   {},
                   1,
                   4,
                   kPocket,
                   {{5, 4}}},
        SearchCase{
            "PocketBeyondTheLimit", "1 2\n2 1 3\n3 2 4\n4 3 5\n5 4\n", {}, 1, 3, kPocket, {}},
        SearchCase{"LimitZero", "1 2 3\n2 1\n3 1\n", {2, 3}, 1, 0, kPort, {}},
        SearchCase{"LimitNegative", "1 2 3\n2 1\n3 1\n", {2, 3}, 1, -4, kPort, {}},
        SearchCase{"UnknownTypeFindsNothing", "1 2 3\n2 1\n3 1\n", {2, 3}, 1, 5, 4, {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// A random universe: `sectors` sectors, most explored, 1 to 7 distinct warps each.
std::string randomwarps(std::mt19937& rng, int sectors) {
  std::uniform_int_distribution<int> target(1, sectors), count(1, kMaxWarps);
  std::bernoulli_distribution explored(0.8);
  std::string text;
  for (int s = 1; s <= sectors; ++s) {
    // Sector 1 is explored in every universe, so the caller can count on at least one valid start.
    if (s != 1 && !explored(rng)) continue;
    std::vector<int> to;
    // Draws until enough different targets are found. The cap at sectors - 1 is what lets the loop
    // end: with 5 sectors and a count of 7 only 4 other sectors exist, and without the cap it
    // would draw for ever.
    for (int n = std::min(count(rng), sectors - 1); static_cast<int>(to.size()) < n;) {
      int t = target(rng);
      if (t != s && std::find(to.begin(), to.end(), t) == to.end()) to.push_back(t);
    }
    text += std::to_string(s);
    for (int t : to) text += " " + std::to_string(t);
    text += "\n";
  }
  return text;
}

// Ports are dealt out without regard to which sectors are explored, so some land in unexplored
// ones, where a port search must not report them.
std::string randomports(std::mt19937& rng, int sectors) {
  std::bernoulli_distribution has(0.4);
  std::string text;
  for (int s = 1; s <= sectors; ++s)
    if (has(rng)) text += port(s) + "\n";
  return text;
}

// An independent model of the answer: distances to the explored sectors relaxed until nothing
// changes (no queue, no order), each unexplored sector one warp beyond its nearest explored lister.
Found modelnearest(const SectorTable& w, const PortTree& ports, int start, int maxdist, int type) {
  const int sectors = sectorcount(w);
  // Indexed by sector number, with element 0 unused. kNoRoute stands for "not reached".
  std::vector<int> dist(static_cast<size_t>(sectors) + 1, kNoRoute);
  dist[static_cast<size_t>(start)] = 0;
  // Repeats whole passes until one changes nothing. It must end, because a distance is only ever
  // replaced by a smaller one.
  for (bool changed = true; changed;) {
    changed = false;
    for (int s = 1; s <= sectors; ++s) {
      const _warp* here = getsector(w, s);
      const int d = dist[static_cast<size_t>(s)];
      // A sector at the limit is not gone on from, since its neighbours would lie at maxdist + 1.
      // With a limit of 0 or less not even the start is.
      if (!here || d >= maxdist) continue;
      for (int i = 0; i < countwarps(*here); ++i) {
        const int t = here->warp[static_cast<size_t>(i)];
        // Only explored targets take a distance here; an unexplored one has no known warps to go
        // on through. A sector still at kNoRoute improves nothing, because d + 1 is then below no
        // entry.
        if (getsector(w, t) && d + 1 < dist[static_cast<size_t>(t)]) {
          dist[static_cast<size_t>(t)] = d + 1;
          changed = true;
        }
      }
    }
  }
  // Filled only after the distances above are final, so one pass is enough: each unexplored sector
  // gets the smallest lister's distance plus one.
  std::vector<int> unexplored(static_cast<size_t>(sectors) + 1, kNoRoute);
  for (int s = 1; s <= sectors; ++s) {
    const _warp* here = getsector(w, s);
    const int d = dist[static_cast<size_t>(s)];
    if (!here || d >= maxdist) continue;
    for (int i = 0; i < countwarps(*here); ++i) {
      const int t = here->warp[static_cast<size_t>(i)];
      if (!getsector(w, t))
        unexplored[static_cast<size_t>(t)] = std::min(unexplored[static_cast<size_t>(t)], d + 1);
    }
  }
  Found out;
  for (int s = 1; s <= sectors; ++s) {
    const _warp* here = getsector(w, s);
    int d = kNoRoute;
    if (type == kUnexplored) {
      // The start needs no exclusion in this branch: it is explored, so its entry stays at
      // kNoRoute.
      d = unexplored[static_cast<size_t>(s)];
    } else if (here && s != start) {
      // A pocket has exactly one warp in and one out. Testing `here` first also keeps out ports in
      // unexplored sectors, and `s != start` keeps the start off the list.
      const bool pocket = countwarpsin(w, s) == 1 && countwarps(*here) == 1;
      if ((type == kPocket && pocket) || (type == kPort && getport(ports.root, s)))
        d = dist[static_cast<size_t>(s)];
    }
    if (d != kNoRoute && d <= maxdist) out.emplace_back(s, d);
  }
  // The loop above adds sectors in rising order and a stable sort keeps that order within a
  // distance, which gives the required order: nearest first, ties by sector number.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& x, const auto& y) { return x.second < y.second; });
  return out;
}

TEST(NearestTest, EveryFeatureWithinTheRadiusAtItsFewestWarps) {
  // The fixed seed makes a failing round repeat on the same standard library. The distributions
  // may draw other universes on another one.
  std::mt19937 rng(42);
  const int limits[] = {0, 1, 2, 3, 4, 6, 10, 32767};
  for (int round = 0; round < 600; ++round) {
    const int sectors = std::uniform_int_distribution<int>(5, 200)(rng);
    SectorTable w = makewarps(randomwarps(rng, sectors), sectors);
    const PortTree ports = makeports(randomports(rng, sectors), sectors);
    // The type changes every round and the limit every third, so 24 rounds go through all pairs of
    // 3 types and 8 limits, and 600 rounds do so 25 times. Round 7, for instance, has type 2 and
    // limits[2], which is 2.
    const int type = 1 + round % 3;
    const int maxdist = limits[static_cast<size_t>(round / 3) % std::size(limits)];
    // Only explored sectors may be starts, because search() dereferences the sector it looks up.
    std::vector<int> starts;
    for (int s = 1; s <= sectors; ++s)
      if (getsector(w, s)) starts.push_back(s);
    const int start = starts[std::uniform_int_distribution<size_t>(0, starts.size() - 1)(rng)];
    // Compares order as well as content, and stops at the first mismatch, with the round and its
    // arguments in the message.
    ASSERT_EQ(search(w, ports, start, maxdist, type), modelnearest(w, ports, start, maxdist, type))
        << "round " << round << ", from " << start << " within " << maxdist << ", type " << type;
  }
}

// 1 - 2 - ... - 29999 both ways, and 29999 on to the unexplored 30000.
SectorTable longchain() {
  constexpr int kLast = 29999;
  std::string text = "1 2\n";
  for (int s = 2; s < kLast; ++s)
    text += std::to_string(s) + " " + std::to_string(s - 1) + " " + std::to_string(s + 1) + "\n";
  // The last explored sector is written apart from the loop because 30000 must appear as a target
  // only. A line of its own would make it explored.
  text += std::to_string(kLast) + " " + std::to_string(kLast - 1) + " 30000\n";
  return makewarps(text, 30000);
}

TEST(NearestTest, ChainAsLongAsTheUniverse) {
  PortTree none;
  SectorTable w = longchain();
  // Sector s is s - 1 warps from 1, so 29999 is at 29998 and the unexplored 30000 at 29999. The
  // limits 29999 and 29998 test both sides of that edge, over a path that would take a recursive
  // search nearly 30000 calls deep.
  EXPECT_EQ(search(w, none, 1, 32767, kUnexplored), (Found{{30000, 29999}}));
  EXPECT_EQ(search(w, none, 1, 29999, kUnexplored), (Found{{30000, 29999}}));
  EXPECT_EQ(search(w, none, 1, 29998, kUnexplored), Found{});
  EXPECT_EQ(search(w, none, 29999, 1, kUnexplored), (Found{{30000, 1}}));
}

// One row of the screen table: `keys` answers the starting sector and the depth, each ended by
// "\r", and `rows` is the whole text expected in the output window.
struct ScreenCase {
  const char* name;
  const char* warps;
  std::vector<int> ports;
  int type;
  const char* keys;
  std::vector<std::string> rows;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenTable : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTable, WritesTheLines) {
  const ScreenCase& c = GetParam();
  std::string ports;
  for (int s : c.ports) ports += port(s) + "\n";
  SectorTable w = makewarps(c.warps);
  PortTree p = makeports(ports);
  auto& screen = scripted(c.keys);
  // Called with the type already chosen, so the first question is the starting sector; the P/O/U
  // choice has its own tests further down.
  nearestfeature(w, p.root, c.type);
  EXPECT_EQ(test::windowrows(), c.rows);
  // No page was recorded, so these short listings finish without a pause.
  EXPECT_TRUE(screen.pages.empty());
  // The search leaves no mark.
  for (int s = 1; s <= sectorcount(w); ++s) ASSERT_FALSE(avoided(w, s)) << s;
}

// The rows fix the wording to the blank: sector numbers are padded to four places and distances to
// two, and "warp" is singular only for 1. A header does not count as a find, so at limit 0 it is
// still followed by the "Nothing" line. In WideNumbers, 11 is ten warps from 1 and lists 999,
// which makes 11.
INSTANTIATE_TEST_SUITE_P(
    NearestTest, ScreenTable,
    ::testing::Values(
        ScreenCase{"PortBesideALongerPath",
                   kTriangle,
                   {3},
                   kPort,
                   "1\r3\r",
                   {"Sector    3 contains a class 1 port,  1 warp away."}},
        ScreenCase{"PortAtLimit",
                   kTriangle,
                   {3},
                   kPort,
                   "1\r2\r",
                   {"Sector    3 contains a class 1 port,  1 warp away."}},
        ScreenCase{"PortHeader",
                   kTriangle,
                   {1, 3},
                   kPort,
                   "1\r2\r",
                   {"*** There in a port in this sector. (1)",
                    "Sector    3 contains a class 1 port,  1 warp away."}},
        ScreenCase{
            "PortHeaderOnlyAtLimitZero",
            kTriangle,
            {1, 3},
            kPort,
            "1\r0\r",
            {"*** There in a port in this sector. (1)", "Nothing of that kind within 0 warps."}},
        ScreenCase{"NothingAtLimitZero",
                   kTriangle,
                   {3},
                   kPort,
                   "1\r0\r",
                   {"Nothing of that kind within 0 warps."}},
        ScreenCase{"NothingWithinOneWarp",
                   kTriangle,
                   {},
                   kPort,
                   "1\r1\r",
                   {"Nothing of that kind within 1 warp."}},
        ScreenCase{"PocketHeader",
                   "1 2\n2 1 3\n3 2 4\n4 3 5\n5 4\n",
                   {},
                   kPocket,
                   "1\r4\r",
                   {"*** You are in a pocket. (1)", "Sector    5 is a pocket,  4 warps away."}},
        ScreenCase{"PocketSearchHasNoPortHeader",
                   "1 2\n2 1 3\n3 2\n",
                   {1},
                   kPocket,
                   "1\r4\r",
                   {"*** You are in a pocket. (1)", "Sector    3 is a pocket,  2 warps away."}},
        ScreenCase{"NoPortHeaderForAPocket",
                   "1 2\n2 1 3\n3 2\n",
                   {},
                   kPort,
                   "1\r4\r",
                   {"Nothing of that kind within 4 warps."}},
        ScreenCase{"UnexploredOnceAtSmallerDistance",
                   "1 2 9\n2 1 9\n",
                   {},
                   kUnexplored,
                   "1\r5\r",
                   {"Sector    9 is unexplored,  1 warp away."}},
        ScreenCase{"UnexploredHasNoHeader",
                   "1 2 9\n2 1 9\n",
                   {1},
                   kUnexplored,
                   "1\r5\r",
                   {"Sector    9 is unexplored,  1 warp away."}},
        ScreenCase{"WideNumbers",
                   "1 2\n2 1 3\n3 2 4\n4 3 5\n5 4 6\n6 5 7\n7 6 8\n8 7 9\n"
                   "9 8 10\n10 9 11\n11 10 999\n",
                   {},
                   kUnexplored,
                   "1\r99\r",
                   {"Sector  999 is unexplored, 11 warps away."}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST(NearestTest, MarksLeftFromBeforeDoNotHideSectors) {
  SectorTable w = makewarps(kTriangle);
  PortTree p = makeports(port(3));
  // Both ways on from the start are marked, 3 being the answer itself, so a search that respected
  // marks would list nothing.
  addavoid(w, 2);
  addavoid(w, 3);
  scripted("1\r3\r");
  nearestfeature(w, p.root, kPort);
  EXPECT_EQ(row(12), "Sector    3 contains a class 1 port,  1 warp away.");
}

class UnexploredStart : public ::testing::TestWithParam<const char*> {};

TEST_P(UnexploredStart, SaysSoAndAsksNothingMore) {
  SectorTable w = makewarps(kTriangle);
  PortTree p = makeports(port(3));
  std::string reply = GetParam();
  // The "3" would answer the depth question. It is there to be left unread, which the last check
  // of this test relies on.
  scripted(reply + "\r3\r");
  nearestfeature(w, p.root, kPort);
  // The message shows the number read from the reply, not the text typed, so the expected line
  // goes through readdecimal as well. The input line, checked below, keeps the reply as typed.
  EXPECT_EQ(row(12), "You have not explored sector " + std::to_string(readdecimal(reply)) + ".");
  EXPECT_EQ(row(13), "");
  EXPECT_NE(row(11).find("Starting sector: " + reply), std::string::npos) << row(11);
  EXPECT_TRUE(kbhit());  // the depth was never asked for
}

// No name function is given, so GoogleTest numbers these cases; replies such as "-5" could not be
// test names.
INSTANTIATE_TEST_SUITE_P(NearestTest, UnexploredStart,
                         ::testing::Values("7", "0", "-5", "1001", "x", "32767"));

// Start 1 warps to 2..8, 2 on to 9..14 and 3 to 15; every sector 2..15 has a port: 14 lines.
constexpr const char* kFourteen =
    "1 2 3 4 5 6 7 8\n2 1 9 10 11 12 13 14\n3 1 15\n4 1\n5 1\n6 1\n7 1\n8 1\n"
    "9 2\n10 2\n11 2\n12 2\n13 2\n14 2\n15 3\n";

// Builds the expected listing line with the padding of the real one. The class is fixed at 1
// because port() makes no other.
std::string line(int sector, int dist) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "Sector %4d contains a class 1 port, %2d %s away.", sector, dist,
                dist == 1 ? "warp" : "warps");
  return buf;
}

TEST(NearestTest, PausesAfterHeaderAndTwelveLines) {
  std::string ports;
  for (int s = 1; s <= 15; ++s) ports += port(s) + "\n";
  SectorTable w = makewarps(kFourteen);
  PortTree p = makeports(ports);
  // After the two answers, the final blank is the key for the one pause expected.
  auto& screen = scripted("1\r5\r ");
  nearestfeature(w, p.root, kPort);
  ASSERT_EQ(screen.pages.size(), 1u);
  std::string expected = "*** There in a port in this sector. (1)";
  // The header and twelve sectors fill the 13 rows from 12 to 24: seven sectors at distance 1 (2
  // to 8) and five at distance 2 (9 to 13). That leaves 14 and 15 for the window after the pause.
  for (int s = 2; s <= 8; ++s) expected += "\n" + line(s, 1);
  for (int s = 9; s <= 13; ++s) expected += "\n" + line(s, 2);
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 24), expected);
  EXPECT_EQ(test::pagerows(screen.pages[0], 25, 25), "");
  EXPECT_EQ(test::windowrows(), (std::vector<std::string>{line(14, 2), line(15, 2)}));
}

TEST(NearestTest, PausesAfterThirteenLinesWithoutHeader) {
  std::string ports;
  // Sector 1 gets no port here, so there is no header and a thirteenth sector fits on the page: 2
  // to 8 and 9 to 14, with only 15 left over.
  for (int s = 2; s <= 15; ++s) ports += port(s) + "\n";
  SectorTable w = makewarps(kFourteen);
  PortTree p = makeports(ports);
  auto& screen = scripted("1\r5\r ");
  nearestfeature(w, p.root, kPort);
  ASSERT_EQ(screen.pages.size(), 1u);
  std::string expected;
  for (int s = 2; s <= 8; ++s) expected += line(s, 1) + "\n";
  // The last line gets no line end, because pagerows puts one between rows but none after the
  // last.
  for (int s = 9; s <= 14; ++s) expected += line(s, 2) + (s < 14 ? "\n" : "");
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 24), expected);
  EXPECT_EQ(test::windowrows(), (std::vector<std::string>{line(15, 2)}));
}

// An empty `line` also tells the test that no search starts, and so that no further answers are to
// be typed.
struct ChoiceCase {
  const char* reply;
  const char* line;  // the first line listed, empty when nothing runs
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.reply; }
};

class FeatureChoice : public ::testing::TestWithParam<ChoiceCase> {};

// 1 warps to 2 and the unexplored 9; 2 warps back only (a pocket) and has a port.
TEST_P(FeatureChoice, FirstCharacterPicksTheFeature) {
  const ChoiceCase& c = GetParam();
  Session s;
  s.universe.warps = makewarps("1 2 9\n2 1\n");
  s.universe.ports = makeports(port(2));
  std::string keys = std::string(c.reply) + "\r";
  // The start and the depth are typed only when a search will ask for them; otherwise these keys
  // would be left over for the pause.
  if (*c.line) keys += "1\r3\r";
  auto& screen = scripted(keys + " ");
  // The result is 1 whether the reply picked a feature or not, and either way the command's
  // closing pause records exactly one page.
  EXPECT_EQ(process(9, s), 1);
  ASSERT_EQ(screen.pages.size(), 1u);
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 12), c.line);
  // The input line keeps the last question asked: the depth if the search ran, the choice itself
  // if the reply matched nothing.
  EXPECT_NE(test::pagerows(screen.pages[0], 11, 11)
                .find(*c.line ? "Distance to search: 3" : "Port, pOcket, or Unexplored"),
            std::string::npos);
}

// Only the first character counts, in either case, so "Pocket" lists ports and a pocket needs "o".
// A leading blank is not skipped: " p" picks nothing, just like an empty reply.
INSTANTIATE_TEST_SUITE_P(
    NearestTest, FeatureChoice,
    ::testing::Values(ChoiceCase{"Pocket", "Sector    2 contains a class 1 port,  1 warp away."},
                      ChoiceCase{"p", "Sector    2 contains a class 1 port,  1 warp away."},
                      ChoiceCase{"o", "Sector    2 is a pocket,  1 warp away."},
                      ChoiceCase{"Ou", "Sector    2 is a pocket,  1 warp away."},
                      ChoiceCase{"U", "Sector    9 is unexplored,  1 warp away."},
                      ChoiceCase{"u", "Sector    9 is unexplored,  1 warp away."},
                      ChoiceCase{"x", ""}, ChoiceCase{" p", ""}, ChoiceCase{"", ""}));

// The whole program in batch mode: the statistics pause, command 9 with its answers, the pauses.
TEST(NearestTest, EndToEndPageByPage) {
  test::TempDir dir;
  // The same universe as kFourteen, with the sectors in another order: the loop below adds 4 to 8
  // warping back to 1, and 9 to 14 back to 2.
  std::vector<std::string> warps = {"1 2 3 4 5 6 7 8", "2 1 9 10 11 12 13 14", "3 1 15", "15 3"};
  std::vector<std::string> ports;
  for (int s = 4; s <= 14; ++s) warps.push_back(std::to_string(s) + " " + (s <= 8 ? "1" : "2"));
  for (int s = 1; s <= 15; ++s) ports.push_back(port(s));
  dir.write("t.sct", test::warpfile(warps));
  dir.write("t.prt", test::portfile(ports));
  dir.write("t.not", "");
  // The keys in order: a blank for the statistics pause, command 9, "port", start 1 and depth 5, a
  // blank for the full page, a blank for the pause after the command, then 0. Batch input ends its
  // replies with "\n", where the scripted screen takes "\r".
  test::RunResult r = test::runwarpnav(dir.path, {"t"}, " 9\nport\n1\n5\n  0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  // The statistics, the full first page of the listing and its remainder, in that order, so the
  // listing starts at index 1.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(test::pagerows(pages[1], 11, 11).find("Distance to search: 5"), std::string::npos);
  EXPECT_EQ(test::pagerows(pages[1], 12, 14),
            "*** There in a port in this sector. (1)\n" + line(2, 1) + "\n" + line(3, 1));
  // Row 24 is the thirteenth row of the window: the header and sectors 2 to 12 fill the twelve
  // above it.
  EXPECT_EQ(test::pagerows(pages[1], 24, 24), line(13, 2));
  // Three rows are read but only two are filled; the line end after the second belongs to the
  // empty third row, which shows that nothing follows sector 15.
  EXPECT_EQ(test::pagerows(pages[2], 12, 14), line(14, 2) + "\n" + line(15, 2) + "\n");
}

}  // namespace
}  // namespace warpnav
