// Command 4: the good-by-good tests, the listing and its removed partial lines, the distances.
#include "navigation/traderoute.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "navigation/random_universe.h"
#include "navigation/route.h"
#include "platform/console/console.h"
#include "test_util.h"

namespace warpnav {

void PrintTo(const TradeRoute& r, std::ostream* os) {
  *os << r.a << "/" << r.b << " classes " << r.aclass << "/" << r.bclass << " goods";
  for (Flow f : r.goods) *os << " " << static_cast<int>(f);
  if (r.hasdistance) *os << " distance " << r.distance;
}

namespace {

using test::makeports;
using test::makewarps;

// A port line: quantities (negative: the port buys) and percentages of the three goods.
std::string port(int sector, int f, int fp, int o, int op, int e, int ep) {
  return std::to_string(sector) + " " + std::to_string(f) + " " + std::to_string(fp) + "% " +
         std::to_string(o) + " " + std::to_string(op) + "% " + std::to_string(e) + " " +
         std::to_string(ep) + "%\n";
}

std::string output() {
  return test::windowtext();
}

// What the listing says when no pair passes the limits.
std::string none(int perc, int volume) {
  return "No trade routes of " + std::to_string(perc) + "% and " + std::to_string(volume) + ".\n";
}

// Runs command 4 with `answers` typed at its questions (and spare keys for pauses).
HeadlessBackend& run(SectorTable& warps, const PortTree& ports, const std::string& answers) {
  HeadlessBackend& screen = test::scripted(answers + std::string(8, ' '));
  traderoute(warps, ports.root);
  return screen;
}

// 10 sells fuel ore and buys organics; 20 buys fuel ore and sells organics; both sell equipment.
const char* const kPairWarps = "10 20\n20 10\n";
const std::string kPairPorts =
    port(10, 500, 80, -600, 90, 300, 50) + port(20, -400, 70, 700, 60, 200, 40);

TEST(TradeRouteTest, MatchTestsNeedABuyerAndASeller) {
  _port buys{1, -5, -5, -5}, sells{2, 5, 5, 5}, zero{3, 0, 0, 0};
  EXPECT_EQ(fmatch(buys, sells), 1);
  EXPECT_EQ(omatch(buys, sells), 1);
  EXPECT_EQ(ematch(buys, sells), 1);
  EXPECT_EQ(fmatch(sells, buys), 0);
  EXPECT_EQ(omatch(sells, buys), 0);
  EXPECT_EQ(ematch(sells, buys), 0);
  EXPECT_EQ(fmatch(zero, sells), 0) << "0 is not buying";
  EXPECT_EQ(omatch(buys, zero), 0) << "0 is not selling";
  EXPECT_EQ(ematch(buys, buys), 0);
  _port mixed{4, -1, 0, 1};
  EXPECT_EQ(fmatch(mixed, sells), 1);
  EXPECT_EQ(omatch(mixed, sells), 0);
  EXPECT_EQ(ematch(buys, mixed), 1);
}

TEST(TradeRouteTest, ListsAPairThatTradesBothWays) {
  SectorTable w = makewarps(kPairWarps);
  PortTree p = makeports(kPairPorts);
  run(w, p, "0\r0\r\r");
  EXPECT_EQ(output(), "  20 \u00abf\u00ab 10     20 \u00bbo\u00bb 10\n");
  EXPECT_EQ(wherey(), 3) << "the pair's line break and the closing one";
  EXPECT_EQ(wherex(), 1);
}

TEST(TradeRouteTest, AllThreeGoodsOnOneLine) {
  SectorTable w = makewarps("3 8\n8 3\n");
  PortTree p =
      makeports(port(3, 100, 10, -100, 10, 100, 10) + port(8, -100, 10, 100, 10, -100, 10));
  run(w, p, "0\r0\r\r");
  EXPECT_EQ(output(), "   8 \u00abf\u00ab 3       8 \u00bbo\u00bb 3       8 \u00abe\u00ab 3\n");
}

// One direction only: the entries are written, then the line is deleted and the cursor goes back
// to its first column, so the next pair starts there.
TEST(TradeRouteTest, APartialLineIsRemoved) {
  SectorTable w = makewarps(kPairWarps);
  PortTree p =
      makeports(port(10, 500, 80, 600, 90, 300, 50) + port(20, -400, 70, 700, 60, 200, 40));
  run(w, p, "0\r0\r\r");
  EXPECT_EQ(output(), none(0, 0)) << "fuel ore goes from 10 to 20, nothing comes back";
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2) << "the same line, then the closing line break";

  SectorTable w2 = makewarps("10 20 30\n20 10\n30 10\n");
  PortTree p2 =
      makeports(port(10, 500, 80, -600, 90, 300, 50) + port(20, -400, 70, -700, 60, 200, 40) +
                port(30, -400, 70, 700, 60, 200, 40));
  run(w2, p2, "0\r0\r\r");
  EXPECT_EQ(output(), "  30 \u00abf\u00ab 10     30 \u00bbo\u00bb 10\n")
      << "the partial 20/10 line is gone and 30/10 starts at column 1";
}

TEST(TradeRouteTest, NothingForAOneWayWarpOrAnUnexploredNeighbour) {
  const char* const cases[] = {"10 20\n20 30\n", "20 10\n10 30\n", "10 20\n"};
  for (const char* warps : cases) {
    SCOPED_TRACE(warps);
    SectorTable w = makewarps(warps);
    PortTree p = makeports(kPairPorts);
    run(w, p, "0\r0\r\r");
    EXPECT_EQ(output(), none(0, 0));
  }
}

TEST(TradeRouteTest, AQuantityOfZeroNeitherBuysNorSells) {
  SectorTable w = makewarps(kPairWarps);
  PortTree p = makeports(kPairPorts);
  getport(p.root, 20)->organics = 0;  // 20 no longer sells organics
  run(w, p, "0\r0\r\r");
  EXPECT_EQ(output(), none(0, 0));
  getport(p.root, 20)->organics = 700;
  getport(p.root, 10)->fuelore = 0;  // 10 no longer sells fuel ore
  run(w, p, "0\r0\r\r");
  EXPECT_EQ(output(), none(0, 0));
}

// The fuel ore trade sets the limits (organics go the other way at 900 and 95% on both sides):
// once with the buyer's figures the lower ones, once with the seller's.
TEST(TradeRouteTest, ALimitEqualToAFigurePassesAndOneMoreFails) {
  struct Setup {
    const char* what;
    std::string ports;
  };
  const Setup setups[] = {
      {"buyer lower", port(10, 500, 80, -900, 95, 300, 50) + port(20, -400, 70, 900, 95, 200, 40)},
      {"seller lower", port(10, 400, 70, -900, 95, 300, 50) + port(20, -500, 80, 900, 95, 200, 40)},
  };
  struct Limit {
    const char* answers;
    bool listed;
    int perc = 0, volume = 0;
  };
  const Limit limits[] = {{"70\r400\r\r", true},
                          {"71\r0\r\r", false, 71, 0},
                          {"0\r401\r\r", false, 0, 401},
                          {"0\r0\r\r", true}};
  for (const auto& setup : setups) {
    SectorTable w = makewarps(kPairWarps);
    PortTree p = makeports(setup.ports);
    for (const auto& limit : limits) {
      SCOPED_TRACE(std::string(setup.what) + ": " + limit.answers);
      run(w, p, limit.answers);
      EXPECT_EQ(output(), limit.listed ? "  20 \u00abf\u00ab 10     20 \u00bbo\u00bb 10\n"
                                       : none(limit.perc, limit.volume));
    }
  }
}

TEST(TradeRouteTest, ABuyerOfFiveHundredPassesFiveHundredOnly) {
  SectorTable w = makewarps(kPairWarps);
  PortTree p =
      makeports(port(10, 900, 80, -900, 90, 300, 50) + port(20, -500, 70, 900, 60, 200, 40));
  run(w, p, "0\r500\r\r");
  EXPECT_EQ(output(), "  20 \u00abf\u00ab 10     20 \u00bbo\u00bb 10\n");
  run(w, p, "0\r501\r\r");
  EXPECT_EQ(output(), none(0, 501));
}

TEST(TradeRouteTest, QuestionsAreAskedAgainUntilValid) {
  SectorTable w = makewarps(kPairWarps);
  PortTree p =
      makeports(port(10, 500, 50, -600, 90, 300, 50) + port(20, -400, 70, 700, 60, 200, 40));
  run(w, p, "-1\r101\r50\r-5\r400\r1001\r-1\r10\r");
  EXPECT_EQ(output(), "  20 \u00abf\u00ab 10     20 \u00bbo\u00bb 10   Distance: 1\n");
  EXPECT_NE(test::row(11).find("Starting sector [none]: 10"), std::string::npos);
  run(w, p, "51\r0\r\r");
  EXPECT_EQ(output(), none(51, 0)) << "51% is above the 50% of 10's fuel ore";
  run(w, p, "0\r401\r\r");
  EXPECT_EQ(output(), none(0, 401)) << "401 is above the 400 that 20 buys";
}

// An answer out of range used to be asked again without a word; now the first one says why, in
// the output window, once, and the window is empty again when the answer is good.
TEST(TradeRouteTest, AnAnswerOutOfRangeSaysWhyOnce) {
  test::TempDir dir;
  dir.write("kesrun.sct", test::warpfile({"10 20", "20 10"}));
  dir.write("kesrun.prt", test::portfile({}));
  struct Case {
    const char* keys;  // input ends at the question asked again
    const char* why;
  };
  const Case cases[] = {
      {" 4\n101\n", "The percentage is a number from 0 to 100."},
      {" 4\n-1\n-2\n", "The percentage is a number from 0 to 100."},
      {" 4\n0\n-5\n", "The volume is a number from 0 up."},
      {" 4\n0\n0\n1001\n1002\n", "The starting sector is 0 for none, or 1 to 1000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const test::RunResult r = test::runwarpnav(dir.path, {}, c.keys);
    EXPECT_EQ(r.status, 2) << r.err;
    ASSERT_FALSE(r.pages().empty());
    EXPECT_EQ(test::pagerows(r.pages().back(), 12, 13), std::string(c.why) + "\n");
  }
  const test::RunResult r = test::runwarpnav(dir.path, {}, " 4\n101\n0\n0\n0\n 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.pages().size(), 2u);
  EXPECT_EQ(test::pagerows(r.pages()[1], 12, 13), none(0, 0));
}

TEST(TradeRouteTest, DistanceTexts) {
  struct Case {
    const char* start;
    std::string tail;
  };
  // 20/10 is the pair; 1 leads to 30, 30 to 40, 40 to 20; 5 is unexplored; 6 leads nowhere.
  const Case cases[] = {
      {"20\r", "   You are already there!"},
      {"10\r", "   Distance: 1"},
      {"1\r", "   Distance: 3"},
      {"5\r", "   Cannot compute distance."},
      {"6\r", "   Cannot compute distance."},
      {"0\r", ""},
      {"\r", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    SectorTable w = makewarps("1 30\n6 9\n10 20\n20 10\n30 40\n40 20\n");
    PortTree p = makeports(kPairPorts);
    run(w, p, std::string("0\r0\r") + c.start);
    EXPECT_EQ(output(), "  20 \u00abf\u00ab 10     20 \u00bbo\u00bb 10" + c.tail + "\n");
    for (int s = 1; s <= 1000; ++s) ASSERT_EQ(avoided(w, s), 0) << s;
  }
}

// Fourteen disjoint pairs: the 13th line is followed by the pause, the 14th starts the next page.
TEST(TradeRouteTest, PausesAfterThirteenLines) {
  std::string warps, ports;
  for (int k = 1; k <= 14; ++k) {
    const int a = 10 * k, b = 10 * k + 1;
    warps += std::to_string(a) + " " + std::to_string(b) + "\n" + std::to_string(b) + " " +
             std::to_string(a) + "\n";
    ports += port(a, 500, 80, -600, 90, 300, 50) + port(b, -400, 70, 700, 60, 200, 40);
  }
  SectorTable w = makewarps(warps);
  PortTree p = makeports(ports);
  HeadlessBackend& screen = run(w, p, "0\r0\r\r");
  ASSERT_EQ(screen.pages.size(), 1u);
  const std::string page = screen.pages[0];
  for (int k = 1; k <= 13; ++k) {
    char line[80];
    std::snprintf(line, sizeof line, "%4d \u00abf\u00ab %-4d %4d \u00bbo\u00bb %d", 10 * k + 1,
                  10 * k, 10 * k + 1, 10 * k);
    EXPECT_EQ(test::pagerows(page, 11 + k, 11 + k), line) << k;
  }
  EXPECT_EQ(test::pagerows(page, 25, 25), "");
  EXPECT_EQ(output(), " 141 \u00abf\u00ab 140   141 \u00bbo\u00bb 140\n");
}

TEST(TradeRouteTest, APairWithTheLastSectorIsListed) {
  SectorTable w = makewarps("999 1000\n1000 999\n");
  PortTree p =
      makeports(port(999, 500, 80, -600, 90, 300, 50) + port(1000, -400, 70, 700, 60, 200, 40));
  run(w, p, "0\r0\r1000\r");
  EXPECT_EQ(output(), "1000 \u00abf\u00ab 999  1000 \u00bbo\u00bb 999  You are already there!\n");
}

// Two pairs that trade both ways and one that trades one way only; 1 reaches each pair's higher
// sector in two warps. 10 (class 5) and 20 (class 6): fuel ore goes to 20, organics to 10. 30
// (class 2) and 40 (class 5): fuel ore and equipment go to 30, organics to 40. 50 and 60: only
// fuel ore, to 60.
const char* const kRouteWarps = "1 10 30\n10 20\n20 10\n30 40\n40 30\n50 60\n60 50\n";
const std::string kRoutePorts =
    port(10, 500, 80, -600, 90, 300, 50) + port(20, -400, 70, 700, 60, 200, 40) +
    port(30, -100, 50, 100, 50, -100, 50) + port(40, 100, 50, -100, 50, 100, 50) +
    port(50, 100, 50, 100, 50, 100, 50) + port(60, -100, 50, 100, 50, 100, 50);

TEST(TradeRouteTest, FindsTheRoutesAsRecords) {
  struct Case {
    int perc, volume, source;
    std::vector<TradeRoute> routes;
  };
  const TradeRoute pair1{20, 10, 6, 5, {Flow::toa, Flow::tob, Flow::none}, false, kNoRoute};
  const TradeRoute pair2{40, 30, 5, 2, {Flow::tob, Flow::toa, Flow::tob}, false, kNoRoute};
  auto at = [](TradeRoute r, int d) {
    r.hasdistance = true;
    r.distance = d;
    return r;
  };
  const Case cases[] = {
      {0, 0, 0, {pair1, pair2}},
      {0, 0, 1, {at(pair1, 2), at(pair2, 2)}},
      {0, 0, 20, {at(pair1, 0), at(pair2, kNoRoute)}},
      {0, 0, 99, {at(pair1, kNoRoute), at(pair2, kNoRoute)}},  // unexplored
      {0, 101, 0, {pair1}},                                    // pair 2 trades 100 of each good
      {50, 0, 0, {pair1, pair2}},
      {51, 0, 0, {pair1}},  // pair 2 trades at 50%
      {61, 0, 0, {}},       // 20 sells organics at 60%
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perc << " " << c.volume << " " << c.source);
    SectorTable w = makewarps(kRouteWarps);
    PortTree p = makeports(kRoutePorts);
    EXPECT_EQ(findtraderoutes(w, p.root, c.perc, c.volume, c.source), c.routes);
  }
}

// Only the first distance search meets a mark left from before; it clears them all.
TEST(TradeRouteTest, OnlyTheFirstDistanceMeetsOldMarks) {
  SectorTable w = makewarps(kRouteWarps);
  PortTree p = makeports(kRoutePorts);
  addavoid(w, 10);
  addavoid(w, 40);
  const std::vector<TradeRoute> routes = findtraderoutes(w, p.root, 0, 0, 1);
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].distance, kNoRoute) << "1 -> 10 -> 20, but 10 is marked";
  EXPECT_EQ(routes[1].distance, 2) << "1 -> 30 -> 40, 40's mark cleared by then";
  for (int s = 1; s <= 1000; ++s) ASSERT_EQ(avoided(w, s), 0) << s;

  // Without a starting sector nothing is searched and the marks stay.
  addavoid(w, 10);
  EXPECT_EQ(findtraderoutes(w, p.root, 0, 0, 0).size(), 2u);
  EXPECT_NE(avoided(w, 10), 0);
}

// Many pairs on random universes: every distance shown is what a search from the starting sector
// gives, also when a mark left from before the command changes the first one.
TEST(TradeRouteTest, DistancesAreWhatASearchGives) {
  const test::UniverseShape shape{"two-way", 200, 400, 0.9, 2, 6, 0.9};
  std::mt19937 rng(11);
  const std::regex line(
      R"( *(\d+) [^ ]+ (\d+) .*?(Distance: (\d+)|You are already there!|Cannot compute distance\.)$)");
  int checked = 0;
  for (int u = 0; u < 20; ++u) {
    SectorTable w = test::randomuniverse(shape, rng);
    const int n = sectorcount(w);
    std::string ports;
    for (int s = 1; s <= n; ++s)
      if (test::pick(rng, 0, 1))
        ports += port(s, test::pick(rng, 0, 1) ? 500 : -500, 50, test::pick(rng, 0, 1) ? 500 : -500,
                      50, test::pick(rng, 0, 1) ? 500 : -500, 50);
    PortTree p = makeports(ports, n);
    const int start = test::pick(rng, 1, n);
    SectorTable marked = w;
    if (u % 2) test::randommarks(marked, 30, rng);
    SectorTable reference = marked;
    // Pairs come out in the order their pages fill; keep every page.
    HeadlessBackend& screen =
        test::scripted("0\r0\r" + std::to_string(start) + "\r" + std::string(200, ' '));
    traderoute(marked, p.root);
    std::vector<std::string> rows;
    for (const auto& page : screen.pages)
      for (int y = 12; y <= 24; ++y) rows.push_back(test::pagerows(page, y, y));
    for (int y = 12; y <= 25; ++y) rows.push_back(test::row(y));
    bool first = true;
    for (const auto& r : rows) {
      std::smatch m;
      if (r.empty()) continue;
      ASSERT_TRUE(std::regex_match(r, m, line)) << r;
      const int left = std::stoi(m[1]);
      _warplist route;
      const int want = findroute(reference, route, getsector(reference, start), left, 25);
      if (first) resetavoid(reference);  // as the command does after its first search
      first = false;
      const int shown = m[4].matched                       ? std::stoi(m[4])
                        : m[3] == "You are already there!" ? 0
                                                           : kNoRoute;
      EXPECT_EQ(shown, want) << "universe " << u << ", from " << start << " to " << left;
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

// Ports 10 to 13 in a row, in 20 sectors: 10/11 and 11/12 trade one way only, 13/12 both ways.
const std::string kRowOfPortsWarps = test::warpfile({"10 11", "11 10 12", "12 11 13", "13 12"}, 20);
const std::string kRowOfPortsPorts =
    test::portfile({"10 500 50% -500 50% 1 1%", "11 500 50% 1 1% 1 1%", "12 500 50% -500 50% 1 1%",
                    "13 -500 50% 500 50% 1 1%"},
                   20);
const std::string kRowOfPortsLine = "  13 \u00abf\u00ab 12     13 \u00bbo\u00bb 12";

// Since the command was split into its answer and its drawing, a pair that trades one way only
// no longer erased the cursor's line, and what stood on it stayed beside the next route.
TEST(TradeRouteTest, APairThatTradesOneWayErasesTheCursorsLine) {
  SectorTable w = makewarps(kRowOfPortsWarps, 20);
  PortTree p = makeports(kRowOfPortsPorts, 20);
  test::scripted("0\r0\r0\r" + std::string(8, ' '));
  gotoxy(1, 12);
  cputs(std::string(60, 'x'));
  traderoute(w, p.root);
  EXPECT_EQ(test::row(12), kRowOfPortsLine);
  EXPECT_EQ(test::row(13), "");
}

// The whole program with an answer far longer than its field: nothing of it reaches the listing.
TEST(TradeRouteTest, ALongAnswerLeavesNothingBesideTheListing) {
  test::TempDir dir;
  dir.write("t.sct", kRowOfPortsWarps);
  dir.write("t.prt", kRowOfPortsPorts);
  const test::RunResult r = test::runwarpnav(dir.path, {"--sectors", "20", "t"},
                                             " 4\n0\n0\n0" + std::string(100, 'x') + "\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 13), kRowOfPortsLine + "\n");
  EXPECT_NE(test::pagerows(pages[1], 11, 11).find("\u255e\u2550\u2550\u2550[Press any key]"),
            std::string::npos);
}

TEST(TradeRouteTest, CommandFourEndToEnd) {
  test::TempDir dir;
  dir.write("kesrun.sct", test::warpfile({"1 10", "10 20", "20 10"}));
  dir.write("kesrun.prt",
            test::portfile({"10 500 80% -600 90% 300 50%", "20 -400 70% 700 60% 200 40%"}));
  const test::RunResult r = test::runwarpnav(dir.path, {}, " 4\n0\n0\n1\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 13),
            "  20 \u00abf\u00ab 10     20 \u00bbo\u00bb 10   Distance: 2\n");
}

}  // namespace
}  // namespace warpnav
