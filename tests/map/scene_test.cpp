// The map's scene for the text map: its nodes in the layout's cells, its warps, its title; and
// the example universe drawn in text cells, every number a word in the layout's order.
#include "map/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generate.h"
#include "map/layout.h"
#include "map/random.h"
#include "platform/console/palette.h"
#include "platform/textmap/textmap.h"
#include "test_util.h"
#include "universe/load.h"

namespace warpnav {
namespace {

// Where each number stands in a frame's map rows: split at everything that is not a digit or
// the + of a count; a word's number is its part before the +. Numbers seen twice map to -1.
std::map<int, std::pair<int, int>> words(const TextFrame& f) {
  std::map<int, std::pair<int, int>> out;
  for (int row = 1; row + 1 < f.rows; ++row) {
    const std::u32string text = f.rowtext(row) + U' ';
    int start = -1;
    for (int col = 0; col < static_cast<int>(text.size()); ++col) {
      const char32_t c = text[static_cast<size_t>(col)];
      const bool part = (c >= U'0' && c <= U'9') || c == U'+';
      if (part && start < 0) start = col;
      if (part || start < 0) continue;
      std::string word;
      for (int k = start; k < col; ++k) word += static_cast<char>(text[static_cast<size_t>(k)]);
      start = -1;
      const std::string number = word.substr(0, word.find('+'));
      if (number.empty()) continue;
      const int n = std::stoi(number);
      if (out.count(n))
        out[n] = {-1, -1};
      else
        out[n] = {col - static_cast<int>(word.size()), row};
    }
  }
  return out;
}

std::vector<int> placedsectors() {
  std::vector<int> out;
  for (size_t s = 0; s < onscreen.size(); ++s)
    if (onscreen[s].visible) out.push_back(static_cast<int>(s));
  return out;
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmaprandom();
    test::scripted("");
  }
  void TearDown() override { setbackend(nullptr); }
};

TEST_F(SceneTest, NodesTakeTheLayoutsCellsAndEveryWarpBetweenThemIsOneEdge) {
  // 10 warps to 11 (back), 12 (unexplored), 13 (back) and 14 (one way: 14 goes on to 15);
  // 13 also to 16. 11 has a class-4 port, 13 a class-3 one.
  SectorTable warps = test::makewarps("10 11 12 13 14\n11 10\n13 10 16\n14 15\n");
  PortTree ports =
      test::porttree({test::portat(11, 100, 100, -100), test::portat(13, 100, -100, -100)});
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, 10), 1);
  const TextScene s = mapscene(warps, ports.root, 10, 1, unplaced);
  // In grid order: 13 at (7, 6), 11 at (8, 5), 10 at (8, 6), 12 at (8, 7), 14 at (9, 6); every
  // even line of the grid half a cell on.
  struct Want {
    const char* label;
    int x, y;
    NodeKind kind;
    int colour, more;
    bool focus;
  };
  const Want want[] = {
      {"13", 14, 6, NodeKind::marked, kCyan, 1, false},
      {"11", 15, 5, NodeKind::marked, kRed, 0, false},
      {"10", 16, 6, NodeKind::plain, 7, 0, true},
      {"12", 15, 7, NodeKind::dim, 7, 0, false},
      {"14", 18, 6, NodeKind::plain, 7, 1, false},
  };
  ASSERT_EQ(s.nodes.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].label);
    const SceneNode& n = s.nodes[i];
    EXPECT_EQ(n.label, want[i].label);
    EXPECT_EQ(n.x, want[i].x);
    EXPECT_EQ(n.y, want[i].y);
    EXPECT_EQ(n.kind, want[i].kind);
    if (n.kind == NodeKind::marked) {
      EXPECT_EQ(n.colour, want[i].colour);
    }
    EXPECT_EQ(n.more, want[i].more);
    EXPECT_EQ(n.focus, want[i].focus);
  }
  struct Edge {
    int from, to;
    EdgeKind kind;
  };
  const Edge edges[] = {{0, 2, EdgeKind::both},
                        {1, 2, EdgeKind::both},
                        {2, 3, EdgeKind::open},
                        {2, 4, EdgeKind::oneway}};
  ASSERT_EQ(s.edges.size(), std::size(edges));
  for (size_t i = 0; i < std::size(edges); ++i) {
    EXPECT_EQ(s.edges[i].from, edges[i].from) << i;
    EXPECT_EQ(s.edges[i].to, edges[i].to) << i;
    EXPECT_EQ(s.edges[i].kind, edges[i].kind) << i;
    EXPECT_EQ(s.edges[i].colour, kYellow) << i;
  }
  EXPECT_EQ(s.title, "Sector 10 and the 4 sectors within 1 warp");
  EXPECT_TRUE(s.list.empty());
  EXPECT_EQ(s.keys, "P save picture  arrows move  ? legend  other keys: back");
  EXPECT_EQ(s.digits, 4);
}

TEST_F(SceneTest, TheTitleNamesTheSectorsLeftOff) {
  // Every sector k warps back to k / 2 and on to 2k and 2k + 1: far more than the grid holds.
  std::string text;
  for (int k = 1; k <= 1000; ++k) {
    text += std::to_string(k);
    for (int w : {k / 2, 2 * k, 2 * k + 1})
      if (w >= 1 && w <= 1000) text += " " + std::to_string(w);
    text += "\n";
  }
  SectorTable warps = test::makewarps(text);
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, 1), 12);
  ASSERT_FALSE(unplaced.empty());
  const TextScene s = mapscene(warps, nullptr, 1, 12, unplaced);
  std::vector<std::string> list;
  for (int16_t u : unplaced) list.push_back(std::to_string(u));
  EXPECT_EQ(s.title, "Sector 1 and the " + std::to_string(placedsectors().size() - 1) +
                         " sectors within 12 warps");
  EXPECT_EQ(s.listhead, "; not placed: ");
  EXPECT_EQ(s.list, list);
  EXPECT_EQ(s.nodes.size(), placedsectors().size());
}

// The title says what the map shows: the start and how many sectors around it, within how far.
TEST_F(SceneTest, TheTitleNamesTheStartAndTheSectorsWithinTheDistance) {
  SectorTable warps = test::makewarps("1 2\n2 1 3\n3 2\n5 5\n");
  const struct {
    int start, dist;
    const char* title;
  } cases[] = {
      {1, 1, "Sector 1 and the 1 sector within 1 warp"},
      {1, 2, "Sector 1 and the 2 sectors within 2 warps"},
      {5, 3, "Sector 5: no other sector within 3 warps"},
  };
  for (const auto& c : cases) {
    resetavoid(warps);
    const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, c.start), c.dist);
    EXPECT_EQ(mapscene(warps, nullptr, c.start, c.dist, unplaced).title, c.title);
  }
}

// Regression: classes 1 (dark blue) and 8 (dark grey) vanished on black, and class 4's red stood
// among red lines. Every class shows in a colour of its own, bright enough, none the lines'; the
// legend names each with its pattern in that colour.
TEST_F(SceneTest, ClassColoursStandApartFromTheLinesAndTheLegendNamesThem) {
  std::vector<_port> list;
  // One port of each class at sectors 11 to 18, all warps of sector 10.
  const int goods[8][3] = {{-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {1, 1, -1},
                           {1, -1, 1},  {-1, 1, 1},  {1, 1, 1},   {-1, -1, -1}};
  std::string text = "10 11 12 13 14 15 16\n11 10 17 18\n";
  for (int k = 0; k < 8; ++k)
    list.push_back(test::portat(11 + k, goods[k][0], goods[k][1], goods[k][2]));
  SectorTable warps = test::makewarps(text);
  PortTree ports = test::porttree(list);
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, 10), 2);
  const TextScene s = mapscene(warps, ports.root, 10, 2, unplaced);
  ASSERT_EQ(s.nodes.size(), 9u);
  ASSERT_FALSE(s.edges.empty());
  const int line = s.edges[0].colour;
  std::set<int> colours;
  for (const SceneNode& n : s.nodes) {
    if (n.kind != NodeKind::marked) continue;
    SCOPED_TRACE(n.label);
    EXPECT_NE(n.colour, kBlue);
    EXPECT_NE(n.colour, kDarkGrey);
    EXPECT_NE(n.colour, line);
    EXPECT_EQ(n.colour, mapclasscolour(std::stoi(n.label) - 10));
    colours.insert(n.colour);
  }
  EXPECT_EQ(colours.size(), 8u);
  for (const SceneEdge& e : s.edges) EXPECT_EQ(e.colour, line);
  // The legend: the marks, then the classes on a row of their own, each number in its colour.
  std::vector<std::string> items;
  for (const LegendItem& item : s.legend) {
    std::string t;
    for (const LegendRun& r : item.runs) t += r.head ? "->" : r.text;
    items.push_back(t);
  }
  const std::vector<std::string> want = {"+k k warps lead off the map",
                                         "-> one way",
                                         "unexplored",
                                         "the start",
                                         "Port classes:",
                                         "1 BBS",
                                         "2 BSB",
                                         "3 SBB",
                                         "4 SSB",
                                         "5 SBS",
                                         "6 BSS",
                                         "7 SSS",
                                         "8 BBB"};
  EXPECT_EQ(items, want);
  EXPECT_EQ(s.legend[1].runs[0].colour, line);
  EXPECT_TRUE(s.legend[2].runs[0].dim);
  EXPECT_TRUE(s.legend[3].runs[0].reverse);
  EXPECT_TRUE(s.legend[4].newline);
  for (int cls = 1; cls <= 8; ++cls)
    EXPECT_EQ(s.legend[static_cast<size_t>(4 + cls)].runs[0].colour, mapclasscolour(cls)) << cls;
  std::vector<std::string> plain;
  for (const LegendItem& item : s.plainlegend) {
    std::string t;
    for (const LegendRun& r : item.runs) t += r.head ? "->" : r.text;
    plain.push_back(t);
  }
  EXPECT_EQ(plain, (std::vector<std::string>{"+k k warps lead off the map", "-> one way",
                                             "(n) unexplored", "*n* the start", "[n] a port"}));
}

// Checks that every placed sector's number is a word of its own in `f`, and that the frame keeps
// the grid's order: across within a grid line, down within a grid column.
void expectwordsinorder(const TextFrame& f) {
  const auto seen = words(f);
  const std::vector<int> placed = placedsectors();
  ASSERT_EQ(seen.size(), placed.size());
  for (int s : placed) {
    const auto at = seen.find(s);
    ASSERT_NE(at, seen.end()) << "sector " << s << " is not a word on the screen";
    ASSERT_GE(at->second.first, 0) << "sector " << s << " is on the screen twice";
  }
  for (int a : placed)
    for (int b : placed) {
      const _pair &pa = onscreen[static_cast<size_t>(a)], &pb = onscreen[static_cast<size_t>(b)];
      const auto wa = seen.at(a), wb = seen.at(b);
      if (pa.col == pb.col && pa.row < pb.row) {
        EXPECT_EQ(wa.second, wb.second) << a << " and " << b;
        EXPECT_LT(wa.first, wb.first) << a << " and " << b;
      }
      if (pa.row == pb.row && pa.col < pb.col) {
        EXPECT_LT(wa.second, wb.second) << a << " and " << b;
      }
    }
}

TEST_F(SceneTest, TheExampleAtDistanceThreeIsReadableAtEveryTerminalSize) {
  Universe u;
  ASSERT_TRUE(
      loaduniverse(gamefiles(std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun"), u).ok());
  // Every explored sector at 80 x 24, a few at the larger sizes.
  std::vector<std::tuple<int, int, int>> runs;
  for (int s = 1; s <= 1000; ++s)
    if (getsector(u.warps, s)) runs.emplace_back(s, 80, 24);
  for (const int start : {1, 12, 100, 423, 531, 999})
    for (const auto& [cols, rows] : {std::pair{80, 25}, {132, 43}, {200, 60}})
      runs.emplace_back(start, cols, rows);
  ASSERT_EQ(runs.size(), 800u + 18u);
  for (const auto& [start, cols, rows] : runs) {
    {
      SCOPED_TRACE(testing::Message() << "sector " << start << " at " << cols << "x" << rows);
      resetavoid(u.warps);
      const _warp* from = getsector(u.warps, start);
      ASSERT_NE(from, nullptr);
      const std::vector<int16_t> unplaced = layout(u.warps, *from, 3);
      const TextScene s = mapscene(u.warps, u.ports.root, start, 3, unplaced);
      TextMapView view;
      const TextFrame f = drawtextmap(s, {}, cols, rows, view);
      EXPECT_LE(f.mapcols, cols);
      EXPECT_LE(f.maprows, rows - 2);
      expectwordsinorder(f);
    }
  }
}

// Checks every line of `f` against its scene: it runs from one end's label to the other's through
// touching cells, none of which holds another node's label or stands right before or after one
// in its row; and every warp between two placed sectors is an edge with a line.
void expectlinesclear(const SectorTable& warps, const TextScene& s, const TextFrame& f) {
  // Each map cell's label: its node, -2 - node just before or after one in its row, or -1.
  std::vector<int> labelat(static_cast<size_t>(f.mapcols) * static_cast<size_t>(f.maprows), -1);
  auto cellat = [&](int col, int row) -> int* {
    if (col < 0 || row < 0 || col >= f.mapcols || row >= f.maprows) return nullptr;
    return &labelat[static_cast<size_t>(row) * static_cast<size_t>(f.mapcols) +
                    static_cast<size_t>(col)];
  };
  for (size_t n = 0; n < f.labels.size(); ++n) {
    const auto& l = f.labels[n];
    for (int k = 0; k < l.len; ++k)
      if (int* c = cellat(l.col + k, l.row)) *c = static_cast<int>(n);
    for (const int col : {l.col - 1, l.col + l.len})
      if (int* c = cellat(col, l.row); c && *c == -1) *c = -2 - static_cast<int>(n);
  }
  auto within = [&](const TextFrame::Cell& c, int node) {
    const auto& l = f.labels[static_cast<size_t>(node)];
    return c.row >= l.row - 1 && c.row <= l.row + 1 && c.col >= l.col - 1 && c.col <= l.col + l.len;
  };
  ASSERT_EQ(f.lines.size(), s.edges.size());
  std::set<std::pair<int, int>> joined;
  for (size_t e = 0; e < s.edges.size(); ++e) {
    const SceneEdge& edge = s.edges[e];
    const auto& line = f.lines[e];
    const std::string what = s.nodes[static_cast<size_t>(edge.from)].label + " to " +
                             s.nodes[static_cast<size_t>(edge.to)].label;
    ASSERT_FALSE(line.empty()) << what << " is not drawn";
    EXPECT_TRUE(within(line.front(), edge.from)) << what;
    EXPECT_TRUE(within(line.back(), edge.to)) << what;
    for (size_t k = 0; k < line.size(); ++k) {
      const auto& c = line[k];
      if (k) {
        EXPECT_LE(std::abs(c.col - line[k - 1].col), 1) << what << " breaks at " << k;
        EXPECT_LE(std::abs(c.row - line[k - 1].row), 1) << what << " breaks at " << k;
      }
      const int* at = cellat(c.col, c.row);
      ASSERT_NE(at, nullptr) << what << " leaves the map at (" << c.col << ", " << c.row << ")";
      if (*at == -1) continue;
      const int node = *at >= 0 ? *at : -2 - *at;
      if (node == edge.from || node == edge.to) continue;
      ADD_FAILURE() << what << " passes " << (*at >= 0 ? "under" : "beside") << " "
                    << s.nodes[static_cast<size_t>(node)].label << " at (" << c.col << ", " << c.row
                    << ")";
      return;
    }
    joined.insert({std::min(edge.from, edge.to), std::max(edge.from, edge.to)});
  }
  // Every warp between two placed sectors, from the universe itself.
  std::map<int, int> nodeof;
  for (size_t n = 0; n < s.nodes.size(); ++n)
    nodeof[std::stoi(s.nodes[n].label)] = static_cast<int>(n);
  for (const auto& [sector, n] : nodeof) {
    const _warp* rec = getsector(warps, sector);
    if (!rec) continue;
    for (int k = 0; k < countwarps(*rec); ++k) {
      const auto to = nodeof.find(rec->warp[static_cast<size_t>(k)]);
      if (to == nodeof.end() || to->second == n) continue;
      EXPECT_TRUE(joined.count({std::min(n, to->second), std::max(n, to->second)}))
          << "the warp from " << sector << " to " << to->first << " is not drawn";
    }
  }
}

// One map laid out and drawn whole, its lines checked.
void expectmapclear(SectorTable& warps, const _port* ports, int start, int dist, int cols, int rows,
                    bool unicode) {
  SCOPED_TRACE(testing::Message() << "sector " << start << " at distance " << dist << ", " << cols
                                  << "x" << rows << (unicode ? "" : " ASCII"));
  resetavoid(warps);
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, start), dist);
  const TextScene s = mapscene(warps, ports, start, dist, unplaced);
  TextMapView view;
  const TextFrame f = drawtextmap(s, TextMapStyle{unicode, true}, cols, rows, view);
  expectlinesclear(warps, s, f);
}

// Regression: a line passed under a sector it does not join (12561+2⠒⠒1487+1⠒⠒19853 at 20,000
// sectors), reading as a warp to it. Every map of the example at each distance from 1 to 6, in
// Braille and in ASCII by turns.
class SceneDistanceTest : public SceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(SceneDistanceTest, NoLinePassesASectorItDoesNotJoinOnTheExample) {
  Universe u;
  ASSERT_TRUE(
      loaduniverse(gamefiles(std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun"), u).ok());
  const int dist = GetParam();
  int maps = 0;
  for (int s = 1; s <= 1000 && !HasFailure(); ++s)
    if (getsector(u.warps, s))
      expectmapclear(u.warps, u.ports.root, s, dist, 80, 24, (s + dist) % 2 == 0), ++maps;
  if (!HasFailure()) {
    EXPECT_EQ(maps, 800);
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, SceneDistanceTest, ::testing::Range(1, 7));

// The same on 200 maps of a generated 20,000-sector universe, at three terminal sizes.
TEST_F(SceneTest, NoLinePassesASectorItDoesNotJoinAtTwentyThousandSectors) {
  GeneratorOptions o;
  o.sectors = 20000;
  const GeneratedUniverse g = generate(o);
  SectorTable big = test::makewarps(g.sct, 20000);
  PortTree ports = test::makeports(g.prt, 20000);
  const std::pair<int, int> sizes[] = {{80, 24}, {132, 43}, {200, 60}};
  int k = 0;
  for (int s = 1; k < 200 && s <= 20000 && !HasFailure(); s += 61) {
    if (!getsector(big, s)) continue;
    const auto [cols, rows] = sizes[k % 3];
    expectmapclear(big, ports.root, s, 1 + k % 6, cols, rows, k % 2 == 0);
    ++k;
  }
  if (!HasFailure()) {
    EXPECT_EQ(k, 200);
  }
}

TEST_F(SceneTest, FiveDigitSectorsOfATwentyThousandSectorUniverse) {
  // A ring of twelve sectors from 19989 to 20000, each also warping to its opposite.
  std::string text;
  for (int k = 19989; k <= 20000; ++k) {
    const int next = k == 20000 ? 19989 : k + 1, before = k == 19989 ? 20000 : k - 1;
    const int opposite = (k - 19989 + 6) % 12 + 19989;
    text += std::to_string(k) + " " + std::to_string(before) + " " + std::to_string(next) + " " +
            std::to_string(opposite) + "\n";
  }
  std::string file;
  for (int k = 1; k < 19989; ++k) file += std::to_string(k) + " 0\n";
  SectorTable warps = test::makewarps(file + text, 20000);
  const std::vector<int16_t> unplaced = layout(warps, *getsector(warps, 20000), 6);
  EXPECT_TRUE(unplaced.empty());
  const TextScene s = mapscene(warps, nullptr, 20000, 6, unplaced);
  EXPECT_EQ(s.digits, 5);
  ASSERT_EQ(s.nodes.size(), 12u);
  TextMapView view;
  const TextFrame f = drawtextmap(s, {}, 80, 24, view);
  EXPECT_GE(f.blockwidth, 7);
  expectwordsinorder(f);
  // Without colours too, where each label is bracketed by its kind.
  TextMapView plainview;
  const TextFrame plain = drawtextmap(s, TextMapStyle{false, false}, 80, 24, plainview);
  const std::u32string all = [&] {
    std::u32string t;
    for (int row = 0; row < plain.rows; ++row) t += plain.rowtext(row) + U'\n';
    return t;
  }();
  EXPECT_NE(all.find(U"*20000*"), std::u32string::npos);
  for (int k = 19989; k < 20000; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_NE(all.find(std::u32string(n.begin(), n.end())), std::u32string::npos) << k;
  }
}

}  // namespace
}  // namespace warpnav
