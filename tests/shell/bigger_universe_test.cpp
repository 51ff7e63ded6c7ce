// Universes of other sizes end to end: every bound follows the number of sectors given.
#include <gtest/gtest.h>

#include <regex>

#include "generate.h"
#include "navigation/route.h"
#include "reports/pockets.h"
#include "test_util.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

using test::RunResult;

// The sector numbers a listing page shows in the output window (rows 12 to 25).
std::vector<int> numbersin(const std::string& page, const std::regex& pattern) {
  std::vector<int> found;
  std::string out = test::pagerows(page, 12, 25);
  // The sector number has to be the pattern's first group, since stoi reads group 1 alone and the
  // rest of the pattern only finds the place. Matches come in reading order, and a page without
  // one adds nothing.
  for (std::sregex_iterator it(out.begin(), out.end(), pattern), end; it != end; ++it)
    found.push_back(std::stoi((*it)[1]));
  return found;
}

// The pages of a run, the first one without the start-up lines in front of it.
std::vector<std::string> screens(const RunResult& r) {
  auto pages = r.pages();
  // "notes.\n" is seven characters long, so the cut falls right behind the last progress word.
  // Page 0 is then the statistics screen, and the first command that pauses owns pages[1].
  if (!pages.empty()) pages[0] = pages[0].substr(pages[0].find("notes.\n") + 7);
  return pages;
}

class TwentySectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 3 -> 20 is one-way; 18 and 20 warp to each other and both buy equipment.
    dir.write("small.sct",
              test::warpfile({"1 2 3", "2 1", "3 1 20", "18 19 20", "19 18 20", "20 19 18"}, 20));
    dir.write("small.prt",
              test::portfile({"18 -10 10% 20 20% -30 30%", "20 40 40% -50 50% -60 60%"}, 20));
    dir.write("small.not", "20 far corner\n");
  }
  RunResult run(const std::string& keys) {
    // The blank in front answers the pause after the statistics screen and the closing 0 ends the
    // program. Each command that pauses needs a blank of its own in `keys`, or its pause would
    // take the 0.
    return test::runwarpnav(dir.path, {"--sectors", "20", "small"}, " " + keys + "0\n");
  }
  test::TempDir dir;
};

TEST_F(TwentySectorTest, SectorReportBounds) {
  // 21 is one past the end and 20 the last sector. The warps into 20 come from the lines of 3, 18
  // and 19, and the signs of its port, + - -, make it class 3.
  RunResult r = run("1\n21\n 1\n20\n ");
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = screens(r);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12), "Illegal sector number.");
  EXPECT_NE(pages[2].find("**** Report for sector 20  (class 3)"), std::string::npos);
  EXPECT_NE(pages[2].find("Warps in:        3     18     19"), std::string::npos);
  EXPECT_NE(pages[2].find("*** Note: far corner"), std::string::npos);
}

TEST_F(TwentySectorTest, ListingsStopAtTheLastSector) {
  // Four commands, each closed by a blank, give four pages after the statistics: 3, then 5 with
  // the replies 8 and 21, then 10, then 99.
  RunResult r = run("3\n 5\n8\n21\n 10\n 99\n ");
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = screens(r);
  ASSERT_EQ(pages.size(), 5u);
  // Every other warp of the fixture has its return: 1 with 2 and 3, and 18, 19 and 20 with one
  // another.
  EXPECT_NE(pages[1].find("3 »1» 20"), std::string::npos) << pages[1];
  EXPECT_EQ(test::pagerows(pages[2], 12, 12), "Illegal sector number.");
  EXPECT_NE(pages[3].find("(18 20)"), std::string::npos) << pages[3];
  EXPECT_NE(pages[4].find("You have explored 6 sectors and 2 ports."), std::string::npos);
}

TEST_F(TwentySectorTest, NearestFeaturesWithinTheUniverse) {
  // From 1 the warps lead to 2 and 3, from 3 to 20, and from there to 18 and 19. All have a line
  // in the warp file and lie within 3 warps, so 5 warps cover everything that can be reached.
  RunResult r = run("9\nU\n1\n5\n ");
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = screens(r);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12), "Nothing of that kind within 5 warps.");
  r = run("9\nP\n3\n2\n ");
  pages = screens(r);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[1].find("Sector   20 contains a class 3 port,  1 warp away."), std::string::npos)
      << pages[1];
  r = run("9\nP\n21\n ");
  pages = screens(r);
  EXPECT_NE(pages[1].find("You have not explored sector 21."), std::string::npos);
}

TEST_F(TwentySectorTest, CoursesTradeRoutesAndHomeSectors) {
  // Command 4 asks for the starting sector again until it lies within the universe.
  RunResult r = run("7\n1\n20\n 7\n20\n1\n 4\n0\n0\n21\n1\n 6\n5\n ");
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = screens(r);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 13), "Distance:  2\n1»3»20");
  // 18, 19 and 20 warp only to one another, so the pair that had a course from 1 to 20 has none
  // from 20 to 1.
  EXPECT_EQ(test::pagerows(pages[2], 12, 12),
            "Cannot compute path with current universe database.");
  EXPECT_NE(pages[3].find("Starting sector [none]: 1"), std::string::npos);
  // The distance runs from the starting sector to the nearer end of the pair: 1 to 3 to 20 is two
  // warps.
  EXPECT_EQ(test::pagerows(pages[3], 12, 12), "  20 »f» 18     20 «o« 18   Distance: 2");
  EXPECT_EQ(test::pagerows(pages[4], 12, 12), "Sector    3 (1« 2»), 1 to Terra.");
}

class FiveThousandSectorTest : public ::testing::Test {
 protected:
  // Built once and shared by the whole suite, so a test must leave both the directory and the
  // table as they are. The table is parsed from the same text as big.sct, which lets a route found
  // here be compared with the one the program prints.
  static void SetUpTestSuite() {
    dir = new test::TempDir;
    GeneratorOptions o;
    o.seed = 7;
    o.sectors = 5000;
    GeneratedUniverse g = generate(o);
    dir->write("big.sct", g.sct);
    dir->write("big.prt", g.prt);
    dir->write("big.not", g.notes);
    warps = new SectorTable(test::makewarps(g.sct, 5000));
  }
  static void TearDownTestSuite() {
    delete dir;
    delete warps;
  }
  static RunResult run(const std::string& keys) {
    // No blank is added in front here: the keys must start with the one for the statistics pause.
    return test::runwarpnav(dir->path, {"--sectors", "5000", "big"}, keys + "0\n");
  }
  static test::TempDir* dir;
  static SectorTable* warps;
};
test::TempDir* FiveThousandSectorTest::dir = nullptr;
SectorTable* FiveThousandSectorTest::warps = nullptr;

TEST_F(FiveThousandSectorTest, StatisticsAndReportBounds) {
  RunResult r = run(" 1\n5001\n 1\n4999\n ");
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = screens(r);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0].find("You have explored 4000 sectors and"), std::string::npos);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12), "Illegal sector number.");
  EXPECT_EQ(pages[2].find("Illegal sector number."), std::string::npos);
  EXPECT_NE(pages[2].find("Warps in:"), std::string::npos);
}

// Listings of unknown length are followed by Backspaces: each goes on at a pause, and types
// nothing at "Command: ".
TEST_F(FiveThousandSectorTest, PocketsAndOneWayWarpsCoverEverySector) {
  RunResult r = run(" 2\n" + std::string(50, '\x7f') + "3\n" + std::string(50, '\x7f'));
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<int> pockets, oneway;
  for (const auto& page : screens(r)) {
    // An entry reads depth,class:sector, with - for a sector without a port: in 2,-:1234 the group
    // takes 1234.
    for (int s : numbersin(page, std::regex(R"(\d+,[-\d]:(\d{1,4}))"))) pockets.push_back(s);
    for (int s : numbersin(page, std::regex(R"(»1» (\d+))"))) oneway.push_back(s);
  }
  ASSERT_FALSE(pockets.empty());
  ASSERT_FALSE(oneway.empty());
  EXPECT_TRUE(std::is_sorted(pockets.begin(), pockets.end()));
  EXPECT_GT(pockets.back(), 1000);
  EXPECT_LE(pockets.back(), 5000);
  EXPECT_GT(*std::max_element(oneway.begin(), oneway.end()), 1000);
}

TEST_F(FiveThousandSectorTest, CoursesTradeRoutesAndHomeSectors) {
  // The course to the highest sector above 1000 that has a route of at most 20 warps from 1.
  int to = 5000, distance = kNoRoute;
  _warplist route;
  for (; to > 1000 && distance == kNoRoute; --to)
    distance = findroute(*warps, route, getsector(*warps, 1), to, 20);
  // The loop steps down once more after the search that succeeds, so a route to 5000 leaves 4999
  // here and this puts 5000 back. If no search succeeds, the next line ends the test.
  ++to;
  ASSERT_NE(distance, kNoRoute);
  std::string courseline;
  // The route holds the start and the sectors between but not the destination, which is added
  // after the loop: 1 and 3 on the way to 20 give 1»3»20.
  for (int16_t s : route) courseline += std::to_string(s) + "»";
  courseline += std::to_string(to);
  RunResult r = run(" 7\n1\n" + std::to_string(to) + "\n 4\n0\n0\n5001\n-1\n1\n" +
                    std::string(100, '\x7f') + "6\n40\n" + std::string(50, '\x7f'));
  ASSERT_EQ(r.status, 0) << r.out;
  auto pages = screens(r);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12), "Distance:  " + std::to_string(distance));
  std::string shown;  // the course line, wrapped at 80 columns
  // The rows are joined with nothing between them, which undoes the wrap.
  for (int y = 13; y <= 25; ++y) shown += test::pagerows(pages[1], y, y);
  EXPECT_EQ(shown, courseline);
  EXPECT_NE(pages[2].find("Starting sector [none]: 1"), std::string::npos);
  int pairs = 0, distances = 0, homes = 0, beyond = 0;
  for (const auto& page : pages) {
    // « and » are two bytes each in UTF-8 and std::regex matches byte by byte here, so they are
    // alternatives in a group; inside square brackets each byte would count as a character.
    for (int s : numbersin(page, std::regex(R"( *(\d+) (?:«|»)[foe](?:«|»))")))
      pairs++, beyond += s > 1000;
    distances += static_cast<int>(numbersin(page, std::regex(R"(Distance: (\d+))")).size());
    for (int s : numbersin(page, std::regex(R"(Sector +(\d+) \(1«)"))) homes++, beyond += s > 1000;
  }
  EXPECT_GT(pairs, 0);
  EXPECT_GT(distances, 0);
  EXPECT_GT(homes, 0);
  // One sum serves both listings, so a sector above 1000 in either the trade routes or the home
  // sectors is enough.
  EXPECT_GT(beyond, 0);
}

TEST_F(FiveThousandSectorTest, PortsToRobAndNearestPorts) {
  RunResult r = run(" 10\n" + std::string(200, '\x7f') + "9\nP\n1\n3\n" + std::string(50, '\x7f'));
  ASSERT_EQ(r.status, 0) << r.out;
  int groups = 0, ports = 0, beyond = 0;
  for (const auto& page : screens(r)) {
    // Only the number right after the bracket is taken, 18 in (18 20), so a group counts once
    // whatever its size.
    for (int s : numbersin(page, std::regex(R"(\((\d+))"))) groups += s > 0, beyond += s > 1000;
    ports += static_cast<int>(numbersin(page, std::regex(R"(Sector +(\d+) contains)")).size());
  }
  EXPECT_GT(groups, 0);
  EXPECT_GT(beyond, 0);
  EXPECT_GT(ports, 0);
}

// Command 2's and command 5's columns on a generated universe of 20,000 sectors.
class TwentyThousandSectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GeneratorOptions o;
    o.sectors = 20000;
    GeneratedUniverse g = generate(o);
    dir.write("big.sct", g.sct);
    dir.write("big.prt", g.prt);
    warps = test::makewarps(g.sct, 20000);
    ports = test::makeports(g.prt, 20000);
  }
  RunResult run(const std::string& keys) {
    return test::runwarpnav(dir.path, {"--sectors", "20000", "big"}, keys);
  }
  test::TempDir dir;
  SectorTable warps;
  PortTree ports;
};

TEST_F(TwentyThousandSectorTest, PocketEntriesStayApartAndWhole) {
  std::vector<std::string> want;
  CorridorMarks marks;
  for (const auto& slot : warps) {
    // A pocket has a single warp out, hence an empty second slot, and a single warp in. Null slots
    // are skipped before they are read. Sector 10 of the small universe in report_fixtures.h would
    // be written 3,4:10.
    if (!slot || slot->warp[1] != 0 || countwarpsin(warps, slot->sector) != 1) continue;
    const _port* port = getport(ports.root, slot->sector);
    want.push_back(std::to_string(pocketdepth(warps, slot->sector, marks)) + "," +
                   (port ? std::to_string(portclass(*port)) : "-") + ":" +
                   std::to_string(slot->sector));
  }
  // Eight 10-column cells fill a row of 80, and 13 such rows hold 104 entries.
  ASSERT_GT(want.size(), 104u) << "a listing of more than one page";
  RunResult r = run(" 2\n" + std::string(50, '\x7f') + "0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got;
  for (const auto& page : screens(r)) {
    if (page.find("Command: 2") == std::string::npos) continue;
    for (int y = 12; y <= 25; ++y) {
      const std::string line = test::pagerows(page, y, y);
      // Every entry starts a 10-column cell and is followed by a blank or the end of the row.
      for (size_t at = 0; at < line.size(); at += 10) {
        if (line[at] == ' ') continue;
        const size_t end = line.find(' ', at);
        // For the last entry of a row `end` is npos, and substr then stops at the end of the line.
        got.push_back(line.substr(at, end - at));
        // Nine characters, as in 1,1:20000, leave one blank in the cell; a tenth would touch the
        // next entry.
        ASSERT_LE(got.back().size(), 9u) << line;
      }
    }
  }
  EXPECT_EQ(got, want);
}

// One class's listing at 20,000 sectors once scrolled some 96 rows past the window, its heading
// and all but its last rows lost: it pages by 13 rows, each entry in eight columns.
TEST_F(TwentyThousandSectorTest, ClassListingPagesWithEightColumnEntries) {
  std::vector<int> want;
  for (int s = 1; s <= 20000; ++s)
    if (const _port* port = getport(ports.root, s); port && portclass(*port) == 1)
      want.push_back(s);
  ASSERT_GT(want.size(), 400u) << "a listing of several windows";
  // Input ends at the question after the listing, so the last screen shows its last page.
  RunResult r = run(" 5\n1\n" + std::string(50, '\x7f'));
  // With no closing 0 the program runs out of keys, so this message is the expected ending and the
  // exit status is not checked.
  ASSERT_NE(r.err.find("input ended"), std::string::npos) << r.err;
  std::vector<int> got;
  size_t listed = 0;
  for (const auto& page : screens(r)) {
    const std::string question = test::pagerows(page, 11, 11);
    if (question.find("Port class to find:  1\u00b7") == std::string::npos &&
        question.find("Specific sector:  \u00b7") == std::string::npos)
      continue;
    ++listed;
    // The heading must stand on the first page of the listing and on no later one.
    EXPECT_EQ(test::pagerows(page, 12, 12).starts_with("Scan of class 1 ports."), listed == 1);
    EXPECT_EQ(test::pagerows(page, 25, 25), "") << "13 rows to a page";
    for (int y = 12; y <= 24; ++y) {
      const std::string line = test::pagerows(page, y, y);
      if (line.starts_with("Scan of")) continue;
      for (size_t at = 0; at < line.size(); at += 8) {
        // Right-aligned in five columns, three blanks after.
        const std::string entry = line.substr(at, 8);
        ASSERT_TRUE(std::regex_match(entry, std::regex(R"( *\d{1,5} *)"))) << line;
        // The fifth column holds the last digit, so 123 has to appear as two blanks, the number,
        // then three blanks.
        ASSERT_NE(entry[4], ' ') << line;
        got.push_back(std::stoi(entry));
      }
    }
  }
  // A page holds 13 rows of 10 entries, 130 in all. The heading uses up one row, counted as 10
  // entries, and adding 129 rounds the division up: 401 ports give 540 / 130, which is 4 pages.
  EXPECT_EQ(listed, (want.size() + 10 + 129) / 130);
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace warpnav
