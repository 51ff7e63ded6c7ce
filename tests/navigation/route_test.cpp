// The route finder against the literal depth-first search, its distance tables, and command 7.
#include "navigation/route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "navigation/literal_route.h"
#include "navigation/random_universe.h"
#include "platform/console/console.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::makewarps;
using test::pick;
using test::UniverseShape;

std::vector<int> incomings(const SectorTable& t) {
  std::vector<int> v;
  for (const auto& slot : t) v.push_back(slot ? slot->incoming : 0);
  return v;
}

// A starting sector: mostly explored or not at random, now and then 0 or outside the table.
int randomsource(std::mt19937& rng, int n) {
  const int odd[] = {0, -1, n + 1};
  return pick(rng, 0, 9) == 0 ? odd[pick(rng, 0, 2)] : pick(rng, 1, n);
}

// A target: any sector, an unexplored one, a marked one, or a number outside the table.
int randomtarget(std::mt19937& rng, const SectorTable& t, int source) {
  const int n = sectorcount(t);
  std::vector<int> unexplored, marked;
  for (int s = 1; s <= n; ++s) {
    if (!getsector(t, s)) unexplored.push_back(s);
    if (avoided(t, s)) marked.push_back(s);
  }
  switch (pick(rng, 0, 9)) {
    case 0:
    case 1:
      if (!unexplored.empty())
        return unexplored[static_cast<size_t>(
            pick(rng, 0, static_cast<int>(unexplored.size()) - 1))];
      break;
    case 2:
      if (!marked.empty())
        return marked[static_cast<size_t>(pick(rng, 0, static_cast<int>(marked.size()) - 1))];
      break;
    case 3: {
      const int odd[] = {0, -3, n + 1, source};
      return odd[pick(rng, 0, 3)];
    }
    default:
      break;
  }
  return pick(rng, 1, n);
}

// Beyond the plain random tables: warps that lead to numbers outside the table (which no reader
// check stops a list from naming), and a top range below 25 for tables too big for the literal
// search to finish at every range.
struct Variation {
  std::vector<int> outside;  // numbers put into random lists; targets are drawn from them too
  int toprange = 25;
};

// Puts numbers of `outside` into the lists of about a tenth of the explored sectors, each in a
// random slot up to the end of the list (in place of a warp or after the last one).
void leadoutside(SectorTable& t, const std::vector<int>& outside, std::mt19937& rng) {
  for (auto& slot : t) {
    if (!slot || pick(rng, 0, 9) != 0) continue;
    const int k = std::min(pick(rng, 0, countwarps(*slot)), kMaxWarps - 1);
    slot->warp[static_cast<size_t>(k)] = static_cast<int16_t>(
        outside[static_cast<size_t>(pick(rng, 0, static_cast<int>(outside.size()) - 1))]);
  }
}

// findroute against the literal search on `universes` random tables of one shape, for every range
// from -1 to the top range: distance, route and every sector's incoming count (so every mark) must
// agree.
void agreeswithliteral(const UniverseShape& shape, unsigned seed, int universes,
                       const Variation& variation = {}) {
  std::mt19937 rng(seed);
  int pairs = 0, uptotop = 0;
  for (int u = 0; u < universes; ++u) {
    SectorTable base = test::randomuniverse(shape, rng);
    if (!variation.outside.empty()) leadoutside(base, variation.outside, rng);
    const int n = sectorcount(base);
    for (int p = 0; p < 2; ++p) {
      SectorTable start = base;
      if (pick(rng, 0, 2) == 0) test::randommarks(start, pick(rng, 1, 4), rng);
      const int source = randomsource(rng, n);
      if (pick(rng, 0, 7) == 0) addavoid(start, source);
      const std::vector<int>& outside = variation.outside;
      const int target =
          !outside.empty() && pick(rng, 0, 4) == 0
              ? outside[static_cast<size_t>(pick(rng, 0, static_cast<int>(outside.size()) - 1))]
              : randomtarget(rng, start, source);
      ++pairs;
      // The literal search is exponential; the rare pairs it cannot finish quickly at every range
      // end early (larger ranges only cost more).
      long budget = 50000;
      for (int range = -1; range <= variation.toprange; ++range) {
        SectorTable expect = start, got = start;
        _warplist literal, route{42};
        int want = 0;
        try {
          want = test::literalroute(expect, literal, getsector(expect, source), target, range,
                                    &budget);
        } catch (const test::SearchTooLong&) {
          break;
        }
        const int dist = findroute(got, route, getsector(got, source), target, range);
        SCOPED_TRACE(std::string(shape.name) + " universe " + std::to_string(u) + " of " +
                     std::to_string(n) + " sectors, " + std::to_string(source) + " to " +
                     std::to_string(target) + ", range " + std::to_string(range));
        ASSERT_EQ(dist, want);
        ASSERT_EQ(route, literal);
        ASSERT_EQ(incomings(got), incomings(expect));
        if (range == variation.toprange) ++uptotop;
      }
    }
  }
  // The literal search gives up only on rare inputs; were it to give up on many, the comparison
  // would prove little at the ranges that matter most.
  EXPECT_GE(uptotop * 10, pairs * 8)
      << uptotop << " of " << pairs << " pairs reached range " << variation.toprange;
}

TEST(RouteTest, AgreesWithLiteralSearchOnSparseUniverses) {
  agreeswithliteral({"sparse", 30, 160, 1.0, 1, 3, 0.8}, 1, 400);
}

TEST(RouteTest, AgreesWithLiteralSearchOnDenseUniverses) {
  agreeswithliteral({"dense", 30, 120, 1.0, 7, 7, 0.0}, 2, 400);
}

TEST(RouteTest, AgreesWithLiteralSearchOnOneWayUniverses) {
  agreeswithliteral({"one-way", 30, 120, 1.0, 1, 4, 0.0}, 3, 400);
}

TEST(RouteTest, AgreesWithLiteralSearchOnPartlyExploredUniverses) {
  agreeswithliteral({"partly explored", 30, 200, 0.5, 1, 5, 0.5}, 4, 400);
}

// Lists in the order drawn, repeated entries and warps of a sector to itself: the route takes the
// earliest entry of each list among equally short ones, as the literal search does.
TEST(RouteTest, AgreesWithLiteralSearchOnUnsortedListsWithRepeats) {
  agreeswithliteral({"unsorted", 30, 120, 0.9, 1, 5, 0.6, false, true}, 5, 400);
}

// Warps to numbers past the end of the table, far past it and below 1: the search marks them
// reached like any sector and never goes on from them; a target among them is reached through the
// lists that name it.
TEST(RouteTest, AgreesWithLiteralSearchWithWarpsOutsideTheTable) {
  agreeswithliteral({"outside", 30, 150, 0.8, 1, 5, 0.6}, 6, 400, {{0, -1, -32768, 32767}});
  agreeswithliteral({"outside", 30, 150, 0.8, 1, 5, 0.6}, 7, 200, {{151, 152, 30000}});
}

// Tables of a few hundred to a thousand sectors: levels of hundreds of sectors, tested in bursts
// behind the expansion, and routes rebuilt through long levels. The literal search finishes the
// lower ranges only.
TEST(RouteTest, AgreesWithLiteralSearchOnBigUniverses) {
  agreeswithliteral({"big dense", 300, 1000, 1.0, 5, 7, 0.5}, 8, 40, {{}, 4});
  agreeswithliteral({"big sparse", 300, 1000, 0.8, 1, 4, 0.9}, 9, 40, {{}, 8});
  agreeswithliteral({"big unsorted", 300, 1000, 0.9, 2, 6, 0.7, false, true}, 10, 40, {{}, 5});
}

// The one-source tables against findroute itself, target by target and source by source, with
// marks on entry now and then and ranges that include the direct-warp-only ones.
TEST(RouteTest, DistanceTablesGiveWhatFindrouteGives) {
  const UniverseShape shapes[] = {
      {"sparse", 20, 120, 1.0, 1, 3, 0.8},
      {"dense", 20, 80, 1.0, 7, 7, 0.0},
      {"partly explored", 20, 120, 0.5, 1, 5, 0.5},
      {"unsorted", 20, 80, 0.9, 1, 5, 0.6, false, true},
  };
  const int ranges[] = {-1, 0, 1, 2, 3, 5, 25, 30000};
  std::mt19937 rng(7);
  for (const auto& shape : shapes) {
    for (int u = 0; u < 60; ++u) {
      SectorTable t = test::randomuniverse(shape, rng);
      const int n = sectorcount(t);
      if (pick(rng, 0, 2) == 0) test::randommarks(t, pick(rng, 1, 4), rng);
      const int range = ranges[pick(rng, 0, 7)];
      const int source = randomsource(rng, n), target = randomtarget(rng, t, source);
      const std::vector<int> marks = incomings(t);
      const std::vector<int16_t> from = distancesfrom(t, getsector(t, source), range);
      const std::vector<int16_t> to = distancesto(t, reversewarps(t), target, range);
      SCOPED_TRACE(std::string(shape.name) + " universe " + std::to_string(u) + ", range " +
                   std::to_string(range) + ", from " + std::to_string(source) + ", to " +
                   std::to_string(target));
      ASSERT_EQ(incomings(t), marks) << "the tables leave the marks alone";
      ASSERT_EQ(from.size(), static_cast<size_t>(n));
      ASSERT_EQ(to.size(), static_cast<size_t>(n));
      for (int k = 1; k <= n; ++k) {
        SectorTable a = t, b = t;
        _warplist route;
        ASSERT_EQ(from[static_cast<size_t>(k - 1)],
                  findroute(a, route, getsector(a, source), k, range))
            << "from " << source << " to " << k;
        ASSERT_EQ(to[static_cast<size_t>(k - 1)],
                  findroute(b, route, getsector(b, k), target, range))
            << "from " << k << " to " << target;
      }
    }
  }
}

// A chain of one-way warps 1, 2, 3, ... (sector k lists k + 1).
SectorTable chain(int sectors, int explored) {
  std::string text;
  for (int k = 1; k <= explored; ++k)
    text += std::to_string(k) + " " + std::to_string(k + 1) + "\n";
  return makewarps(text, sectors);
}

// A route longer than 9998 warps counts as none whatever the range (9999 means no route);
// 9998 warps still count, and so do routes of over 1000 warps in bigger universes.
TEST(RouteTest, RoutesUpToTheNoRouteValueCount) {
  SectorTable t = chain(10001, 10000);
  _warplist route;
  EXPECT_EQ(findroute(t, route, getsector(t, 1), 1002, 30000), 1001);
  EXPECT_EQ(findroute(t, route, getsector(t, 1), 9999, 30000), 9998);
  ASSERT_EQ(route.size(), 9998u);
  EXPECT_EQ(route.front(), 1);
  EXPECT_EQ(route.back(), 9998);
  EXPECT_EQ(findroute(t, route, getsector(t, 1), 10000, 30000), kNoRoute);
  EXPECT_TRUE(route.empty());
  EXPECT_EQ(findroute(t, route, getsector(t, 2), 10000, 30000), 9998);
  EXPECT_EQ(findroute(t, route, getsector(t, 1), 1002, 1000), kNoRoute);

  EXPECT_EQ(distancesfrom(t, getsector(t, 1), 30000)[9998], 9998);
  EXPECT_EQ(distancesfrom(t, getsector(t, 1), 30000)[9999], kNoRoute);
  const std::vector<int16_t> to = distancesto(t, reversewarps(t), 10001, 30000);
  EXPECT_EQ(to[0], kNoRoute);
  EXPECT_EQ(to[2], 9998);
}

// Fixture for the small cases: 1 lists 2 and 3, both lead to 4, 4 leads on to 5 and back to 1;
// 6 lists the unexplored 9; 7 and 8 are unexplored.
const char* const kDiamond =
    "1 3 2\n"
    "2 4\n"
    "3 4\n"
    "4 5 1\n"
    "5 4\n"
    "6 9\n";

struct RouteCase {
  const char* what;
  int from, to, range;
  int distance;
  _warplist route;
};

TEST(RouteTest, FindsTheShortestRouteWithTheLowestHops) {
  const RouteCase cases[] = {
      {"direct warp", 1, 2, 20, 1, {1}},
      {"direct warp at range 1", 1, 3, 1, 1, {1}},
      {"direct warp at range 0", 1, 2, 0, 1, {1}},
      {"direct warp at range -1", 4, 5, -1, 1, {4}},
      {"two warps through the lower middle sector", 1, 4, 20, 2, {1, 2}},
      {"range 1 finds only direct warps", 1, 4, 1, kNoRoute, {}},
      {"range 2 is enough for two warps", 1, 4, 2, 2, {1, 2}},
      {"three warps", 1, 5, 20, 3, {1, 2, 4}},
      {"range 2 is short of three", 1, 5, 2, kNoRoute, {}},
      {"back through a two-way warp", 5, 1, 20, 2, {5, 4}},
      {"one-way warp, recorded direction", 4, 1, 20, 1, {4}},
      {"one-way warp never taken backwards", 2, 1, 20, 2, {2, 4}},
      {"already there", 3, 3, 20, 0, {}},
      {"already there at range -1", 3, 3, -1, 0, {}},
      {"unexplored start", 7, 1, 20, kNoRoute, {}},
      {"unexplored start equal to the target", 7, 7, 20, kNoRoute, {}},
      {"sector 0 as start", 0, 1, 20, kNoRoute, {}},
      {"start outside the table", 1001, 1, 20, kNoRoute, {}},
      {"start below 0", -4, 1, 20, kNoRoute, {}},
      {"unexplored target listed", 6, 9, 20, 1, {6}},
      {"unexplored target no list names", 1, 8, 20, kNoRoute, {}},
      {"listed unexplored target out of reach", 1, 9, 20, kNoRoute, {}},
      {"target 0", 1, 0, 20, kNoRoute, {}},
      {"target outside the table", 1, 1001, 20, kNoRoute, {}},
      {"explored target nothing leads to", 1, 6, 20, kNoRoute, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SectorTable t = makewarps(kDiamond);
    const std::vector<int> before = incomings(t);
    _warplist route{99, 98};
    EXPECT_EQ(findroute(t, route, getsector(t, c.from), c.to, c.range), c.distance);
    EXPECT_EQ(route, c.route);
    EXPECT_EQ(incomings(t), before) << "no mark is left behind";
  }
}

// Ties go to the earliest entry of a list: ascending after loading, and as stored otherwise.
TEST(RouteTest, TiesGoToTheEarliestEntryOfTheList) {
  SectorTable t = makewarps(kDiamond);
  std::swap(t[0]->warp[0], t[0]->warp[1]);  // sector 1 now lists 3 before 2
  _warplist route;
  EXPECT_EQ(findroute(t, route, getsector(t, 1), 4, 20), 2);
  EXPECT_EQ(route, (_warplist{1, 3}));
}

TEST(RouteTest, MarksOnEntryAreAvoidedAndKeptExceptTheSourcesOwn) {
  struct MarkCase {
    const char* what;
    std::vector<int> marked;
    int from, to, range;
    int distance;
    _warplist route;
    std::vector<int> markedafter;
  };
  const MarkCase cases[] = {
      {"marked middle sector avoided", {2}, 1, 4, 20, 2, {1, 3}, {2}},
      {"both middle sectors marked", {2, 3}, 1, 4, 20, kNoRoute, {}, {2, 3}},
      {"marked target reached by a direct warp", {2}, 1, 2, 20, 1, {1}, {2}},
      {"marked target reached two warps away", {4}, 1, 4, 20, 2, {1, 2}, {4}},
      {"source's own mark cleared by the search", {1}, 1, 4, 20, 2, {1, 2}, {}},
      {"source's own mark cleared without a route", {1, 2, 3}, 1, 4, 20, kNoRoute, {}, {2, 3}},
      {"source's mark kept after a direct warp", {1}, 1, 2, 20, 1, {1}, {1}},
      {"source's mark kept when already there", {1}, 1, 1, 20, 0, {}, {1}},
      {"source's mark kept at a range below 2", {4}, 4, 2, 1, kNoRoute, {}, {4}},
      {"source's mark kept for an unlisted unexplored target", {1}, 1, 8, 20, kNoRoute, {}, {1}},
      {"source's mark cleared for a listed unexplored target", {1}, 1, 9, 20, kNoRoute, {}, {}},
      {"source's mark cleared for an explored target", {1}, 1, 6, 20, kNoRoute, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SectorTable t = makewarps(kDiamond);
    for (int s : c.marked) addavoid(t, s);
    _warplist route;
    EXPECT_EQ(findroute(t, route, getsector(t, c.from), c.to, c.range), c.distance);
    EXPECT_EQ(route, c.route);
    std::vector<int> marked;
    for (int s = 1; s <= sectorcount(t); ++s)
      if (avoided(t, s)) marked.push_back(s);
    EXPECT_EQ(marked, c.markedafter);
  }
}

TEST(RouteTest, CanwarpScansTheListToItsEnd) {
  _warp seven{1, {2, 3, 4, 5, 6, 7, 8}, 0};
  _warp short3{2, {5, 0, 9, 0, 0, 0, 0}, 0};
  EXPECT_EQ(canwarp(&seven, 8), 1);
  EXPECT_EQ(canwarp(&seven, 2), 1);
  EXPECT_EQ(canwarp(&seven, 9), 0);
  EXPECT_EQ(canwarp(&short3, 5), 1);
  EXPECT_EQ(canwarp(&short3, 9), 0) << "entries after the ending 0 mean nothing";
  EXPECT_EQ(canwarp(&short3, 0), 0);
  EXPECT_EQ(canwarp(nullptr, 5), 0);
}

TEST(RouteTest, FreerouteEmptiesTheRoute) {
  SectorTable t = chain(30, 29);
  _warplist route;
  ASSERT_EQ(findroute(t, route, getsector(t, 3), 10, 20), 7);
  EXPECT_EQ(route, (_warplist{3, 4, 5, 6, 7, 8, 9}));
  freeroute(route);
  EXPECT_TRUE(route.empty());
  freeroute(route);
  EXPECT_TRUE(route.empty());
}

// Command 7 on a scripted console: the texts, the colours of the course line, no marks after.
struct CourseCase {
  const char* what;
  std::string keys;
  std::string row12, row13, row14 = "";
};

TEST(RouteTest, PlotcourseShowsTheCourse) {
  const CourseCase cases[] = {
      {"three warps", "1\r5\r", "Distance:  3", "1\u00bb2\u00bb4\u00bb5"},
      {"direct warp", "4\r5\r", "Distance:  1", "4\u00bb5"},
      // "You are already there!" once ran into "Distance:" on one line.
      {"already there", "3\r3\r", "You are already there!", "Distance:  0", "3"},
      {"unexplored target some list names", "6\r9\r", "Distance:  1", "6\u00bb9"},
      // No course: the line, then why, as command 14 says it where the case is the same.
      {"no route", "1\r6\r", "Cannot compute path with current universe database.",
       "No course of 20 warps or fewer leads there; command 14 has no such limit."},
      {"unexplored start", "7\r1\r", "Cannot compute path with current universe database.",
       "Sector 7 is unexplored: no warps out of it are known."},
      {"numbers outside the table", "-5\r2000\r",
       "Cannot compute path with current universe database.",
       "Sector -5 is not in the universe: it has sectors 1 to 1000."},
      {"target outside the table", "1\r1001\r",
       "Cannot compute path with current universe database.",
       "Sector 1001 is not in the universe: it has sectors 1 to 1000."},
      {"no number at all", "x\r1\r", "Cannot compute path with current universe database.",
       "Sector 0 is not in the universe: it has sectors 1 to 1000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::scripted(c.keys);
    SectorTable t = makewarps(kDiamond);
    addavoid(t, 3);
    plotcourse(t);
    EXPECT_EQ(test::row(12), c.row12);
    EXPECT_EQ(test::row(13), c.row13);
    EXPECT_EQ(test::row(14), c.row14);
    for (int s = 1; s <= sectorcount(t); ++s) EXPECT_EQ(avoided(t, s), 0) << s;
  }
}

TEST(RouteTest, PlotcourseColoursTheArrowsOnly) {
  test::scripted("1\r4\r");
  SectorTable t = makewarps(kDiamond);
  plotcourse(t);
  ASSERT_EQ(test::row(13), "1\u00bb2\u00bb4");
  const int arrows[] = {2, 4};
  for (int x : arrows) {
    EXPECT_EQ(cellat(x, 13).ch, 0xAF);
    EXPECT_EQ(cellat(x, 13).attr, 2);
  }
  const int digits[] = {1, 3, 5};
  for (int x : digits) EXPECT_EQ(cellat(x, 13).attr, 7);
  EXPECT_EQ(currentattr(), 7);
}

// Courses are searched to 20 warps: a course of exactly 20 is shown, one of 21 is not.
TEST(RouteTest, PlotcourseSearchesTwentyWarps) {
  test::scripted("1\r21\r1\r22\r");
  SectorTable t = chain(40, 30);
  plotcourse(t);
  EXPECT_EQ(test::row(12), "Distance:  20");
  std::string course;
  for (int k = 1; k <= 20; ++k) course += std::to_string(k) + "\u00bb";
  EXPECT_EQ(test::row(13) + test::row(14), course + "21");
  window(1, 1, kScreenWidth, kScreenHeight);
  clrscr();
  plotcourse(t);
  EXPECT_EQ(test::row(12), "Cannot compute path with current universe database.");
  EXPECT_EQ(test::row(13),
            "No course of 20 warps or fewer leads there; command 14 has no such limit.");
}

TEST(RouteTest, CommandSevenEndToEnd) {
  test::TempDir dir;
  dir.write("kesrun.sct", test::warpfile({"1 3 2", "2 4", "3 4", "4 5 1", "5 4"}));
  dir.write("kesrun.prt", test::portfile({}));
  const test::RunResult r = test::runwarpnav(dir.path, {}, " 7\n1\n5\n 7\n5\n5\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> pages = r.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 14), "Distance:  3\n1\u00bb2\u00bb4\u00bb5\n");
  EXPECT_EQ(test::pagerows(pages[2], 12, 15), "You are already there!\nDistance:  0\n5\n");
}

}  // namespace
}  // namespace warpnav
