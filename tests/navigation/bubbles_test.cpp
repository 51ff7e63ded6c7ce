// The bubble search: the worked example, the rules one by one, and the search against the
// literal version on the example universe, generated and random universes.
#include "navigation/bubbles.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generate.h"
#include "navigation/literal_bubbles.h"
#include "navigation/random_universe.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::makeports;
using test::makewarps;

// The worked example: links 1-2, 2-3, 3-4, 4-1, 1-14, 14-3, 2-5, 2-6, 5-6, 6-7, 7-8, 3-9, 9-10,
// 10-11, 11-9, 4-12, 12-13; one-way 14 > 13, 8 > 3, 11 > 50, 3 > 60; ports at 7 and 10; every
// sector not named unexplored.
const char* const kExample =
    "1 2 4 14\n"
    "2 1 3 5 6\n"
    "3 2 4 9 14 60\n"
    "4 1 3 12\n"
    "5 2 6\n"
    "6 2 5 7\n"
    "7 6 8\n"
    "8 3 7\n"
    "9 3 10 11\n"
    "10 9 11\n"
    "11 9 10 50\n"
    "12 4 13\n"
    "13 12\n"
    "14 1 3 13\n";
const char* const kExamplePorts =
    "7 -100 50% 100 50% 100 50%\n"
    "10 100 50% -100 50% 100 50%\n";

Bubble bubble(int gate, std::vector<int> sectors, std::vector<int> depths, int deepest, int depth,
              std::vector<int> ports, std::vector<WarpPair> backdoors, std::vector<WarpPair> oneway,
              std::vector<WarpPair> unexplored) {
  return Bubble{gate,
                std::move(sectors),
                std::move(depths),
                deepest,
                depth,
                std::move(ports),
                std::move(backdoors),
                std::move(oneway),
                std::move(unexplored)};
}

TEST(BubblesTest, TheWorkedExample) {
  const SectorTable w = makewarps(kExample, 100);
  const PortTree p = makeports(kExamplePorts, 100);
  const Bubble gate2 = bubble(2, {5, 6, 7, 8}, {1, 1, 2, 3}, 8, 3, {7}, {}, {{8, 3}}, {});
  const Bubble gate3 = bubble(3, {9, 10, 11}, {1, 2, 2}, 10, 2, {10}, {}, {}, {{11, 50}});
  const Bubble gate4 = bubble(4, {12, 13}, {1, 2}, 13, 2, {}, {{14, 13}}, {}, {});
  const Bubble gate6 = bubble(6, {7, 8}, {1, 2}, 8, 2, {7}, {}, {{8, 3}}, {});
  EXPECT_EQ(findbubbles(w, p.root, 2, 100), (std::vector<Bubble>{gate2, gate3, gate4}));
  EXPECT_EQ(findbubbles(w, p.root, 2, 3), (std::vector<Bubble>{gate3, gate4, gate6}));
  EXPECT_TRUE(gate4.gapped());
  EXPECT_FALSE(gate2.gapped());
}

TEST(BubblesTest, NearestTheGateFirst) {
  const Bubble b = bubble(2, {5, 6, 7, 8, 9}, {3, 1, 2, 1, 3}, 5, 3, {}, {}, {}, {});
  EXPECT_EQ(bydepth(b), (std::vector<std::pair<int, int>>{{6, 1}, {8, 1}, {7, 2}, {5, 3}, {9, 3}}));
}

// {gate, size, first sector} of each bubble found, in the listing's order.
std::vector<std::array<int, 3>> gates(const std::vector<Bubble>& bubbles) {
  std::vector<std::array<int, 3>> out;
  for (const Bubble& b : bubbles) out.push_back({b.gate, b.size(), b.sectors.front()});
  return out;
}

TEST(BubblesTest, TheRulesOneByOne) {
  struct Case {
    const char* what;
    const char* warps;
    int smallest, largest;
    std::vector<std::array<int, 3>> gates;  // {gate, size, first sector}
  };
  const Case cases[] = {
      {"a corridor behind a gate: only the outermost in range",
       "1 2\n2 1 3\n3 2 4\n4 3 5\n5 4\n",
       1,
       100,
       {{2, 3, 3}}},
      {"too big to list: the one inside is listed",
       "1 2\n2 1 3\n3 2 4\n4 3 5\n5 4\n",
       1,
       2,
       {{3, 2, 4}}},
      {"below the smallest: nothing", "1 2\n2 1 3\n3 2\n", 2, 100, {}},
      {"the root is never a gate", "1 2 3\n2 1\n3 1\n", 1, 100, {}},
      {"a one-way warp is no link: 3 and 4 stand apart", "1 2\n2 1 3\n3 4\n4 3\n", 1, 100, {}},
      {"a ring has no gate", "1 2 4\n2 1 3\n3 2 4\n4 1 3\n", 1, 100, {}},
      {"a gate with two bubbles, the lower first sector first",
       "1 2\n2 1 3 5\n3 2 4\n4 3\n5 2 6\n6 5\n",
       1,
       100,
       {{2, 2, 3}, {2, 2, 5}}},
      {"the bubbles inside them",
       "1 2\n2 1 3 5\n3 2 4\n4 3\n5 2 6\n6 5\n",
       1,
       1,
       {{3, 1, 4}, {5, 1, 6}}},
      {"the most sectors first, then the lower gate",
       "1 5 2 8\n2 1 3\n3 2\n5 1 6\n6 5\n8 1 9\n9 8 10\n10 9\n",
       1,
       100,
       {{8, 2, 9}, {2, 1, 3}, {5, 1, 6}}},
      // Sectors 1 and 2 stand apart from 5, 6, 7, 8; the larger part is the reference.
      {"the part with the most sectors", "1 2\n2 1\n5 6\n6 5 7\n7 6 8\n8 7\n", 1, 100, {{6, 2, 7}}},
      // Two parts of three: the one with the lower sector, 3 to 5, rooted at 3.
      {"a tie goes to the lower sector", "3 4\n4 3 5\n5 4\n7 8\n8 7 9\n9 8\n", 1, 100, {{4, 1, 5}}},
      {"repeats and self-warps are taken once or not at all",
       "1 2 2 1\n2 1 1 3 2\n3 2 3\n",
       1,
       100,
       {{2, 1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SectorTable w = makewarps(c.warps, 20);
    EXPECT_EQ(gates(findbubbles(w, nullptr, c.smallest, c.largest)), c.gates);
    EXPECT_EQ(gates(test::literalbubbles(w, nullptr, c.smallest, c.largest)), c.gates);
  }
}

TEST(BubblesTest, WarpsBeyondTheTableAreIgnored) {
  SectorTable w = makewarps("1 2\n2 1 3\n3 2\n", 3);
  w[2]->warp[1] = 40;  // a table of three sectors: 40 names no sector
  const std::vector<Bubble> found = findbubbles(w, nullptr, 1, 3);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].unexplored_exits.empty());
  EXPECT_EQ(found, test::literalbubbles(w, nullptr, 1, 3));
}

TEST(BubblesTest, BordersOfOneBubble) {
  // Gate 2, bubble {3, 4}: 5 > 3 a backdoor from outside, 2 > 3 the gate's own, 4 > 5 a one-way
  // exit, 4 > 9 an unexplored exit named twice, 3 > 2 back to the gate no exit.
  const SectorTable w = makewarps("1 2 5\n2 1 3\n3 2 4\n4 3 5 9 9\n5 1 3\n", 20);
  const std::vector<Bubble> found = findbubbles(w, nullptr, 1, 100);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], bubble(2, {3, 4}, {1, 2}, 4, 2, {}, {{5, 3}}, {{4, 5}}, {{4, 9}}));
}

// A list ends at its first 0: a sector in a slot after it is no warp, whichever slot the 0 is in.
// 1-2 is a link and 2 lists 3; 3 names 2 in slot `at` (a link: gate 2, bubble {3}) or only after
// a 0 in that slot (2 > 3 is one-way: 3 is apart, and there is no bubble).
TEST(BubblesTest, SlotsAfterAListsEndAreNoWarps) {
  for (size_t at = 0; at < kMaxWarps; ++at)
    for (bool ended : {false, true}) {
      SectorTable w = makesectortable(20);
      w[0] = _warp{1, {2}};
      w[1] = _warp{2, {1, 3}};
      _warp three{3};
      for (size_t k = 0; k < at; ++k) three.warp[k] = static_cast<int16_t>(10 + k);  // unexplored
      for (size_t k = at; k < kMaxWarps; ++k) three.warp[k] = 2;
      if (ended) three.warp[at] = 0;
      w[2] = three;
      SCOPED_TRACE("slot " + std::to_string(at) + (ended ? ": 0, then 2" : ": 2"));
      const std::vector<Bubble> found = findbubbles(w, nullptr, 1, 20);
      EXPECT_EQ(found, test::literalbubbles(w, nullptr, 1, 20));
      ASSERT_EQ(found.size(), ended ? 0u : 1u);
      if (!ended) {
        EXPECT_EQ(found[0].sectors, std::vector<int>{3});
      }
    }
}

// A chain as long as the universe: the pass must not recurse once per sector.
TEST(BubblesTest, AChainOfThirtyThousandSectors) {
  SectorTable w = makesectortable(kMaxSectors);
  for (int s = 1; s <= kMaxSectors; ++s) {
    _warp r{static_cast<int16_t>(s)};
    int k = 0;
    if (s > 1) r.warp[static_cast<size_t>(k++)] = static_cast<int16_t>(s - 1);
    if (s < kMaxSectors) r.warp[static_cast<size_t>(k++)] = static_cast<int16_t>(s + 1);
    w[static_cast<size_t>(s - 1)] = r;
  }
  const std::vector<Bubble> found = findbubbles(w, nullptr, 2, 100);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].gate, kMaxSectors - 100);
  EXPECT_EQ(found[0].size(), 100);
  EXPECT_EQ(found[0].deepest, kMaxSectors);
  EXPECT_EQ(found[0].depth, 100);
  EXPECT_EQ(findbubbles(w, nullptr, 1, kMaxSectors).front().size(), kMaxSectors - 2);
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The size ranges every differential case is tried with.
const std::pair<int, int> kRanges[] = {{1, 30000}, {2, 100}, {2, 3}, {1, 1}, {3, 8}, {5, 40}};

void expectliteral(const SectorTable& w, const _port* ports, const std::string& what) {
  for (const auto& [smallest, largest] : kRanges) {
    SCOPED_TRACE(what + " sizes " + std::to_string(smallest) + " to " + std::to_string(largest));
    ASSERT_EQ(findbubbles(w, ports, smallest, largest),
              test::literalbubbles(w, ports, smallest, largest));
  }
}

// Unexplored slots past the last sector change nothing, whether the search keeps its sector
// numbers in 16 bits (below 65,535 slots) or in 32.
TEST(BubblesTest, EmptySlotsAtTheEndChangeNothing) {
  const std::string base = std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun";
  const SectorTable example = makewarps(readfile(base + ".sct"));
  const PortTree ports = makeports(readfile(base + ".prt"));
  for (const auto& [smallest, largest] : kRanges) {
    const std::vector<Bubble> expected = findbubbles(example, ports.root, smallest, largest);
    for (int slots : {32767, 65534, 65535, 70000}) {
      SectorTable w = example;
      w.resize(static_cast<size_t>(slots));
      EXPECT_EQ(findbubbles(w, ports.root, smallest, largest), expected)
          << slots << " slots, sizes " << smallest << " to " << largest;
    }
  }
}

// No list can name a sector above 32,767, so a warp from one is never a link, even when its
// number cut to 16 bits is a sector that the target lists (here the target itself): gate 3's
// bubble {2}, with the warp from the high sector a backdoor.
TEST(BubblesTest, AWarpFromASectorNoListCanNameIsOneWay) {
  for (int slots : {40000, 70000}) {
    SectorTable w = makewarps("1 3\n2 2 3\n3 1 2\n", 10);
    w.resize(static_cast<size_t>(slots));
    const int high = slots == 40000 ? 32768 + 2 : 65536 + 2;  // 2, cut to 15 or 16 bits
    _warp r{};
    r.warp[0] = 2;
    w[static_cast<size_t>(high) - 1] = r;
    EXPECT_EQ(findbubbles(w, nullptr, 1, 10),
              (std::vector<Bubble>{bubble(3, {2}, {1}, 2, 1, {}, {{high, 2}}, {}, {})}))
        << slots << " slots";
  }
}

TEST(BubblesTest, AsLiteralOnTheExampleUniverse) {
  const std::string base = std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun";
  const SectorTable w = makewarps(readfile(base + ".sct"));
  const PortTree p = makeports(readfile(base + ".prt"));
  ASSERT_FALSE(findbubbles(w, p.root, 2, 100).empty());
  expectliteral(w, p.root, "example");
}

TEST(BubblesTest, AsLiteralOnGeneratedUniverses) {
  struct Shape {
    double explored, warps, oneway;
  };
  const Shape shapes[] = {{0.8, 0, 0.05}, {0.6, 2.2, 0.2}, {0.95, 2.0, 0.0}, {0.5, 3.5, 0.4}};
  uint64_t seed = 1;
  for (const Shape& s : shapes)
    for (int sectors : {60, 300}) {
      GeneratorOptions o;
      o.seed = seed++;
      o.sectors = sectors;
      o.explored = s.explored;
      o.warps = s.warps;
      o.oneway = s.oneway;
      const GeneratedUniverse g = generate(o);
      const SectorTable w = makewarps(g.sct, sectors);
      const PortTree p = makeports(g.prt, sectors);
      expectliteral(w, p.root, "generated seed " + std::to_string(o.seed));
    }
}

TEST(BubblesTest, AsLiteralOnRandomUniverses) {
  const test::UniverseShape shapes[] = {
      {"sparse two-way", 5, 60, 0.8, 1, 2, 0.9},
      {"trees and a few rings", 5, 80, 0.9, 1, 3, 0.95},
      {"one-way mostly", 5, 60, 0.7, 1, 4, 0.3},
      {"repeats, self-warps, unsorted", 5, 60, 0.8, 1, 5, 0.8, false, true},
  };
  std::mt19937 rng(19);
  for (const auto& shape : shapes)
    for (int i = 0; i < 150; ++i) {
      const SectorTable w = test::randomuniverse(shape, rng);
      expectliteral(w, nullptr, std::string(shape.name) + " #" + std::to_string(i));
    }
}

// Rings, corridors and two-link bubbles hung on random sectors of what is already built, then
// one-way warps and warps into unexplored sectors: many gates, nested deep.
SectorTable ringsandcorridors(std::mt19937& rng, int n) {
  SectorTable t = makesectortable(n);
  const int explored = n * 3 / 4;
  t[0] = _warp{1};
  auto add = [&](int from, int to) {
    _warp& r = *t[static_cast<size_t>(from - 1)];
    const int k = countwarps(r);
    if (k < kMaxWarps) r.warp[static_cast<size_t>(k)] = static_cast<int16_t>(to);
    return k < kMaxWarps;
  };
  auto join = [&](int a, int b) {
    if (countwarps(*t[static_cast<size_t>(a - 1)]) < kMaxWarps &&
        countwarps(*t[static_cast<size_t>(b - 1)]) < kMaxWarps) {
      add(a, b);
      add(b, a);
    }
  };
  int made = 1;
  while (made < explored) {
    const int at = test::pick(rng, 1, made);
    const int len = std::min(test::pick(rng, 1, 6), explored - made);
    int prev = at;
    for (int k = 1; k <= len; ++k) {
      t[static_cast<size_t>(made + k - 1)] = _warp{static_cast<int16_t>(made + k)};
      join(prev, made + k);
      prev = made + k;
    }
    switch (test::pick(rng, 0, 2)) {
      case 0:  // a ring back to where it hangs
        if (len >= 2) join(prev, at);
        break;
      case 1:  // a second link to the gate
        if (len >= 2) join(at, made + 2);
        break;
      default:  // a corridor
        break;
    }
    made += len;
  }
  for (int k = 0; k < n / 10; ++k) add(test::pick(rng, 1, made), test::pick(rng, 1, made));
  for (int k = 0; k < n / 10; ++k) add(test::pick(rng, 1, made), test::pick(rng, made + 1, n));
  return t;
}

TEST(BubblesTest, AsLiteralOnRingsAndCorridors) {
  std::mt19937 rng(13);
  for (int i = 0; i < 200; ++i) {
    const SectorTable w = ringsandcorridors(rng, test::pick(rng, 4, 120));
    expectliteral(w, nullptr, "rings #" + std::to_string(i));
  }
}

}  // namespace
}  // namespace warpnav
