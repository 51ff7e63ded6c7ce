// The kinds trip and distances: trip against command 14's screens, distances against the route
// finder's distance tables, and their bad input (status 2, the option named, nothing written).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "navigation/route.h"
#include "navigation/trip.h"
#include "report/screens.h"
#include "universe/load.h"

namespace warpnav {
namespace {

using test::at;
using test::integer;
using test::ints;
using test::list;
using test::results;

// Builds the comma-separated form that both the screen's questions and the report's --via and
// --avoid take, so each side gets the same list. An empty vector gives an empty string, which
// typed with a newline is a blank reply.
std::string joined(const std::vector<int>& sectors) {
  std::string s;
  for (int k : sectors) s += (s.empty() ? "" : ",") + std::to_string(k);
  return s;
}

// What command 14's screens show: the rows of every page after the questions, in order.
struct ScreenTrip {
  std::vector<std::string> before;  // the rows before "Distance:" (the best order's line)
  // Stays -1 when the screens have no "Distance:" row, which the test reads as no course found.
  int distance = -1;
  std::vector<int> path;
  std::string count;  // the count line's number ("more than ..." included)
  // The courses listed after the count line, in screen order; `path` is the one shown before it
  // and is not repeated here by the parser.
  std::vector<std::vector<int>> alternatives;
  std::vector<std::string> other;  // every row when there is no "Distance:" row
};

// The sectors of a course written as A»B»C over rows that end with "»" but the last.
std::vector<int> coursesectors(const std::vector<std::string>& rows, size_t& k) {
  // Rows are glued together without a separator. A row is taken before its ending is tested, so
  // `k` ends up just past the course's last row, where the caller reads on. A row without any
  // number still moves `k` forward, so a loop calling this until the rows run out does end.
  std::string text;
  while (k < rows.size()) {
    text += rows[k];
    if (!rows[k++].ends_with("\u00bb")) break;
  }
  std::vector<int> out;
  std::string number;
  std::istringstream in(text);
  // Runs one step past the end of the text, so that a number standing last is stored too. Whatever
  // is not a digit ends a number, the bytes of "»" included: "12»447»9" gives 12, 447, 9.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i];
    } else if (!number.empty()) {
      out.push_back(std::stoi(number));
      number.clear();
    }
  }
  return out;
}

// Joins the pages into one run of rows and then reads it front to back with a single index: what
// precedes the distance, the distance, the first course, the count line, and the remaining
// courses. The order of these steps is the order on the screen, as each one starts where the last
// one stopped.
ScreenTrip screentrip(const std::vector<std::string>& screens) {
  std::vector<std::string> rows;
  for (const std::string& s : screens) {
    std::istringstream in(s);
    std::vector<std::string> page;
    // The blank rows that fill up the bottom of a page are dropped, so that a course broken by a
    // page's end continues directly in the next page's first row. Blank rows between text are
    // kept.
    for (std::string line; std::getline(in, line);) page.push_back(line);
    while (!page.empty() && page.back().empty()) page.pop_back();
    rows.insert(rows.end(), page.begin(), page.end());
  }
  ScreenTrip t;
  size_t k = 0;
  while (k < rows.size() && !rows[k].starts_with("Distance:  ")) t.before.push_back(rows[k++]);
  // Without a distance row everything collected so far is a message, so it moves to `other` and
  // the remaining fields keep their defaults.
  if (k == rows.size()) {
    t.other = t.before;
    t.before.clear();
    return t;
  }
  // "Distance:  " is 11 characters long, its two spaces included; the number starts right after
  // it.
  t.distance = std::stoi(rows[k++].substr(11));
  t.path = coursesectors(rows, k);
  if (k < rows.size()) {
    const std::string& line = rows[k++];
    // Cuts before " course", which fits singular and plural alike: "1 course" gives "1". The text
    // is kept instead of a number because it may begin with "more than".
    t.count = line.substr(0, line.find(" course"));
  }
  while (k < rows.size()) t.alternatives.push_back(coursesectors(rows, k));
  return t;
}

struct TripCase {
  int from, to;
  std::vector<int> via, avoid;
  // Asks for the best order of the stops; the screen is only given an answer to that when there
  // are at least two stops.
  bool best;
};

class ReportTripsTest : public ::testing::TestWithParam<int> {
 protected:
  const test::TestUniverse& u() const { return test::testuniverse(GetParam()); }
  // The raw result, for runs that are expected to fail; `report` below is for those that must
  // succeed and parses their JSON.
  test::RunResult run(const std::string& kind, const std::vector<std::string>& args) const {
    return test::runjsonreport(u(), kind, args);
  }
  Value report(const std::string& kind, const std::vector<std::string>& args) const {
    return test::reportjson(u(), kind, args);
  }
  std::vector<std::string> screens(const std::string& keys) const {
    return test::universescreens(u(), keys);
  }
};

TEST_P(ReportTripsTest, TripAsCommandFourteenShowsIt) {
  const int n = u().sectors;
  Universe universe;
  // The same game files are also loaded into the test itself, so that it can look for explored and
  // unexplored sectors and check each query before typing it.
  ASSERT_TRUE(loaduniverse(gamefiles(u().dir + "/" + u().game), universe, n).ok());
  // The first explored sector from `s` on: a start the checks accept.
  auto explored = [&](int s) {
    while (!getsector(universe.warps, s)) s = s % n + 1;
    // The step wraps around: with n = 1000, 999 leads to 1000 and 1000 to 1. The search ends only
    // if at least one sector is explored.
    return s;
  };
  // The numbers scale with the universe, and each start may still be moved on to an explored
  // sector. The second and third cases differ only in `best`, so the same stops are compared in
  // the best order and in the order given.
  TripCase cases[] = {
      {1, n / 2, {}, {}, false},
      {1, 1, {n / 3, n / 5, n / 7}, {}, true},
      {1, 1, {n / 3, n / 5, n / 7}, {}, false},
      {2, n - 7, {n / 4}, {n / 2}, false},
      {n / 3, 5, {12, n / 9, n / 6, 45, n - 1}, {n / 8}, true},
      {12, 12, {}, {}, false},
      {n / 2, n / 3, {n / 11, n / 13}, {1, 2, 3}, true},
      {9, 2, {}, {}, false},
  };
  int found = 0, several = 0, none = 0;  // the comparison must meet each
  for (TripCase& c : cases) {
    c.from = explored(c.from);
    TripQuery q;
    q.from = c.from;
    q.to = c.to;
    q.via = c.via;
    q.avoid = c.avoid;
    // A refused reply ends the command: the keys after it would run as menu commands.
    ASSERT_FALSE(checktrip(universe.warps, q)) << checktrip(universe.warps, q)->message;
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " via " + joined(c.via));
    // One line per question, in the order the command asks: start, end, stops, sectors to avoid.
    // The fourth case with 1000 sectors and sector 2 explored types 14, 2, 993, 250, 500. An empty
    // list becomes a blank line, so later replies stay in step.
    std::string keys = "14\n" + std::to_string(c.from) + "\n" + std::to_string(c.to) + "\n" +
                       joined(c.via) + "\n" + joined(c.avoid) + "\n";
    // A single stop has only one order, so the y/n reply is typed from two stops on; a key with no
    // question to answer would be read by whatever comes next.
    if (c.via.size() >= 2) keys += c.best ? "y\n" : "n\n";
    const ScreenTrip shown = screentrip(screens(keys + test::pagekeys(40)));
    std::vector<std::string> args = {"--from", std::to_string(c.from), "--to",
                                     std::to_string(c.to)};
    if (!c.via.empty()) args.insert(args.end(), {"--via", joined(c.via)});
    if (!c.avoid.empty()) args.insert(args.end(), {"--avoid", joined(c.avoid)});
    if (c.best) args.push_back("--best-order");
    const Value doc = report("trip", args);
    // A trip gives exactly one record, even when there is no course; the record then has a null
    // distance and names the failing leg.
    ASSERT_EQ(results(doc).size(), 1u);
    const Value& t = results(doc)[0];
    if (shown.distance < 0) {
      ++none;
      EXPECT_TRUE(at(t, "distance").isnull());
      ASSERT_FALSE(shown.other.empty());
      EXPECT_EQ(shown.other[0],
                "No course from " + std::to_string(c.from) + " to " + std::to_string(c.to));
      // The two ends of the leg that has no course. The screen adds its line about the leg only
      // when there are stops, as otherwise the leg is the whole trip.
      const std::vector<int> leg = ints(at(t, "nocourse"));
      ASSERT_EQ(leg.size(), 2u);
      if (!c.via.empty()) {
        ASSERT_EQ(shown.other.size(), 2u);
        EXPECT_EQ(shown.other[1], "No course for the leg " + std::to_string(leg[0]) + " > " +
                                      std::to_string(leg[1]));
      }
      continue;
    }
    ++found;
    EXPECT_EQ(integer(at(t, "distance")), shown.distance);
    EXPECT_EQ(ints(at(t, "path")), shown.path);
    // The report writes a known count as an integer and any other as a string; both are turned
    // into text to match the screen's wording.
    const Value& count = at(t, "count");
    EXPECT_EQ(std::holds_alternative<long long>(count.data) ? std::to_string(integer(count))
                                                            : test::text(count),
              shown.count);
    several += shown.count != "1";
    // No --alternatives is passed, so this also holds the report's default number of alternatives
    // to what the screen lists.
    std::vector<std::vector<int>> others;
    for (const Value& a : list(at(t, "alternatives"))) others.push_back(ints(a));
    EXPECT_EQ(others, shown.alternatives);
    if (c.best && c.via.size() >= 2) {
      ASSERT_EQ(shown.before.size(), 1u);
      const std::vector<int> order = ints(at(t, "order"));
      // The distance of the stops in the order typed, or -1 when that order has no course. It
      // selects which of the three sentences the screen must show; in the last one only the part
      // before the comma is compared.
      const long long given = integer(at(t, "given"));
      std::string line;
      for (int s : order) line += (line.empty() ? "" : " ") + std::to_string(s);
      if (given == shown.distance)
        EXPECT_EQ(shown.before[0], "The order given is the best one.");
      else if (given < 0)
        EXPECT_EQ(shown.before[0], "Best order: " + line + "; the order given has no course.");
      else
        EXPECT_EQ(shown.before[0].substr(0, shown.before[0].find(',')), "Best order: " + line);
    } else {
      EXPECT_TRUE(shown.before.empty());
      EXPECT_EQ(ints(at(t, "order")), c.via);
    }
  }
  EXPECT_GT(found, 2);
  // Only the example universe is required to yield both a trip with more than one course and a
  // trip with none; the generated ones need just enough trips found.
  if (GetParam() == 0) {
    EXPECT_GT(several, 0);
    EXPECT_GT(none, 0);
  }

  // An unexplored start: the screen's message, the report's with the option named.
  int unexplored = 1;
  while (getsector(universe.warps, unexplored)) ++unexplored;
  const auto page = screens("14\n" + std::to_string(unexplored) + "\n\n");
  ASSERT_FALSE(page.empty());
  const ScreenTrip shown = screentrip({page[0]});
  ASSERT_EQ(shown.other.size(), 1u);
  const test::RunResult r = run("trip", {"--from", std::to_string(unexplored), "--to", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // Only the first line of the error output is compared, since the usage text follows it. The
  // option's name is put before the very message the screen shows.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "warpnav-report: --from: " + shown.other[0]);
}

// Without avoids, the distances are those of the route finder's own tables.
TEST_P(ReportTripsTest, DistancesAreTheRouteFindersTables) {
  Universe universe;
  ASSERT_TRUE(loaduniverse(gamefiles(u().dir + "/" + u().game), universe, u().sectors).ok());
  const int n = u().sectors;
  const ReverseWarps back = reversewarps(universe.warps);
  for (int from : {1, 2, n / 3, n}) {
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(std::to_string(from) + (reverse ? " reverse" : ""));
      const std::vector<int16_t> table =
          reverse ? distancesto(universe.warps, back, from, kLongestRoute)
                  : distancesfrom(universe.warps, getsector(universe.warps, from), kLongestRoute);
      std::vector<std::pair<int, int>> want;  // distance, sector
      for (int s = 1; s <= n; ++s)
        if (s == from || table[static_cast<size_t>(s - 1)] != kNoRoute)
          want.emplace_back(s == from ? 0 : table[static_cast<size_t>(s - 1)], s);
      // Orders by distance, then by sector. The report's rows are not sorted before the
      // comparison, so their order is tested as well.
      std::sort(want.begin(), want.end());
      std::vector<std::string> args = {"--from", std::to_string(from)};
      if (reverse) args.push_back("--reverse");
      const Value doc = report("distances", args);
      std::vector<std::pair<int, int>> got;
      for (const Value& r : results(doc))
        got.emplace_back(static_cast<int>(integer(at(r, "distance"))),
                         static_cast<int>(integer(at(r, "sector"))));
      EXPECT_EQ(got, want);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Universes, ReportTripsTest, ::testing::Values(0, 1000, 30000),
                         [](const auto& info) {
                           return info.param ? "Generated" + std::to_string(info.param)
                                             : std::string("Example");
                         });

// Bad input on the example universe: the report exits 2 naming the option, with command 14's own
// message, and writes nothing on standard output.
TEST(ReportTripsBadInputTest, StatusTwoTheOptionNamedNothingWritten) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The lists take commas or spaces, and empty items are skipped: "2,,x" complains about x. The
  // long list has 17 stops because it leaves out 2, the start, and so is one over the limit; 1001
  // and 0 lie just outside the 1000 sectors.
  const Case cases[] = {
      {{"trip", "--from", "2", "--to", "9", "--via", "12,1x"}, "--via: Not a sector number: 1x"},
      {{"trip", "--from", "2", "--to", "9", "--via", "12,500,12"},
       "--via: Sector 12 is a stop twice."},
      {{"trip", "--from", "2", "--to", "9", "--via", "12 2"}, "--via: Sector 2 is the start."},
      {{"trip", "--from", "2", "--to", "9", "--via", "12,1001"},
       "--via: Sector 1001 is not in the universe: it has sectors 1 to 1000."},
      {{"trip", "--from", "2", "--to", "9", "--via", "1,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18"},
       "--via: Too many stops: 17 (at most 16)."},
      {{"trip", "--from", "2", "--to", "9", "--via", "12", "--avoid", "447,12"},
       "--avoid: Sector 12 is to be avoided."},
      {{"trip", "--from", "2", "--to", "9", "--avoid", "9"}, "--avoid: Sector 9 is to be avoided."},
      {{"trip", "--from", "2", "--to", "9", "--avoid", "a"}, "--avoid: Not a sector number: a"},
      {{"trip", "--from", "7", "--to", "9"},
       "--from: Sector 7 is unexplored: no warps out of it are known."},
      {{"trip", "--from", "2", "--to", "9", "--alternatives", "101"},
       "--alternatives needs a whole number from 0 to 100, not '101'"},
      {{"trip", "--from", "2", "--to", "9", "--best-order=yes"},
       "option '--best-order' takes no value"},
      {{"trip", "--from", "2", "--via", "9"}, "trip needs --to"},
      {{"distances", "--from", "2", "--avoid", "2,,x"}, "--avoid: Not a sector number: x"},
      {{"distances", "--from", "2", "--avoid", "0"},
       "--avoid: Sector 0 is not in the universe: it has sectors 1 to 1000."},
      {{"distances", "--reverse=1", "--from", "2"}, "option '--reverse' takes no value"},
  };
  test::TempDir dir;
  ASSERT_TRUE(test::writeexample(dir));
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    SCOPED_TRACE(args[0] + " " + args[2]);
    args.push_back("kesrun");
    const test::RunResult r = test::runreport(dir.path, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("warpnav-report: ") + c.message);
    // If there were no newline, npos + 1 would wrap to 0 and the whole text would be tested; it
    // starts with the program's name, so the check would still fail.
    EXPECT_TRUE(r.err.substr(r.err.find('\n') + 1).starts_with("usage: warpnav-report")) << r.err;
  }
}

// A flag before the kind does not take the kind as its value.
TEST(ReportTripsBadInputTest, FlagsTakeNoValueWhereverTheyStand) {
  test::TempDir dir;
  ASSERT_TRUE(test::writeexample(dir));
  // If --reverse took the next word as its value, "distances" would be lost and no kind would be
  // left. The second run has the flag after the game's name, where nothing follows it.
  const test::RunResult a =
      test::runreport(dir.path, {"--reverse", "distances", "--from", "2", "kesrun"});
  const test::RunResult b =
      test::runreport(dir.path, {"distances", "--from", "2", "kesrun", "--reverse"});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // Keeps the comparison above from passing on two empty outputs.
  EXPECT_NE(a.out.find("sector"), std::string::npos);
}

// Regression: 16 stops and 100 alternatives over 30,000 sectors of diamonds (each diamond
// doubling the courses) took 3.1 GB, about 120 bytes for every number written; the answer is
// now kept at a few bytes a number, so that the run fits well under 1.5 GB of address space
// (its output is 150 to 180 MB). The peak itself is measured in bench/.
TEST(ReportTripsMemoryTest, ManyLongAlternativesFitInAFewTimesTheirOutput) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "address space limits do not work under ASan";
  constexpr int kSectors = 30000;
  std::vector<std::vector<int>> warps(kSectors + 1);
  auto link = [&](int a, int b) {
    warps[static_cast<size_t>(a)].push_back(b);
    warps[static_cast<size_t>(b)].push_back(a);
  };
  // Each diamond's bottom is the next one's top, so the chain runs 1, 4, 7 and so on. The last top
  // is 29995, which makes 9999 diamonds ending at 29998, the trip's destination.
  for (int top = 1; top + 3 <= kSectors; top += 3) {
    link(top, top + 1);
    link(top, top + 2);
    link(top + 1, top + 3);
    link(top + 2, top + 3);
  }
  std::string sct, prt;
  for (int s = 1; s <= kSectors; ++s) {
    std::vector<int>& w = warps[static_cast<size_t>(s)];
    std::sort(w.begin(), w.end());
    sct += std::to_string(s);
    // Sectors 29999 and 30000 belong to no diamond and have no warps, so their lines carry a lone
    // 0.
    if (w.empty()) sct += " 0";
    for (int t : w) sct += " " + std::to_string(t);
    sct += "\n";
    prt += std::to_string(s) + " 0\n";
  }
  test::TempDir dir;
  dir.write("d.sct", sct);
  dir.write("d.prt", prt);
  // Stops at the far ends in turn: every leg crosses most of the chain.
  std::vector<int> via;
  // Gives 16 stops, the most a trip takes: 29971, 901, 29071, 1801 and so on to 23671, 7201. Each
  // is of the form 3x + 1, a corner shared by two diamonds, so a leg has two ways through every
  // diamond between its ends. Even the shortest leg, 23671 to 7201, crosses 5490 of them.
  for (int k = 0; k < 8; ++k) {
    via.push_back(3 * (9990 - 300 * k) + 1);
    via.push_back(3 * (300 + 300 * k) + 1);
  }
  test::RunOptions limited;
  limited.program = WARPNAV_REPORT_PATH;
  // 1536 << 20 bytes is 1.5 GiB, and it bounds the address space, not just the memory in use. The
  // output goes to /dev/null so that the test need not hold it.
  limited.addresslimit = 1536UL << 20;
  limited.stdoutpath = "/dev/null";
  // Each format gets a run of its own under the same limit, so one that needs more memory than the
  // others shows up by name.
  for (const char* format : {"text", "json", "csv"}) {
    SCOPED_TRACE(format);
    const test::RunResult r =
        test::runwarpnav(dir.path,
                         {"--format", format, "trip", "--from", "1", "--to", "29998", "--via",
                          joined(via), "--alternatives", "100", "d"},
                         "", limited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace warpnav
