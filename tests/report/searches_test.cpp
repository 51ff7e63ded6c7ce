// The report's kinds routes, homes, nearest and rob against commands 4, 6, 9 and 10: warpnav's
// batch screens and the JSON of warpnav-report for the same question, on the example and on
// generated universes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/screens.h"

namespace warpnav {
namespace {

using test::at;
using test::integer;
using test::ints;
using test::list;
using test::results;

constexpr size_t kPerPage = 13;

std::string letters(const Value& goods) {
  std::string s;
  for (const Value& g : list(goods)) s += test::text(g).substr(0, 1);
  return s;
}

// The lines of a listing that its pages still show, each with its place among the `count` lines
// the pager counts: page k holds lines [13k, 13k + 13), and where wrapped lines scrolled a page's
// first lines away it shows its last ones. Every page of the listing must show at least one line
// (all of them when `whole`), and the pages after it none.
std::vector<std::pair<size_t, std::string>> placed(
    const std::vector<std::vector<std::string>>& pages, size_t count, bool whole) {
  std::vector<std::pair<size_t, std::string>> out;
  const size_t listing = (count + kPerPage - 1) / kPerPage;
  EXPECT_GE(pages.size(), listing);
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::vector<std::string>& shown = pages[p];
    if (count == 0 && p == 0) {
      // A listing that finds nothing shows at most the line that says so.
      EXPECT_LE(shown.size(), 1u);
      if (!shown.empty()) {
        EXPECT_TRUE(shown[0].starts_with("No ") || shown[0].starts_with("Nothing ")) << shown[0];
      }
      continue;
    }
    if (p >= listing) {
      EXPECT_TRUE(shown.empty()) << "page " << p << " after the listing: " << shown.front();
      continue;
    }
    const size_t first = p * kPerPage, n = std::min(kPerPage, count - first);
    EXPECT_LE(shown.size(), n) << "page " << p;
    EXPECT_FALSE(shown.empty()) << "page " << p;
    if (whole) {
      EXPECT_EQ(shown.size(), n) << "page " << p;
    }
    if (shown.size() > n) continue;
    for (size_t j = 0; j < shown.size(); ++j)
      out.emplace_back(first + n - shown.size() + j, shown[j]);
  }
  return out;
}

bool startssector(std::string_view row) {
  return row.starts_with("Sector ") || row.starts_with("***");
}
bool startsgroup(std::string_view row) {
  return row.starts_with("(") || row.starts_with("***");
}
bool anyrow(std::string_view) {
  return true;
}

// The fields as a script meets them, on small universes: a route's goods by name and its distance
// only with --from (null where there is no route), a home sector's "class 0" pieces as
// [sector, distance] pairs, nulls as empty CSV cells.
TEST(ReportSearchesFieldsTest, RoutesAndHomesAsWritten) {
  test::TempDir dir;
  dir.write("t.sct", test::warpfile({"1 10", "10 20", "20 10"}));
  dir.write("t.prt",
            test::portfile({"10 500 80% -600 90% 300 50%", "20 -400 70% 700 60% 200 40%"}));
  const std::string route =
      R"({"a": 20, "b": 10, "aclass": 6, "bclass": 5, "toa": ["fuelore"], "tob": ["organics"])";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case routes[] = {
      {{"--format", "json", "routes", "--percent", "0", "--volume", "0", "t"},
       R"({"game": "t", "sectors": 1000, "kind": "routes", "query": {"percent": 0, "volume": 0}, "results": [)"
       "\n  " +
           route + "}\n]}\n"},
      {{"--format", "json", "routes", "--percent", "0", "--volume", "0", "--from", "5", "t"},
       R"({"game": "t", "sectors": 1000, "kind": "routes", "query": {"percent": 0, "volume": 0, "from": 5}, "results": [)"
       "\n  " +
           route + ", \"distance\": null}\n]}\n"},
      {{"--format", "csv", "routes", "--percent", "0", "--volume", "0", "--from", "1", "t"},
       "a,b,aclass,bclass,toa,tob,distance\r\n20,10,6,5,fuelore,organics,2\r\n"},
      {{"--format", "csv", "routes", "--percent", "91", "--volume", "0", "t"},
       "a,b,aclass,bclass,toa,tob,distance\r\n"},
  };
  for (const Case& c : routes) {
    const test::RunResult r = test::runreport(dir.path, c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }

  dir.write("h.sct", test::warpfile({"1 2 5", "2 1", "5 1 6", "6 7 9", "7 8 11", "8 1 7", "11 12",
                                     "12 11 40", "40 41 43", "41 42", "42 1 41", "43 41"}));
  dir.write("h.prt", test::portfile({"8 500 50% -100 50% -100 50%"}));
  dir.write("h.not", "12 Starport here\n8 a class 0 port\n40 class 0 port\n");
  const test::RunResult h =
      test::runreport(dir.path, {"--format", "csv", "homes", "--distance", "7", "h"});
  EXPECT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(h.out,
            "sector,incoming,warps,terra,class0,starport,class\r\n"
            "5,1,2,1,\"40,5 8,3\",4,\r\n"
            "8,1,2,1,\"40,4 8,0\",3,3\r\n"
            "12,1,2,4,\"40,1\",0,\r\n"
            "40,1,2,3,\"40,0 8,7\",,\r\n"
            "42,1,2,1,\"40,7 8,5\",6,\r\n");
}

// The sizes compared: 0 is the example universe.
class ReportSearchesTest : public ::testing::TestWithParam<int> {
 protected:
  const test::TestUniverse& u() const { return test::testuniverse(GetParam()); }

  // warpnav-report --format json KIND ARGS GAME, parsed.
  Value report(const std::string& kind, const std::vector<std::string>& args) const {
    return test::reportjson(u(), kind, args);
  }
  // The command's pages, every pause passed.
  std::vector<std::string> screens(const std::string& keys) const {
    return test::universescreens(u(), keys + test::pagekeys(1500));
  }
};

TEST_P(ReportSearchesTest, RoutesAsCommandFourShowsThem) {
  const int n = u().sectors;
  struct Query {
    int percent, volume, from;  // from 0: none
  };
  const Query queries[] = {{0, 0, 0}, {0, 0, 1}, {40, 300, n / 2}, {100, 0, 0}};
  size_t listed = 0, distances = 0;
  for (const Query& q : queries) {
    SCOPED_TRACE(testing::Message() << q.percent << "% " << q.volume << " from " << q.from);
    std::vector<std::string> args = {"--percent", std::to_string(q.percent), "--volume",
                                     std::to_string(q.volume)};
    if (q.from) args.insert(args.end(), {"--from", std::to_string(q.from)});
    const Value doc = report("routes", args);
    const List& got = results(doc);
    const auto pages = test::screenlines(
        screens("4\n" + std::to_string(q.percent) + "\n" + std::to_string(q.volume) + "\n" +
                (q.from ? std::to_string(q.from) : "") + "\n"),
        anyrow);
    for (const auto& [k, line] : placed(pages, got.size(), true)) {
      SCOPED_TRACE(line);
      test::ScreenRoute shown;
      ASSERT_TRUE(test::screenroute(line, shown));
      const Value& r = got[k];
      EXPECT_EQ(integer(at(r, "a")), shown.a);
      EXPECT_EQ(integer(at(r, "b")), shown.b);
      EXPECT_EQ(letters(at(r, "toa")), shown.toa);
      EXPECT_EQ(letters(at(r, "tob")), shown.tob);
      EXPECT_GE(integer(at(r, "aclass")), 1);
      EXPECT_GE(integer(at(r, "bclass")), 1);
      const Value* d =
          std::get_if<Record>(&r.data) ? findfield(std::get<Record>(r.data), "distance") : nullptr;
      if (shown.distance == -2) {
        EXPECT_EQ(d, nullptr);
      } else {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(integer(*d), shown.distance);  // null reads as -1, "Cannot compute distance."
        distances += !d->isnull();
      }
      ++listed;
    }
  }
  EXPECT_GT(listed, 10u);
  EXPECT_GT(distances, 0u);
}

TEST_P(ReportSearchesTest, HomesAsCommandSixShowsThem) {
  size_t listed = 0, references = 0;
  for (int distance : {0, 5, 30}) {
    SCOPED_TRACE(distance);
    const Value doc = report("homes", {"--distance", std::to_string(distance)});
    const List& got = results(doc);
    const auto pages =
        test::screenlines(screens("6\n" + std::to_string(distance) + "\n"), startssector);
    for (const auto& [k, line] : placed(pages, got.size(), false)) {
      SCOPED_TRACE(line);
      test::ScreenHome shown;
      ASSERT_TRUE(test::screenhome(line, shown));
      const Value& r = got[k];
      EXPECT_EQ(integer(at(r, "sector")), shown.sector);
      EXPECT_EQ(integer(at(r, "incoming")), shown.incoming);
      EXPECT_EQ(integer(at(r, "warps")), shown.warps);
      EXPECT_EQ(integer(at(r, "terra")), shown.terra);
      std::vector<std::pair<int, int>> class0;
      for (const Value& pair : list(at(r, "class0"))) {
        const std::vector<int> p = ints(pair);
        ASSERT_EQ(p.size(), 2u);
        class0.emplace_back(p[0], p[1]);
      }
      EXPECT_EQ(class0, shown.class0);
      EXPECT_EQ(integer(at(r, "starport")), shown.starport);
      EXPECT_EQ(integer(at(r, "class")), shown.portclass);
      references += class0.size() + (shown.starport >= 0);
      ++listed;
    }
  }
  EXPECT_GT(listed, 3u);
  EXPECT_GT(references, 0u);
}

TEST_P(ReportSearchesTest, NearestAsCommandNineShowsIt) {
  const int n = u().sectors;
  struct Query {
    const char* kind;
    const char* reply;  // to "Port, pOcket, or Unexplored (P/O/U):  "
    int from, distance;
  };
  const Query queries[] = {{"port", "P", 1, 12},          {"pocket", "o", 1, 40},
                           {"unexplored", "U", n / 3, 8}, {"port", "p", n / 2, 0},
                           {"pocket", "O", n - 1, 25},    {"unexplored", "u", 2, 3},
                           {"port", "P", n / 5, 6}};
  size_t listed = 0, unexplored = 0;
  for (const Query& q : queries) {
    SCOPED_TRACE(testing::Message() << q.kind << " from " << q.from << " within " << q.distance);
    const Value doc = report("nearest", {"--kind", q.kind, "--from", std::to_string(q.from),
                                         "--distance", std::to_string(q.distance)});
    const List& got = results(doc);
    const std::vector<std::string> pages =
        screens("9\n" + std::string(q.reply) + "\n" + std::to_string(q.from) + "\n" +
                std::to_string(q.distance) + "\n");
    ASSERT_FALSE(pages.empty());
    if (pages[0].starts_with("You have not explored sector")) {
      EXPECT_TRUE(got.empty());
      ++unexplored;
      continue;
    }
    auto lines = test::screenlines(pages, startssector);
    // The header line ("*** You are in a pocket.") counts as the listing's first line.
    const bool header = !lines[0].empty() && lines[0][0].starts_with("***");
    const auto shown = placed(lines, got.size() + header, true);
    for (const auto& [k, line] : shown) {
      if (header && k == 0) continue;
      SCOPED_TRACE(line);
      test::ScreenNear s;
      ASSERT_TRUE(test::screennear(line, s));
      const Value& r = got[k - header];
      EXPECT_EQ(integer(at(r, "sector")), s.sector);
      EXPECT_EQ(integer(at(r, "distance")), s.distance);
      EXPECT_EQ(integer(at(r, "class")), std::string(q.kind) == "port" ? s.portclass : -1);
      ++listed;
    }
  }
  EXPECT_GT(listed, 20u);
  if (GetParam()) {
    EXPECT_GT(unexplored, 0u) << "no unexplored start among the queries";
  }
}

TEST_P(ReportSearchesTest, RobAsCommandTenShowsIt) {
  const Value doc = report("rob", {});
  const List& got = results(doc);
  ASSERT_FALSE(got.empty());
  auto pages = test::screenlines(screens("10\n"), startsgroup);
  // The heading is not counted by the pager: one more line on the first page.
  ASSERT_FALSE(pages.empty());
  ASSERT_FALSE(pages[0].empty());
  if (pages[0][0].starts_with("***")) pages[0].erase(pages[0].begin());
  size_t listed = 0;
  for (const auto& [k, line] : placed(pages, got.size(), true)) {
    SCOPED_TRACE(line);
    std::vector<int> shown;
    ASSERT_TRUE(test::screengroup(line, shown));
    EXPECT_EQ(ints(at(got[k], "sectors")), shown);
    ++listed;
  }
  EXPECT_EQ(listed, got.size());
}

INSTANTIATE_TEST_SUITE_P(Universes, ReportSearchesTest, ::testing::Values(0, 1000, 20000, 30000),
                         [](const auto& info) {
                           return info.param ? "Generated" + std::to_string(info.param)
                                             : std::string("Example");
                         });

}  // namespace
}  // namespace warpnav
