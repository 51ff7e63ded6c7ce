// Trips against plain versions kept here (a breadth-first search per leg, the count by levels,
// every order of the stops tried), on fixtures and on random universes; the sector lists and the
// checks of a query; the distance listing.
#include "navigation/trip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "navigation/random_universe.h"
#include "navigation/route.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::makewarps;
using test::pick;

// ---- The plain versions ----

// The warps out of a sector as courses see them: none for an unexplored sector, only sectors of
// the table, each once, in list order.
std::vector<int> plainwarps(const SectorTable& t, int s) {
  std::vector<int> out;
  const _warp* w = getsector(t, s);
  if (!w) return out;
  for (int i = 0; i < kMaxWarps && w->warp[static_cast<size_t>(i)] != 0; ++i) {
    const int v = w->warp[static_cast<size_t>(i)];
    if (v >= 1 && v <= sectorcount(t) && std::find(out.begin(), out.end(), v) == out.end())
      out.push_back(v);
  }
  return out;
}

// Distances from `from` (index = sector; -1 unreached), avoided sectors never entered.
std::vector<int> plaindistances(const SectorTable& t, int from, const std::vector<int>& avoid,
                                bool reverse = false) {
  const int n = sectorcount(t);
  std::vector<int> d(static_cast<size_t>(n) + 1, -1);
  std::set<int> blocked(avoid.begin(), avoid.end());
  std::deque<int> q{from};
  d[static_cast<size_t>(from)] = 0;
  while (!q.empty()) {
    const int u = q.front();
    q.pop_front();
    std::vector<int> next;
    if (!reverse) {
      next = plainwarps(t, u);
    } else {
      for (int s = 1; s <= n; ++s) {
        const std::vector<int> w = plainwarps(t, s);
        if (std::find(w.begin(), w.end(), u) != w.end()) next.push_back(s);
      }
    }
    for (int v : next)
      if (d[static_cast<size_t>(v)] < 0 && !blocked.count(v)) {
        d[static_cast<size_t>(v)] = d[static_cast<size_t>(u)] + 1;
        q.push_back(v);
      }
  }
  return d;
}

// The shortest courses from `from` to `to`, counted level by level (unsaturated, in 128 bits).
unsigned __int128 plaincount(const SectorTable& t, int from, int to,
                             const std::vector<int>& avoid) {
  const std::vector<int> d = plaindistances(t, from, avoid);
  if (d[static_cast<size_t>(to)] < 0) return 0;
  std::vector<int> bydistance;
  for (int s = 1; s <= sectorcount(t); ++s)
    if (d[static_cast<size_t>(s)] >= 0) bydistance.push_back(s);
  std::stable_sort(bydistance.begin(), bydistance.end(), [&](int a, int b) {
    return d[static_cast<size_t>(a)] < d[static_cast<size_t>(b)];
  });
  std::vector<unsigned __int128> c(d.size(), 0);
  c[static_cast<size_t>(from)] = 1;
  for (int u : bydistance)
    for (int v : plainwarps(t, u))
      if (d[static_cast<size_t>(v)] == d[static_cast<size_t>(u)] + 1)
        c[static_cast<size_t>(v)] += c[static_cast<size_t>(u)];
  return c[static_cast<size_t>(to)];
}

// The first `most` shortest courses from `from` to `to` in order (list order at each step),
// found with the distances to `to` read backwards.
std::vector<SectorPath> plaincourses(const SectorTable& t, int from, int to,
                                     const std::vector<int>& avoid, size_t most) {
  // Backwards from `to`, with `from` open: no sector on a shortest course gets nearer `to`
  // through `from`, which would make a shorter course from `from` itself.
  std::vector<int> open = avoid;
  std::erase(open, from);
  const std::vector<int> back = plaindistances(t, to, open, true);
  std::vector<SectorPath> out;
  const int d = back[static_cast<size_t>(from)];
  if (d < 0) return out;
  SectorPath c{static_cast<int16_t>(from)};
  std::set<int> blocked(avoid.begin(), avoid.end());
  auto walk = [&](auto& self) -> void {
    if (out.size() >= most) return;
    const int u = c.back();
    if (u == to && static_cast<int>(c.size()) - 1 == d) {
      out.push_back(c);
      return;
    }
    for (int v : plainwarps(t, u)) {
      if (blocked.count(v) || back[static_cast<size_t>(v)] != back[static_cast<size_t>(u)] - 1)
        continue;
      c.push_back(static_cast<int16_t>(v));
      self(self);
      c.pop_back();
    }
  };
  walk(walk);
  return out;
}

struct PlainTrip {
  int distance = -1;       // -1: no course
  std::vector<int> order;  // stops as visited
  unsigned __int128 count = 0;
};

// Every order of the stops tried (in the order of their positions in the list, so the first
// shortest is the one the tie rule picks); without `best` only the order given.
PlainTrip plaintrip(const SectorTable& t, const TripQuery& q) {
  std::vector<size_t> perm(q.via.size());
  std::iota(perm.begin(), perm.end(), size_t{0});
  // Each leg's distance and count, worked out once for all the orders.
  std::map<std::pair<int, int>, std::pair<int, unsigned __int128>> legs;
  auto leg = [&](int a, int b) {
    auto it = legs.find({a, b});
    if (it == legs.end()) {
      const int d = plaindistances(t, a, q.avoid)[static_cast<size_t>(b)];
      it = legs.emplace(std::pair{a, b}, std::pair{d, d < 0 ? 0 : plaincount(t, a, b, q.avoid)})
               .first;
    }
    return it->second;
  };
  PlainTrip best;
  do {
    std::vector<int> places{q.from};
    for (size_t i : perm) places.push_back(q.via[i]);
    places.push_back(q.to);
    int total = 0;
    unsigned __int128 count = 1;
    for (size_t l = 0; l + 1 < places.size() && total >= 0; ++l) {
      const auto [d, c] = leg(places[l], places[l + 1]);
      if (d < 0) {
        total = -1;
      } else {
        total += d;
        count *= c;
      }
    }
    if (total >= 0 && (best.distance < 0 || total < best.distance)) {
      best.distance = total;
      best.order.assign(places.begin() + 1, places.end() - 1);
      best.count = count;
    }
  } while (q.bestorder && std::next_permutation(perm.begin(), perm.end()));
  return best;
}

uint64_t saturated(unsigned __int128 c) {
  return c > kCountLimit ? kCountLimit : static_cast<uint64_t>(c);
}

// A course of the trip: each step a warp of the file, no avoided sector entered, each stop and
// the destination where `legends` says, in the order stated.
void expectrealcourse(const SectorTable& t, const TripQuery& q, const Trip& trip,
                      const SectorPath& c) {
  ASSERT_EQ(static_cast<int>(c.size()) - 1, trip.distance);
  ASSERT_EQ(c.front(), q.from);
  ASSERT_EQ(c.back(), q.to);
  for (size_t i = 1; i < c.size(); ++i) {
    const std::vector<int> w = plainwarps(t, c[i - 1]);
    ASSERT_NE(std::find(w.begin(), w.end(), c[i]), w.end()) << c[i - 1] << " to " << c[i];
    ASSERT_EQ(std::find(q.avoid.begin(), q.avoid.end(), c[i]), q.avoid.end()) << c[i];
  }
  ASSERT_EQ(trip.legends.size(), trip.order.size() + 1);
  for (size_t l = 0; l < trip.legends.size(); ++l) {
    ASSERT_LT(trip.legends[l], c.size());
    if (l > 0) {
      ASSERT_LE(trip.legends[l - 1], trip.legends[l]);
    }
    ASSERT_EQ(c[trip.legends[l]], l < trip.order.size() ? trip.order[l] : q.to);
  }
}

// The whole answer against the plain versions.
void expectplain(const SectorTable& t, const TripQuery& q) {
  SCOPED_TRACE("from " + std::to_string(q.from) + " to " + std::to_string(q.to) + ", " +
               std::to_string(q.via.size()) + " stops, " + std::to_string(q.avoid.size()) +
               " avoided" + (q.bestorder ? ", best order" : ""));
  const Trip trip = plantrip(t, q);
  const PlainTrip want = plaintrip(t, q);
  ASSERT_EQ(trip.found, want.distance >= 0);
  if (!trip.found) {
    EXPECT_EQ(trip.distance, kNoRoute);
    // The leg named really has no course, and every leg of the order given before it has one.
    std::vector<int> places{q.from};
    places.insert(places.end(), q.via.begin(), q.via.end());
    places.push_back(q.to);
    size_t l = 0;
    while (l + 1 < places.size() &&
           plaindistances(t, places[l], q.avoid)[static_cast<size_t>(places[l + 1])] >= 0)
      ++l;
    ASSERT_LT(l + 1, places.size());
    EXPECT_EQ(trip.legfrom, places[l]);
    EXPECT_EQ(trip.legto, places[l + 1]);
    return;
  }
  ASSERT_EQ(trip.distance, want.distance);
  ASSERT_EQ(trip.order, want.order);
  ASSERT_EQ(trip.count, saturated(want.count));
  expectrealcourse(t, q, trip, trip.path);

  // The first trips in order, from the plain courses of each leg combined.
  std::vector<int> places{q.from};
  places.insert(places.end(), want.order.begin(), want.order.end());
  places.push_back(q.to);
  const size_t most = static_cast<size_t>(q.alternatives) + 1;
  std::vector<SectorPath> trips{{static_cast<int16_t>(q.from)}};
  for (size_t l = 0; l + 1 < places.size(); ++l) {
    const std::vector<SectorPath> legs = plaincourses(t, places[l], places[l + 1], q.avoid, most);
    std::vector<SectorPath> longer;
    for (const SectorPath& head : trips)
      for (const SectorPath& leg : legs) {
        if (longer.size() == most) break;
        SectorPath c = head;
        c.insert(c.end(), leg.begin() + 1, leg.end());
        longer.push_back(c);
      }
    trips = longer;
  }
  ASSERT_EQ(trip.path, trips.front());
  ASSERT_EQ(trip.alternatives, std::vector<SectorPath>(trips.begin() + 1, trips.end()));
  ASSERT_EQ(trip.alternatives.size(),
            std::min<unsigned __int128>(want.count - 1, static_cast<unsigned>(q.alternatives)));
  std::set<SectorPath> distinct{trip.path};
  for (const SectorPath& c : trip.alternatives) {
    expectrealcourse(t, q, trip, c);
    ASSERT_TRUE(distinct.insert(c).second);
  }
}

// A random query on `t`: any start, a stop list of up to `maxstops`, avoids now and then (the
// start among them sometimes), a destination anywhere (often the start: a round trip).
TripQuery randomquery(const SectorTable& t, std::mt19937& rng, int maxstops) {
  const int n = sectorcount(t);
  std::vector<int> explored;
  for (int s = 1; s <= n; ++s)
    if (getsector(t, s)) explored.push_back(s);
  TripQuery q;
  q.from = explored[static_cast<size_t>(pick(rng, 0, static_cast<int>(explored.size()) - 1))];
  q.to = pick(rng, 0, 3) == 0 ? q.from : pick(rng, 1, n);
  std::vector<int> others;
  for (int s = 1; s <= n; ++s)
    if (s != q.from) others.push_back(s);
  std::shuffle(others.begin(), others.end(), rng);
  const int stops = std::min(pick(rng, 0, maxstops), static_cast<int>(others.size()));
  q.via.assign(others.begin(), others.begin() + stops);
  if (pick(rng, 0, 2) == 0) {
    for (int a = pick(rng, 1, 4); a > 0; --a) {
      const int s = pick(rng, 1, n);
      if (s != q.to && std::find(q.via.begin(), q.via.end(), s) == q.via.end())
        q.avoid.push_back(s);
    }
    if (pick(rng, 0, 3) == 0 && q.to != q.from) q.avoid.push_back(q.from);
  }
  q.bestorder = pick(rng, 0, 1) == 1;
  q.alternatives = pick(rng, 0, 4);
  return q;
}

struct Shape {
  test::UniverseShape shape;
  int universes;
  int maxstops;
};

// ---- Random universes ----

TEST(TripTest, AgreesWithThePlainVersionsOnRandomUniverses) {
  const Shape shapes[] = {
      // one-way warps, about a third of the sectors unexplored
      {{"one-way", 8, 40, 0.7, 1, 4, 0.2}, 150, 7},
      // nearly all two-way, many equally short courses
      {{"two-way", 10, 60, 0.9, 2, 6, 0.9}, 120, 7},
      // self-warps and a sector named twice in a list, unsorted lists
      {{"repeats", 6, 30, 0.8, 1, 7, 0.5, false, true}, 150, 5},
      // sparse: most trips have no course
      {{"sparse", 20, 80, 0.5, 1, 2, 0.3}, 100, 4},
  };
  std::mt19937 rng(1402);
  // What the queries reached: a comparison of trips that all have no course proves little.
  int asked = 0, found = 0, reordered = 0, several = 0, avoided = 0;
  for (const Shape& s : shapes) {
    for (int u = 0; u < s.universes; ++u) {
      const SectorTable t = test::randomuniverse(s.shape, rng);
      SCOPED_TRACE(std::string(s.shape.name) + " universe " + std::to_string(u));
      for (int k = 0; k < 3; ++k) {
        const TripQuery q = randomquery(t, rng, s.maxstops);
        if (checktrip(t, q)) continue;  // the checks are tested on their own
        expectplain(t, q);
        if (HasFatalFailure()) return;
        const Trip trip = plantrip(t, q);
        // The reversed warps made before (a loaded universe's own) give the same trip.
        const ReverseWarps back = reversewarps(t);
        const Trip shared = plantrip(t, q, &back);
        EXPECT_EQ(shared.path, trip.path);
        EXPECT_EQ(shared.alternatives, trip.alternatives);
        EXPECT_EQ(shared.count, trip.count);
        ++asked;
        found += trip.found;
        reordered += trip.found && q.bestorder && q.via.size() >= 2 && trip.given != trip.distance;
        several += trip.found && trip.count > 1;
        avoided += trip.found && !q.avoid.empty();
      }
    }
  }
  EXPECT_GE(found * 3, asked) << found << " of " << asked << " trips found";
  EXPECT_GE(reordered * 10, found) << reordered << " of " << found << " made shorter by the order";
  EXPECT_GE(several * 3, found) << several << " of " << found << " with several courses";
  EXPECT_GE(avoided * 5, found) << avoided << " of " << found << " with avoids";
}

// With many stops the plain version cannot try every order; it still checks the order given,
// and the best order's distance against the shortest of many random orders.
TEST(TripTest, SixteenStopsInTheBestOrderAreNoLongerThanAnyOrderTried) {
  std::mt19937 rng(16);
  for (int u = 0; u < 20; ++u) {
    const SectorTable t = test::randomuniverse({"dense", 40, 80, 0.95, 3, 6, 0.95}, rng);
    TripQuery q = randomquery(t, rng, 0);
    q.avoid.clear();
    std::vector<int> others;
    for (int s = 1; s <= sectorcount(t); ++s)
      if (s != q.from) others.push_back(s);
    std::shuffle(others.begin(), others.end(), rng);
    q.via.assign(others.begin(), others.begin() + kMaxStops);
    ASSERT_FALSE(checktrip(t, q));
    q.bestorder = false;
    const Trip given = plantrip(t, q);
    expectplain(t, q);
    q.bestorder = true;
    const Trip best = plantrip(t, q);
    if (!given.found) continue;
    ASSERT_TRUE(best.found);
    EXPECT_EQ(best.given, given.distance);
    EXPECT_LE(best.distance, given.distance);
    expectrealcourse(t, q, best, best.path);
    std::vector<int> order = q.via;
    for (int tries = 0; tries < 200; ++tries) {
      std::shuffle(order.begin(), order.end(), rng);
      TripQuery fixed = q;
      fixed.via = order;
      fixed.bestorder = false;
      const Trip other = plantrip(t, fixed);
      if (other.found) {
        EXPECT_LE(best.distance, other.distance);
      }
    }
    // The order found, given as it is, makes a trip as short.
    TripQuery again = q;
    again.via = best.order;
    again.bestorder = false;
    EXPECT_EQ(plantrip(t, again).distance, best.distance);
  }
}

// A leg without avoids is the course command 7's route finder chooses.
TEST(TripTest, ALegIsTheCourseFindrouteFinds) {
  std::mt19937 rng(7);
  for (int u = 0; u < 200; ++u) {
    SectorTable t = test::randomuniverse({"mixed", 10, 200, 0.8, 1, 5, 0.6}, rng);
    TripQuery q = randomquery(t, rng, 0);
    q.avoid.clear();
    const Trip trip = plantrip(t, q);
    _warplist route;
    const int d = findroute(t, route, getsector(t, q.from), q.to, kLongestRoute);
    ASSERT_EQ(trip.found, d != kNoRoute);
    if (!trip.found) continue;
    ASSERT_EQ(trip.distance, d);
    route.push_back(static_cast<int16_t>(q.to));
    ASSERT_EQ(trip.path, route);
  }
}

// ---- Fixtures ----

// 1 to 4 by two ways of two warps (through 2 or 3), 4 to 5; 5 back to 1 one way; 6 unexplored.
constexpr const char* kSquare = "1 2 3\n2 4\n3 4\n4 5\n5 1 6\n";

TripQuery query(int from, int to, std::vector<int> via = {}, std::vector<int> avoid = {},
                bool best = false) {
  TripQuery q;
  q.from = from;
  q.to = to;
  q.via = std::move(via);
  q.avoid = std::move(avoid);
  q.bestorder = best;
  return q;
}

TEST(TripTest, CountsEveryEquallyShortCourseAndListsTheOthersInOrder) {
  const SectorTable t = makewarps(kSquare, 6);
  const Trip trip = plantrip(t, query(1, 5));
  ASSERT_TRUE(trip.found);
  EXPECT_EQ(trip.distance, 3);
  EXPECT_EQ(trip.path, (SectorPath{1, 2, 4, 5}));
  EXPECT_EQ(trip.count, 2u);
  EXPECT_EQ(trip.alternatives, (std::vector<SectorPath>{{1, 3, 4, 5}}));
  // A round trip through 4 twice: legs multiply (2 ways there, one back and 2 again).
  const Trip twice = plantrip(t, query(1, 4, {5}));
  EXPECT_EQ(twice.count, 4u);
  EXPECT_EQ(twice.path, (SectorPath{1, 2, 4, 5, 1, 2, 4}));
  EXPECT_EQ(twice.legends, (std::vector<size_t>{3, 6}));
  EXPECT_EQ(twice.alternatives,
            (std::vector<SectorPath>{
                {1, 2, 4, 5, 1, 3, 4}, {1, 3, 4, 5, 1, 2, 4}, {1, 3, 4, 5, 1, 3, 4}}));
}

TEST(TripTest, AvoidedSectorsAreNeverEnteredButTheStartMayBeOne) {
  const SectorTable t = makewarps(kSquare, 6);
  const Trip around = plantrip(t, query(1, 5, {}, {2}));
  EXPECT_EQ(around.path, (SectorPath{1, 3, 4, 5}));
  EXPECT_EQ(around.count, 1u);
  // From an avoided start: it is left, but no later leg comes back through it.
  const Trip out = plantrip(t, query(1, 4, {}, {1}));
  EXPECT_EQ(out.path, (SectorPath{1, 2, 4}));
  const Trip back = plantrip(t, query(1, 2, {5}, {1}));
  EXPECT_FALSE(back.found);
  EXPECT_EQ(back.legfrom, 5);
  EXPECT_EQ(back.legto, 2);
  EXPECT_EQ(plantrip(t, query(1, 5, {}, {2, 3})).legfrom, 1);
}

TEST(TripTest, OneWayWarpsAndUnexploredSectors) {
  const SectorTable t = makewarps(kSquare, 6);
  // 5 leads to 1 but nothing leads from 2 back to 1 but through 4 and 5.
  EXPECT_EQ(plantrip(t, query(2, 1)).path, (SectorPath{2, 4, 5, 1}));
  // An unexplored destination some list names is reached; an unexplored stop is a dead end.
  EXPECT_EQ(plantrip(t, query(1, 6)).distance, 4);
  const Trip dead = plantrip(t, query(1, 5, {6}));
  EXPECT_FALSE(dead.found);
  EXPECT_EQ(dead.legfrom, 6);
  EXPECT_EQ(dead.legto, 5);
  // The same sector as start and destination with no stops: no warp at all.
  const Trip here = plantrip(t, query(4, 4));
  EXPECT_EQ(here.distance, 0);
  EXPECT_EQ(here.path, (SectorPath{4}));
  EXPECT_EQ(here.count, 1u);
  // A stop that is the destination: the last leg has no warp.
  EXPECT_EQ(plantrip(t, query(1, 4, {4})).path, (SectorPath{1, 2, 4}));
}

// The tie rule: of equally short orders the one whose first stop stands earliest in the list
// given, then the second, and so on; so an order given that is shortest is kept.
TEST(TripTest, TiesBetweenOrdersGoToTheEarliestStopsOfTheListGiven) {
  // A star: 1 has two-way warps to 10, 20 and 30; every order of the three costs the same.
  const SectorTable star = makewarps("1 10 20 30\n10 1\n20 1\n30 1\n", 40);
  for (const std::vector<int>& via : {std::vector<int>{30, 10, 20}, std::vector<int>{20, 30, 10}}) {
    const Trip trip = plantrip(star, query(1, 1, via, {}, true));
    EXPECT_EQ(trip.order, via);
    EXPECT_EQ(trip.given, trip.distance);
  }
  // A ring 1 > 2 > 3 > 4 > 1, with 1 > 3 one way. Through 4 and 3, from 1 back to 1: the order
  // given (4 then 3) takes 2 + 2 + 2 warps, 3 then 4 takes 1 + 1 + 1.
  const SectorTable ring = makewarps("1 2 3\n2 3\n3 4\n4 1\n", 4);
  const Trip better = plantrip(ring, query(1, 1, {4, 3}, {}, true));
  EXPECT_EQ(better.order, (std::vector<int>{3, 4}));
  EXPECT_EQ(better.distance, 3);
  EXPECT_EQ(better.given, 6);
  // Two orders equally short, neither the one given: 5 and 6 hang off 1 two-way, 7 lies beyond
  // both. Given 7, 6, 5: the best orders are 6 7 5 and 5 7 6 (4 warps, every other order 6); 6
  // stands before 5 in the list, so 6 first.
  const SectorTable fork = makewarps("1 5 6\n5 1 7\n6 1 7\n7 5 6\n", 7);
  const Trip tie = plantrip(fork, query(1, 1, {7, 6, 5}, {}, true));
  const PlainTrip plain = plaintrip(fork, query(1, 1, {7, 6, 5}, {}, true));
  EXPECT_EQ(tie.order, plain.order);
  EXPECT_EQ(tie.order, (std::vector<int>{6, 7, 5}));
}

TEST(TripTest, CountsSaturate) {
  // A chain of diamonds: sector 3i+1 warps to 3i+2 and 3i+3, both to 3i+4; each doubles the
  // count. 63 diamonds: 2^63 courses; 64: one more than the largest count.
  auto diamonds = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      const int a = 3 * i + 1;
      text += std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + 2) + "\n" +
              std::to_string(a + 1) + " " + std::to_string(a + 3) + "\n" + std::to_string(a + 2) +
              " " + std::to_string(a + 3) + "\n";
    }
    return makewarps(text, 3 * n + 1);
  };
  const SectorTable exact = diamonds(63);
  EXPECT_EQ(plantrip(exact, query(1, 190)).count, uint64_t{1} << 63);
  const SectorTable over = diamonds(64);
  EXPECT_EQ(plantrip(over, query(1, 193)).count, kCountLimit);
  // Legs multiply and saturate: 2^32 courses to 97, as many from 97 on to 193.
  EXPECT_EQ(plantrip(over, query(1, 97)).count, uint64_t{1} << 32);
  EXPECT_EQ(plantrip(over, query(1, 193, {97})).count, kCountLimit);
  EXPECT_EQ(plantrip(over, query(1, 193, {94})).count, kCountLimit);
}

// ---- Lists and checks ----

TEST(TripTest, SectorListsAreNumbersBetweenBlanksOrCommas) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<int> sectors;
    const char* error;
  };
  const Case cases[] = {
      {"", true, {}, ""},
      {"   ", true, {}, ""},
      {"12", true, {12}, ""},
      {"1 2,3", true, {1, 2, 3}, ""},
      {" ,1,, 2 ,\t3, ", true, {1, 2, 3}, ""},
      {"007", true, {7}, ""},
      {"99999999999999", true, {INT_MAX}, ""},
      {"1 2x 3", false, {}, "Not a sector number: 2x"},
      {"-3", false, {}, "Not a sector number: -3"},
      {"1;2", false, {}, "Not a sector number: 1;2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> got{99};
    std::string error;
    ASSERT_EQ(parsesectors(c.text, got, error), c.ok);
    if (c.ok)
      EXPECT_EQ(got, c.sectors);
    else
      EXPECT_EQ(error, c.error);
  }
  int one = 0;
  std::string error;
  EXPECT_TRUE(parsesector(" 42 ", one, error));
  EXPECT_EQ(one, 42);
  EXPECT_FALSE(parsesector("", one, error));
  EXPECT_EQ(error, "No sector given.");
  EXPECT_FALSE(parsesector("4 2", one, error));
  EXPECT_EQ(error, "One sector, not a list: 4 2");
  EXPECT_FALSE(parsesector("4a", one, error));
  EXPECT_EQ(error, "Not a sector number: 4a");
}

TEST(TripTest, ChecksSayWhatIsWrongAndWhere) {
  const SectorTable t = makewarps(kSquare, 6);
  struct Case {
    const char* what;
    TripQuery query;
    TripField field;
    const char* message;
  };
  std::vector<int> seventeen(17);
  std::iota(seventeen.begin(), seventeen.end(), 2);
  const SectorTable big = makewarps(kSquare, 30);
  const Case cases[] = {
      {"start outside", query(0, 1), TripField::from,
       "Sector 0 is not in the universe: it has sectors 1 to 6."},
      {"start unexplored", query(6, 1), TripField::from,
       "Sector 6 is unexplored: no warps out of it are known."},
      {"destination outside", query(1, 7), TripField::to,
       "Sector 7 is not in the universe: it has sectors 1 to 6."},
      {"stop outside", query(1, 5, {2, 70}), TripField::via,
       "Sector 70 is not in the universe: it has sectors 1 to 6."},
      {"stop the start", query(1, 5, {2, 1}), TripField::via, "Sector 1 is the start."},
      {"stop twice", query(1, 5, {2, 3, 2}), TripField::via, "Sector 2 is a stop twice."},
      {"avoid outside", query(1, 5, {2}, {9}), TripField::avoid,
       "Sector 9 is not in the universe: it has sectors 1 to 6."},
      {"stop avoided", query(1, 5, {2, 3}, {4, 3}), TripField::avoid, "Sector 3 is to be avoided."},
      {"destination avoided", query(1, 5, {}, {5}), TripField::avoid, "Sector 5 is to be avoided."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = checktrip(t, c.query);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->field, c.field);
    EXPECT_EQ(p->message, c.message);
  }
  const auto many = checktrip(big, query(1, 5, seventeen));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->field, TripField::via);
  EXPECT_EQ(many->message, "Too many stops: 17 (at most 16).");
  seventeen.pop_back();
  EXPECT_FALSE(checktrip(big, query(1, 5, seventeen)));
  // The start may be avoided, an avoided sector may be named twice, the destination may be an
  // unexplored sector, a stop the destination.
  EXPECT_FALSE(checktrip(t, query(1, 6, {5, 6}, {1, 2, 2})));
}

// ---- The distance listing ----

TEST(TripTest, DistancesAreEveryReachableSectorNearestFirstThenByNumber) {
  std::mt19937 rng(99);
  for (int u = 0; u < 150; ++u) {
    const SectorTable t =
        test::randomuniverse({"mixed", 5, 120, 0.75, 1, 6, 0.5, u % 3 == 0, u % 3 == 0}, rng);
    const int n = sectorcount(t);
    const int from = pick(rng, 1, n);
    std::vector<int> avoid;
    for (int a = pick(rng, 0, 5); a > 0; --a) avoid.push_back(pick(rng, 1, n));
    for (bool reverse : {false, true}) {
      SCOPED_TRACE("universe " + std::to_string(u) + (reverse ? " reverse" : ""));
      const std::vector<int> d = plaindistances(t, from, avoid, reverse);
      std::vector<std::pair<int, int>> want;
      for (int s = 1; s <= n; ++s)
        if (d[static_cast<size_t>(s)] >= 0) want.emplace_back(d[static_cast<size_t>(s)], s);
      std::sort(want.begin(), want.end());
      std::vector<std::pair<int, int>> got;
      for (const Reached& r : distances(t, from, reverse, avoid))
        got.emplace_back(r.distance, r.sector);
      ASSERT_EQ(got, want);
      // The same with the reversed warps made before, as a loaded universe shares them.
      const ReverseWarps back = reversewarps(t);
      got.clear();
      for (const Reached& r : distances(t, from, reverse, avoid, &back))
        got.emplace_back(r.distance, r.sector);
      ASSERT_EQ(got, want);
      if (!reverse) {
        const std::vector<int16_t> legs = legdistances(t, from, avoid);
        ASSERT_EQ(std::vector<int>(legs.begin(), legs.end()), d);
      }
    }
  }
}

TEST(TripTest, DistancesOnAFixture) {
  const SectorTable t = makewarps(kSquare, 6);
  auto list = [&](int from, bool reverse, std::vector<int> avoid) {
    std::vector<std::pair<int, int>> out;
    for (const Reached& r : distances(t, from, reverse, avoid))
      out.emplace_back(r.sector, r.distance);
    return out;
  };
  using P = std::vector<std::pair<int, int>>;
  EXPECT_EQ(list(1, false, {}), (P{{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 4}}));
  EXPECT_EQ(list(1, false, {2, 5}), (P{{1, 0}, {3, 1}, {4, 2}}));
  EXPECT_EQ(list(4, true, {}), (P{{4, 0}, {2, 1}, {3, 1}, {1, 2}, {5, 3}}));
  EXPECT_EQ(list(4, true, {4, 1}), (P{{4, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(list(6, false, {}), (P{{6, 0}}));
}

}  // namespace
}  // namespace warpnav
