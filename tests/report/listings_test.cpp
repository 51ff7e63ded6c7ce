// The report's kinds against the commands they answer: warpnav's batch screens and the JSON of
// warpnav-report for the same question, on the example and on generated universes.
#include <gtest/gtest.h>

#include <map>

#include "generate.h"
#include "report/kinds.h"
#include "report/listings.h"
#include "report/screens.h"
#include "report/write.h"

namespace warpnav {
namespace {

using test::at;
using test::integer;
using test::ints;
using test::list;
using test::results;

// The sizes compared: 0 is the example universe.
class ReportListingsTest : public ::testing::TestWithParam<int> {
 protected:
  const test::TestUniverse& u() const { return test::testuniverse(GetParam()); }

  // warpnav-report --format json KIND ARGS GAME, parsed.
  Value report(const std::string& kind, const std::vector<std::string>& args = {}) const {
    return test::reportjson(u(), kind, args);
  }
  std::vector<std::string> screens(const std::string& keys) const {
    return test::universescreens(u(), keys);
  }
};

// Both lists are compared position by position, so the report must keep the screen's order as well
// as its contents. The keys choose command 2 and then page through the listing.
TEST_P(ReportListingsTest, PocketsAsCommandTwoShowsThem) {
  const auto shown = test::screenpockets(screens("2\n" + test::pagekeys(400)));
  const Value doc = report("pockets");
  const List& got = results(doc);
  // A fatal check, because the loop below indexes got with positions taken from shown.
  ASSERT_EQ(got.size(), shown.size());
  // With nothing on the screen and nothing in the report the loop would compare nothing and the
  // test would pass without testing.
  ASSERT_FALSE(shown.empty());
  for (size_t k = 0; k < shown.size(); ++k) {
    SCOPED_TRACE("pocket " + std::to_string(k));
    EXPECT_EQ(integer(at(got[k], "sector")), shown[k].sector);
    EXPECT_EQ(integer(at(got[k], "depth")), shown[k].depth);
    // The screen parser gives 0 for a pocket without a port. The report must say null there, not
    // class 0.
    if (shown[k].portclass)
      EXPECT_EQ(integer(at(got[k], "class")), shown[k].portclass);
    else
      EXPECT_TRUE(at(got[k], "class").isnull());
  }
}

// A warp is a pair here: first is the sector it leaves and second the one it leads to. As with the
// pockets, position k on the screen must be record k of the report.
TEST_P(ReportListingsTest, OneWayWarpsAsCommandThreeShowsThem) {
  const auto shown = test::screenoneway(screens("3\n" + test::pagekeys(400)));
  const Value doc = report("oneway");
  const List& got = results(doc);
  ASSERT_EQ(got.size(), shown.size());
  ASSERT_FALSE(shown.empty());
  for (size_t k = 0; k < shown.size(); ++k) {
    EXPECT_EQ(integer(at(got[k], "from")), shown[k].first) << k;
    EXPECT_EQ(integer(at(got[k], "to")), shown[k].second) << k;
  }
}

TEST_P(ReportListingsTest, ClassesAsCommandFiveShowsThem) {
  // A listing longer than the window comes in pages: together they are the report's sectors.
  for (std::string reply : {"1", "4", "8", "BBS", "sbs", "s"}) {
    // The replies take in class numbers, a whole pattern, one in lower case and a single letter.
    // The same text answers the screen's question and goes to --class, so both must read it alike.
    SCOPED_TRACE(reply);
    // Input ends at the question after the listing, so the last screen shows its last page.
    std::vector<std::string> args = u().size();
    args.push_back(u().game);
    // This test runs warpnav itself because it needs the whole series of pages, which it then
    // filters by what row 11 shows.
    const test::RunResult r =
        test::runwarpnav(u().dir, args, "\n5\n" + reply + "\n" + test::pagekeys(400));
    std::vector<std::string> pages;
    // A page belongs to the listing if row 11 holds the class question or the specific sector
    // field with its dot. Rows 12 to 25 of such a page are kept for the parser, and the other
    // screens are dropped.
    for (const std::string& page : r.pages())
      if (test::pagerows(page, 11, 11).find("Port class to find:") != std::string::npos ||
          test::pagerows(page, 11, 11).find("Specific sector:  \u00b7") != std::string::npos)
        pages.push_back(test::pagerows(page, 12, 25));
    ASSERT_FALSE(pages.empty());
    const auto first = test::screenclasses(pages[0]);
    // The class found under the heading of the first page is what each record is compared with
    // below, so a heading that could not be read ends the test here.
    ASSERT_NE(first.portclass, 0) << pages[0];
    // Starts with the sectors of page 0 and grows by those of each later page, in page order. A
    // sector lost or repeated at a page break therefore shows up in the comparison at the end.
    std::vector<int> shown = first.sectors;
    for (size_t k = 1; k < pages.size(); ++k) {
      const auto more = test::screenclasses(pages[k]);
      EXPECT_EQ(more.portclass, 0) << "the heading only once";
      shown.insert(shown.end(), more.sectors.begin(), more.sectors.end());
    }
    const Value doc = report("classes", {"--class", reply});
    std::vector<int> got;
    for (const Value& r : results(doc)) {
      got.push_back(static_cast<int>(integer(at(r, "sector"))));
      EXPECT_EQ(integer(at(r, "class")), first.portclass);
    }
    // Comparing the vectors whole checks the number of sectors, their order and any duplicates at
    // once.
    EXPECT_EQ(got, shown);
  }
}

TEST_P(ReportListingsTest, CoursesAsCommandSevenShowsThem) {
  // The pairs scale with the universe by integer division. With n at 1000, n / 3 is 333, n - 7 is
  // 993, and the last pair runs from 90 to 76.
  const int n = u().sectors;
  // Near and far pairs, a sector to itself, and unexplored or unreachable ends.
  const std::pair<int, int> pairs[] = {{1, 2},     {1, n / 2},      {1, n},         {n / 3, 1},
                                       {12, 12},   {5, n - 7},      {n / 7, n / 5}, {2, 3},
                                       {n - 1, 1}, {n / 11, n / 13}};
  int courses = 0;  // the pairs with a course: the comparison must meet both outcomes
  for (const auto& [from, to] : pairs) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    const auto page = screens("7\n" + std::to_string(from) + "\n" + std::to_string(to) + "\n\n");
    ASSERT_FALSE(page.empty());
    const auto shown = test::screencourse(page[0]);
    const Value doc =
        report("course", {"--from", std::to_string(from), "--to", std::to_string(to)});
    // One record is expected even when no course exists. The lack of a course is told by its
    // fields, not by an empty result list.
    ASSERT_EQ(results(doc).size(), 1u);
    const Value& c = results(doc)[0];
    // The screen parser marks a missing course with a negative distance. Zero is a real distance,
    // as a sector's course to itself may have, so the test must be for less than zero.
    if (shown.distance < 0) {
      EXPECT_TRUE(at(c, "distance").isnull());
      EXPECT_TRUE(list(at(c, "path")).empty());
    } else {
      ++courses;
      EXPECT_EQ(integer(at(c, "distance")), shown.distance);
      EXPECT_EQ(ints(at(c, "path")), shown.path);
    }
  }
  // Of the ten pairs at least three must have a course and at least one must have none. Otherwise
  // one branch above could go unused and its checks would prove nothing.
  EXPECT_GT(courses, 2);
  EXPECT_LT(courses, 10);
}

TEST_P(ReportListingsTest, SectorsAsCommandOneShowsThem) {
  const int n = u().sectors;
  int ports = 0, unexplored = 0;  // the sectors must show both kinds of each
  // Fixed numbers and ones relative to the size are mixed: with n at 1000 the last four are 333,
  // 500, 997 and 1000. The fixed 606 needs a universe at least that large.
  for (int s : {1, 2, 5, 12, 45, 606, n / 3, n / 2, n - 3, n}) {
    SCOPED_TRACE(s);
    const auto page = screens("1\n" + std::to_string(s) + "\n\n");
    ASSERT_FALSE(page.empty());
    const auto shown = test::screensector(page[0]);
    const Value doc = report("sector", {"--sector", std::to_string(s)});
    ASSERT_EQ(results(doc).size(), 1u);
    const Value& r = results(doc)[0];
    EXPECT_EQ(integer(at(r, "sector")), s);
    EXPECT_EQ(std::get<bool>(at(r, "explored").data), shown.explored);
    EXPECT_EQ(ints(at(r, "warps")), shown.warps);
    // The screen lists the sectors that warp here while the report gives their number, so the
    // list's length is what must match.
    EXPECT_EQ(integer(at(r, "incoming")), static_cast<long long>(shown.incoming.size()));
    const Value& port = at(r, "port");
    ports += shown.portclass != 0;
    unexplored += !shown.explored;
    // Class 0 from the screen parser means no port. The report then has null for the whole port
    // object, so its goods must not be looked up.
    if (!shown.portclass) {
      EXPECT_TRUE(port.isnull());
    } else {
      EXPECT_EQ(integer(at(port, "class")), shown.portclass);
      // The order of these names must match that of shown.goods, since k picks the report's field
      // by name and the screen's by position.
      const char* names[] = {"fuelore", "organics", "equipment"};
      for (int k = 0; k < 3; ++k) {
        const Value& g = at(port, names[k]);
        EXPECT_EQ(std::get<bool>(at(g, "buys").data), shown.goods[k].buys) << names[k];
        EXPECT_EQ(integer(at(g, "quantity")), shown.goods[k].quantity) << names[k];
        EXPECT_EQ(integer(at(g, "percent")), shown.goods[k].percent) << names[k];
      }
    }
    // The notes are copied to plain strings so that one comparison covers their text, number and
    // order.
    std::vector<std::string> notes;
    for (const Value& t : list(at(r, "notes"))) notes.push_back(test::text(t));
    EXPECT_EQ(notes, shown.notes);
  }
  EXPECT_GT(ports, 0);
  EXPECT_GT(unexplored, 0);
}

TEST_P(ReportListingsTest, StatsAsCommandNinetyNineShowsThem) {
  const auto page = screens("99\n\n");
  ASSERT_FALSE(page.empty());
  // The parser returns explored first and ports second. Swapping the two names would compare each
  // figure with the other field.
  const auto [explored, ports] = test::screenstats(page[0]);
  const Value doc = report("stats");
  ASSERT_EQ(results(doc).size(), 1u);
  EXPECT_EQ(integer(at(results(doc)[0], "explored")), explored);
  EXPECT_EQ(integer(at(results(doc)[0], "ports")), ports);
}

TEST_P(ReportListingsTest, StatsCountTheQualityFindings) {
  const Value stats = report("stats");
  const Value quality = report("quality");
  ASSERT_EQ(results(stats).size(), 1u);
  // Tallies the quality findings by kind. Looking up a kind with no findings adds it with a count
  // of 0, so the number of kinds has to be checked before the lookups that follow.
  std::map<std::string, long long> counted;
  for (const Value& f : results(quality)) ++counted[test::text(at(f, "kind"))];
  // The generator keeps its files clean: only unexplored targets, ports and unreachable sectors.
  EXPECT_EQ(counted.size(), 3u);
  EXPECT_GT(counted["unexplored"], 0);
  // Kinds without findings matter too: the map yields 0 for them, and the stats record must carry
  // that 0 under the kind's name.
  for (const char* kind : {"line", "self", "twice", "unexplored", "port", "unreachable"})
    EXPECT_EQ(integer(at(results(stats)[0], kind)), counted[kind]) << kind;
}

INSTANTIATE_TEST_SUITE_P(Universes, ReportListingsTest, ::testing::Values(0, 1000, 20000, 30000),
                         [](const auto& info) {
                           // Test names may hold letters and digits only and must differ within
                           // the suite. The value 1000 becomes Generated1000, and 0 becomes
                           // Example.
                           return info.param ? "Generated" + std::to_string(info.param)
                                             : std::string("Example");
                         });

TEST(ReportQualityTest, LinesAndWarpsOfAHandKeptUniverse) {
  test::TempDir dir;
  dir.write("q.sct", "1 2 3\n2 1 1\n3 1 3\n4 0 7\n7\n5 4 x\n6 0\n7 0\n");
  dir.write("q.prt", "1 0\n2 3 5% 4 6\n");
  dir.write("q.not", "1 home\n9 too far\n");
  const test::RunResult r =
      test::runreport(dir.path, {"--sectors", "7", "--format", "json", "quality", "q"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc;
  std::string error;
  ASSERT_TRUE(test::parsejson(r.out, doc, error)) << error;
  std::vector<std::string> got;
  for (const Value& f : results(doc)) {
    // Each finding becomes one string of kind, file, line, sector, sectors, text and reading, so a
    // mismatch prints the whole record.
    std::string line = test::text(at(f, "kind")) + " " + test::text(at(f, "file")) + ":" +
                       std::to_string(integer(at(f, "line"))) + " " +
                       std::to_string(integer(at(f, "sector"))) + " [";
    for (int x : ints(at(f, "sectors"))) line += " " + std::to_string(x);
    got.push_back(line + " ] " + test::text(at(f, "text")) + " | " + test::text(at(f, "reading")));
  }
  // The order is part of what is checked: lines from the port file, the warp file and the notes
  // come first, then the findings about warps and sectors. The 7 in "4 0 7" is lost with the
  // reading as unexplored, which is why 7 has no finding.
  const std::vector<std::string> expected = {
      "line q.prt:2 2 [ ] 2 3 5% 4 6 | sector 2: no port",
      "line q.sct:4 4 [ ] 4 0 7 | sector 4: unexplored",
      "line q.sct:5 -1 [ ] 7 | skipped: shorter than 3 characters",
      "line q.sct:6 5 [ ] 5 4 x | sector 5: warps 4",
      "line q.not:2 -1 [ ] 9 too far | a note of sector 9, beyond the universe",
      "self :-1 3 [ 3 ] a warp to the sector itself | ",
      "twice :-1 2 [ 1 ] warp to 1 listed more than once | ",
      "unexplored :-1 4 [ 5 ] unexplored; 1 warp leads here | ",
      "unreachable :-1 5 [ ] no explored sector's warp leads here | ",
  };
  EXPECT_EQ(got, expected);
  // Record 5 is the warp of sector 3 to itself, which belongs to no line. In the strings above a
  // null file and an empty one look the same, so null is checked here directly.
  EXPECT_TRUE(at(results(doc)[5], "file").isnull());
  EXPECT_TRUE(at(results(doc)[5], "reading").isnull());
}

// The quality kind's own text table is what the text writer makes of its records: on a
// hand-kept universe whose skipped lines come from files with blanks, control bytes and UTF-8 in
// their names, and on generated universes; with the kind's columns and with others.
TEST(ReportQualityTest, TheTextTableIsWhatTheRecordsMake) {
  test::TempDir dir;
  dir.write("q.sct", "1 2 3\n2 1 1\n3 1 3\n4 0 7\n7\n5 4 x\n6 0\n7 0\n");
  dir.write("q.prt", "1 0\n2 3 5% 4 6\n");
  dir.write("q.not", "1 home\n9 too far\n");
  for (int sectors : {1000, 30000}) {
    GeneratorOptions o;
    o.sectors = sectors;
    const GeneratedUniverse g = generate(o);
    // The names g1000 and g30000 and their sizes are repeated in the loop below, so a size changed
    // here must be changed there too.
    const std::string name = "g" + std::to_string(sectors);
    dir.write(name + ".sct", g.sct);
    dir.write(name + ".prt", g.prt);
    dir.write(name + ".not", g.notes);
  }
  // Besides the kind's own columns, one set is short and reordered, and the last asks for a column
  // named nothing, which is none of the fields read in the test above.
  const std::vector<std::vector<std::string>> columnsets = {
      findkind("quality")->columns,
      {"text", "sector", "kind"},
      {"reading", "sectors", "line", "file", "nothing"},
  };
  for (const auto& [name, sectors] :
       {std::pair{"q", 7}, std::pair{"g1000", 1000}, std::pair{"g30000", 30000}}) {
    const GameFiles files = gamefiles(dir.file(name));
    Universe u;
    std::vector<SkippedLine> skipped;
    ASSERT_TRUE(loaduniverse(files, u, sectors, {}, &skipped).ok()) << name;
    // Size 7 picks out the hand-kept universe. Its list of skipped lines is altered after loading,
    // so the odd file names need not exist on disk, and before the input is built, so both tables
    // are made from the same entries.
    if (sectors == 7) {
      ASSERT_FALSE(skipped.empty());
      skipped[0].file = "a\tfile \xC2\xBB\x7F";
      skipped.push_back(SkippedLine{"\xE2\x94\x80\xE2\x94\x80", 12, "a line", "sector 3: x"});
    }
    const Record query;
    ReportInput in{u, files, query, skipped};
    for (const auto& columns : columnsets) {
      // The general way to the table: qualitykind makes records and writetext lays them out. The
      // direct way, qualitytext, must give the same text byte for byte, padding included.
      Document doc;
      doc.columns = columns;
      doc.results = qualitykind(in);
      EXPECT_EQ(qualitytext(in, columns).finish(), writetext(doc)) << name << " " << columns[0];
    }
  }
}

}  // namespace
}  // namespace warpnav
