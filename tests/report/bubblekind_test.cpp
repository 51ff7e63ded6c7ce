// The bubbles kind against command 13: warpnav's batch screens of the listing and of single
// gates, and the JSON of warpnav-report for the same sizes, on the example and generated
// universes; and what the kind says about sizes it cannot list.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "generate.h"
#include "report/bubblekind.h"
#include "report/screens.h"
#include "report/write.h"
#include "universe/load.h"

namespace warpnav {
namespace {

using test::at;
using test::integer;
using test::ints;
using test::list;
using test::results;

std::vector<std::pair<int, int>> pairsof(const Value& v) {
  std::vector<std::pair<int, int>> out;
  for (const Value& item : list(v)) {
    const List& p = list(item);
    EXPECT_EQ(p.size(), 2u);
    if (p.size() == 2) out.emplace_back(integer(p[0]), integer(p[1]));
  }
  return out;
}

std::vector<std::string> lines(const std::string& screen) {
  std::vector<std::string> out;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// One row of command 13's listing.
struct ScreenRow {
  int gate, size, deepest, depth, ports, backdoors, oneway, unexplored;
};

std::vector<ScreenRow> screenrows(const std::vector<std::string>& screens) {
  static const std::regex row(R"(^ *(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+)$)");
  std::vector<ScreenRow> out;
  for (const std::string& s : screens)
    for (const std::string& line : lines(s)) {
      std::smatch m;
      if (!std::regex_match(line, m, row)) continue;
      out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]),
                     std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[7]), std::stoi(m[8])});
    }
  return out;
}

// One bubble of a gate's screens: its heading, its cells and its three runs of warps.
struct ScreenBubble {
  int gate = 0, size = 0, deepest = 0, depth = 0;
  std::vector<int> sectors, ports;  // ascending
  std::vector<std::pair<int, int>> backdoors, oneway, unexplored;
};

std::vector<ScreenBubble> screenbubbles(const std::vector<std::string>& screens) {
  static const std::regex heading(
      R"(^Gate (\d+): (\d+) sectors? \(depth,class:sector\), deepest (\d+) at depth (\d+)\.$)");
  static const std::regex cell(R"((\d+),([1-8]|-):(\d+))");
  static const std::regex warp(R"((\d+) > (\d+)\??)");
  std::vector<ScreenBubble> out;
  std::vector<std::pair<int, int>>* run = nullptr;  // the run a continued row belongs to
  for (const std::string& s : screens)
    for (std::string line : lines(s)) {
      std::smatch m;
      if (std::regex_match(line, m, heading)) {
        ScreenBubble& b = out.emplace_back();
        b.gate = std::stoi(m[1]);
        b.size = std::stoi(m[2]);
        b.deepest = std::stoi(m[3]);
        b.depth = std::stoi(m[4]);
        run = nullptr;
        continue;
      }
      if (out.empty() || line.empty()) continue;
      ScreenBubble& b = out.back();
      for (auto [label, to] : {std::pair{"Backdoors:", &b.backdoors},
                               {"One-way exits:", &b.oneway},
                               {"Unexplored exits:", &b.unexplored}})
        if (line.rfind(label, 0) == 0) {
          run = to;
          line.erase(0, std::string(label).size());
        }
      if (run) {
        for (std::sregex_iterator it(line.begin(), line.end(), warp), end; it != end; ++it)
          run->emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
        continue;
      }
      for (std::sregex_iterator it(line.begin(), line.end(), cell), end; it != end; ++it) {
        b.sectors.push_back(std::stoi((*it)[3]));
        if ((*it)[2] != "-") b.ports.push_back(std::stoi((*it)[3]));
      }
    }
  for (ScreenBubble& b : out) {
    std::sort(b.sectors.begin(), b.sectors.end());
    std::sort(b.ports.begin(), b.ports.end());
  }
  return out;
}

// The sizes compared: 0 is the example universe.
class ReportBubblesTest : public ::testing::TestWithParam<int> {
 protected:
  const test::TestUniverse& u() const { return test::testuniverse(GetParam()); }

  test::RunResult run(const std::vector<std::string>& args) const {
    return test::runjsonreport(u(), "bubbles", args);
  }
  Value report(const std::vector<std::string>& args) const {
    return test::reportjson(u(), "bubbles", args);
  }
  std::vector<std::string> screens(const std::string& keys) const {
    return test::universescreens(u(), keys);
  }
};

TEST_P(ReportBubblesTest, AsCommandThirteenShowsThem) {
  struct Sizes {
    std::string min, max;  // as typed; "" is Enter, and the option left out
  };
  for (const Sizes& sizes : {Sizes{"", ""}, Sizes{"1", "3"}, Sizes{"4", ""}}) {
    SCOPED_TRACE("sizes '" + sizes.min + "' to '" + sizes.max + "'");
    const std::string ask = "13\n" + sizes.min + "\n" + sizes.max + "\n";
    // The listing's pages, then Enter at "Specific gate: " and at the command's pause.
    const std::vector<std::string> listing = screens(ask + test::pagekeys(3000));
    const std::vector<ScreenRow> shown = screenrows(listing);
    std::vector<std::string> args;
    if (!sizes.min.empty()) args.insert(args.end(), {"--min", sizes.min});
    if (!sizes.max.empty()) args.insert(args.end(), {"--max", sizes.max});
    const Value doc = report(args);
    const List& got = results(doc);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(got.size(), shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
      SCOPED_TRACE("bubble " + std::to_string(k));
      EXPECT_EQ(integer(at(got[k], "gate")), shown[k].gate);
      EXPECT_EQ(integer(at(got[k], "size")), shown[k].size);
      EXPECT_EQ(static_cast<int>(list(at(got[k], "sectors")).size()), shown[k].size);
      EXPECT_EQ(integer(at(got[k], "deepest")), shown[k].deepest);
      EXPECT_EQ(integer(at(got[k], "depth")), shown[k].depth);
      EXPECT_EQ(static_cast<int>(list(at(got[k], "ports")).size()), shown[k].ports);
      EXPECT_EQ(static_cast<int>(list(at(got[k], "backdoors")).size()), shown[k].backdoors);
      EXPECT_EQ(static_cast<int>(list(at(got[k], "oneway_exits")).size()), shown[k].oneway);
      EXPECT_EQ(static_cast<int>(list(at(got[k], "unexplored_exits")).size()), shown[k].unexplored);
    }

    // The page pauses the listing took: every screen written but the command's own pause.
    const std::string pauses(listing.size() - 1, '\n');
    // A few gates, first and last of the listing, each in a run of its own.
    std::vector<int> gates;
    for (size_t k : {size_t{0}, size_t{1}, got.size() - 1}) {
      const int g = static_cast<int>(integer(at(got[k], "gate")));
      if (std::find(gates.begin(), gates.end(), g) == gates.end()) gates.push_back(g);
    }
    for (int gate : gates) {
      SCOPED_TRACE("gate " + std::to_string(gate));
      const std::vector<ScreenBubble> detail =
          screenbubbles(screens(ask + pauses + std::to_string(gate) + "\n" + test::pagekeys(3000)));
      std::vector<const Value*> theirs;
      for (const Value& r : got)
        if (integer(at(r, "gate")) == gate) theirs.push_back(&r);
      ASSERT_EQ(detail.size(), theirs.size());
      for (size_t k = 0; k < detail.size(); ++k) {
        const Value& r = *theirs[k];
        EXPECT_EQ(detail[k].gate, gate);
        EXPECT_EQ(detail[k].size, integer(at(r, "size")));
        EXPECT_EQ(detail[k].deepest, integer(at(r, "deepest")));
        EXPECT_EQ(detail[k].depth, integer(at(r, "depth")));
        EXPECT_EQ(detail[k].sectors, ints(at(r, "sectors")));
        EXPECT_EQ(detail[k].ports, ints(at(r, "ports")));
        EXPECT_EQ(detail[k].backdoors, pairsof(at(r, "backdoors")));
        EXPECT_EQ(detail[k].oneway, pairsof(at(r, "oneway_exits")));
        EXPECT_EQ(detail[k].unexplored, pairsof(at(r, "unexplored_exits")));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Universes, ReportBubblesTest, ::testing::Values(0, 1000, 30000),
                         [](const auto& info) { return "sectors" + std::to_string(info.param); });

TEST(ReportBubblesCheckTest, SizesItCannotList) {
  const test::TestUniverse& u = test::testuniverse(0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--min", "5", "--max", "3"}, "--max 3 is below the smallest bubble, 5"},
      {{"--min", "200"}, "--max 100 is below the smallest bubble, 200"},
      {{"--max", "1001"}, "--max 1001 is above the universe's 1000 sectors"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all{"bubbles"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    all.push_back(u.game);
    const test::RunResult r = test::runreport(u.dir, all);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // No bubble of the sizes is an empty answer, not an error.
  const test::RunResult r =
      test::runreport(u.dir, {"--format", "json", "bubbles", "--min", "90", u.game});
  EXPECT_EQ(r.status, 0) << r.err;
  Value doc;
  std::string error;
  ASSERT_TRUE(test::parsejson(r.out, doc, error)) << error;
  EXPECT_TRUE(results(doc).empty());
}

// The bubbles kind's own JSON is what writejson makes of its records: on the example and
// generated universes (one nearly a tree, with many bubbles), for the default sizes, small ones
// and all of them.
TEST(ReportBubblesJsonTest, TheDocumentIsWhatTheRecordsMake) {
  test::TempDir dir;
  GeneratorOptions sparse;
  sparse.sectors = 3000;
  sparse.warps = 2.1;
  sparse.explored = 0.95;
  sparse.seed = 14;
  const GeneratedUniverse g = generate(sparse);
  dir.write("s.sct", g.sct);
  dir.write("s.prt", g.prt);
  dir.write("s.not", g.notes);
  std::vector<std::pair<std::string, int>> games = {{dir.file("s"), 3000}};
  for (int n : {0, 1000, 30000}) {
    const test::TestUniverse& t = test::testuniverse(n);
    games.emplace_back(t.dir + "/" + t.game, t.sectors);
  }
  for (const auto& [game, sectors] : games) {
    const GameFiles files = gamefiles(game);
    Universe u;
    ASSERT_TRUE(loaduniverse(files, u, sectors).ok()) << game;
    for (const auto& [smallest, largest] :
         {std::pair{0, 0}, std::pair{2, 3}, std::pair{1, sectors}}) {
      Document doc;
      doc.game = "g";
      doc.sectors = sectors;
      doc.kind = "bubbles";
      doc.query = Record{{"min", smallest}, {"max", largest}};
      const std::vector<SkippedLine> none;
      ReportInput in{u, files, doc.query, none};
      const std::string direct = bubblesjson(in)(doc);
      doc.results = bubbleskind(in);
      EXPECT_EQ(direct, writejson(doc)) << game << " " << smallest << " " << largest;
      EXPECT_FALSE(doc.results.empty()) << game;
    }
  }
}

}  // namespace
}  // namespace warpnav
