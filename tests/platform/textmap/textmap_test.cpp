// The text map: where each label stands, lines and arrowheads, the ASCII and colourless looks,
// and the view that pans over a map larger than the screen.
#include "platform/textmap/textmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace warpnav {
namespace {

SceneNode node(int x, int y, const std::string& label, bool focus = false,
               NodeKind kind = NodeKind::plain, int colour = 7, int more = 0) {
  SceneNode n;
  n.x = x;
  n.y = y;
  n.label = label;
  n.focus = focus;
  n.kind = kind;
  n.colour = colour;
  n.more = more;
  return n;
}

TextScene makescene(std::vector<SceneNode> nodes, std::vector<SceneEdge> edges = {},
                    int digits = 1) {
  TextScene s;
  s.nodes = std::move(nodes);
  s.edges = std::move(edges);
  s.digits = digits;
  s.title = "the title";
  s.keys = "the keys";
  return s;
}

std::u32string widen(const std::string& s) {
  return std::u32string(s.begin(), s.end());
}

bool isdigitcell(char32_t c) {
  return c >= U'0' && c <= U'9';
}
// A character that belongs to a label: its digits, and the + of its count.
bool islabelcell(char32_t c) {
  return isdigitcell(c) || c == U'+';
}

struct Where {
  int col = -1, row = -1;
  bool operator==(const Where&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Where& w) {
  return os << "(" << w.col << ", " << w.row << ")";
}

// Where `word` stands in the frame with no label character right before or after it; (-1, -1) if
// nowhere,
// (-2, -2) if in more than one place.
Where findword(const TextFrame& f, const std::string& word) {
  const std::u32string w = widen(word);
  Where found;
  for (int row = 0; row < f.rows; ++row) {
    const std::u32string text = f.rowtext(row);
    for (size_t at = text.find(w); at != std::u32string::npos; at = text.find(w, at + 1)) {
      if (at > 0 && islabelcell(text[at - 1])) continue;
      if (at + w.size() < text.size() && islabelcell(text[at + w.size()])) continue;
      if (found.col != -1) return Where{-2, -2};
      found = Where{static_cast<int>(at), row};
    }
  }
  return found;
}

TextFrame draw(const TextScene& s, int cols, int rows, TextMapStyle style = {}) {
  TextMapView view;
  return drawtextmap(s, style, cols, rows, view);
}

struct LabelCase {
  const char* name;
  TextScene scene;
  int cols, rows;
  std::vector<std::pair<std::string, Where>> labels;  // the first cell of each
};

TEST(TextMapTest, EveryLabelStandsOnItsCellsMiddleRowCentred) {
  const LabelCase cases[] = {
      // Alone: one block fills the 20 x 8 area; the centre is column 10, area row 4.
      {"one node", makescene({node(2, 1, "7", true)}), 20, 10, {{"7", {10, 5}}}},
      // Two cells side by side in 40 columns: blocks of 20, centres at 10 and 30.
      {"one row",
       makescene({node(1, 1, "12", true), node(3, 1, "345")}, {}, 3),
       40,
       12,
       {{"12", {9, 6}}, {"345", {29, 6}}}},
      // Every second line half a cell on: blocks of 20 x 4, centres at columns 10, 20, 10.
      {"staggered",
       makescene({node(1, 1, "1", true), node(2, 2, "2"), node(1, 3, "3")}),
       30,
       14,
       {{"1", {10, 3}}, {"2", {20, 7}}, {"3", {10, 11}}}},
      // A smaller map stands in the middle of the area: 3 blocks of 3 rows in 11.
      {"centred down",
       makescene({node(1, 1, "5", true), node(1, 2, "6"), node(1, 3, "7")}),
       40,
       13,
       {{"5", {20, 3}}, {"6", {20, 6}}, {"7", {20, 9}}}},
      // Blocks of 7 across: the map is 35 wide, centred in 38.
      {"centred across",
       makescene({node(1, 1, "1000", true), node(3, 1, "1001"), node(5, 1, "1002"),
                  node(7, 1, "1003"), node(9, 1, "1004")},
                 {}, 4),
       38,
       4,
       {{"1000", {2, 2}},
        {"1001", {9, 2}},
        {"1002", {16, 2}},
        {"1003", {23, 2}},
        {"1004", {30, 2}}}},
      // Labels with +k are as far apart as they need: blocks of 1 + 2 and a blank, 4.
      {"more warps",
       makescene({node(1, 1, "1", true, NodeKind::plain, 7, 3), node(3, 1, "2")}),
       8,
       4,
       {{"1+3", {2, 2}}, {"2", {6, 2}}}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFrame f = draw(c.scene, c.cols, c.rows);
    for (const auto& [label, where] : c.labels) EXPECT_EQ(findword(f, label), where) << label;
    EXPECT_EQ(f.rowtext(0).substr(0, 3), U"the");
    EXPECT_EQ(f.rowtext(c.rows - 1).substr(0, 8), U"the keys");
  }
}

TEST(TextMapTest, BlocksAreAsLargeAsTheScreenAllowsButNeverBelowTheLabelsNeeds) {
  const TextScene s =
      makescene({node(1, 1, "10000", true), node(3, 1, "2"), node(1, 3, "3")}, {}, 5);
  const TextFrame big = draw(s, 200, 60);
  EXPECT_EQ(big.blockwidth, 100);
  EXPECT_EQ(big.blockheight, 19);
  const TextFrame small = draw(s, 10, 5);
  EXPECT_EQ(small.blockwidth, 7);
  EXPECT_EQ(small.blockheight, 2);
  EXPECT_EQ(small.mapcols, 14);
  EXPECT_EQ(small.maprows, 6);
}

// One edge from `from` (half cells across, cells down) to a target at (4, 2), in a 40 x 22
// screen where a half cell across is as many dots as a cell down: the diagonals are at 45 degrees.
struct ArrowCase {
  int x, y;
  char32_t unicode, ascii;
};

TEST(TextMapTest, AOneWayEdgeEndsInAnArrowheadBesideItsTargetPointingAtIt) {
  const ArrowCase cases[] = {
      {2, 2, U'→', U'>'}, {6, 2, U'←', U'<'}, {4, 1, U'↓', U'v'}, {4, 3, U'↑', U'^'},
      {2, 1, U'↘', U'>'}, {6, 1, U'↙', U'<'}, {2, 3, U'↗', U'>'}, {6, 3, U'↖', U'<'},
  };
  for (const ArrowCase& c : cases) {
    for (const bool unicode : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "from (" << c.x << ", " << c.y << ")" << (unicode ? "" : " ASCII"));
      const TextScene s = makescene({node(4, 2, "8", true), node(c.x, c.y, "9")},
                                    {SceneEdge{1, 0, EdgeKind::oneway, 4}});
      const TextFrame f = draw(s, 40, 22, TextMapStyle{unicode, true});
      const char32_t want = unicode ? c.unicode : c.ascii;
      const Where target = findword(f, "8");
      ASSERT_GE(target.col, 0);
      int heads = 0;
      for (int row = 1; row < f.rows - 1; ++row)
        for (int col = 0; col < f.cols; ++col) {
          const char32_t ch = f.at(col, row).ch;
          if (std::u32string(U"→←↑↓↖↗↘↙<>^v").find(ch) == std::u32string::npos) continue;
          ++heads;
          EXPECT_EQ(ch, want);
          EXPECT_LE(std::abs(col - target.col), 1) << col;
          EXPECT_LE(std::abs(row - target.row), 1) << row;
          EXPECT_EQ(f.at(col, row).colour, 4);
        }
      EXPECT_EQ(heads, 1);
    }
  }
}

TEST(TextMapTest, TwoOneWayEdgesIntoOneNodeFromOneSideKeepTheirHeads) {
  // 1 and 2 both warp one way to 3, all in one row: the second head stands behind the first.
  const TextScene s =
      makescene({node(1, 1, "1"), node(3, 1, "2"), node(5, 1, "3", true)},
                {SceneEdge{1, 2, EdgeKind::oneway, 4}, SceneEdge{0, 2, EdgeKind::oneway, 4}});
  const TextFrame f = draw(s, 60, 5);
  const Where three = findword(f, "3");
  ASSERT_GE(three.col, 2);
  EXPECT_EQ(f.at(three.col - 1, three.row).ch, U'→');
  EXPECT_EQ(f.at(three.col - 2, three.row).ch, U'→');
}

TEST(TextMapTest, LinesAreBrailleDotsThatNeverCoverALabel) {
  // 1 to 2 level, 2 down to 4 upright.
  const TextScene s =
      makescene({node(1, 1, "1", true), node(3, 1, "2"), node(3, 3, "4")},
                {SceneEdge{0, 1, EdgeKind::both, 4}, SceneEdge{1, 2, EdgeKind::open, 4}});
  const TextFrame f = draw(s, 60, 12);
  for (const char* label : {"1", "2", "4"}) EXPECT_GE(findword(f, label).col, 0) << label;
  const Where one = findword(f, "1"), two = findword(f, "2"), four = findword(f, "4");
  for (int col = one.col + 1; col < two.col; ++col) {
    EXPECT_EQ(f.at(col, one.row).ch, U'⠒') << col;
    EXPECT_EQ(f.at(col, one.row).colour, 4);
  }
  for (int row = two.row + 1; row < four.row; ++row) EXPECT_EQ(f.at(two.col, row).ch, U'⡇') << row;
}

bool islinecell(char32_t c) {
  return (c > 0x2800 && c <= 0x28FF) || std::u32string(U"-|/\\").find(c) != std::u32string::npos;
}

// Regression: a line passed under a label it does not join (1⠒⠒2⠒⠒3 for a warp from 1 to 3),
// reading as two warps through 2. It bends round the label, off the label's row, and goes on.
TEST(TextMapTest, ALineBendsRoundALabelItDoesNotJoin) {
  struct Case {
    const char* name;
    std::vector<SceneNode> nodes;  // the line from the first to the last passes the second
  };
  const Case cases[] = {
      {"level",
       {node(1, 1, "1", true), node(5, 1, "22", false, NodeKind::plain, 7, 1), node(9, 1, "3")}},
      {"upright", {node(3, 1, "1", true), node(3, 3, "22"), node(3, 5, "3")}},
      {"slanting", {node(1, 1, "1", true), node(4, 3, "22"), node(7, 5, "3")}},
  };
  for (const Case& c : cases)
    for (const bool unicode : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (unicode ? "" : " ASCII"));
      const TextScene s = makescene(c.nodes, {SceneEdge{0, 2, EdgeKind::oneway, 4}}, 2);
      const TextFrame f = draw(s, 60, 22, TextMapStyle{unicode, true});
      const std::string mid = c.nodes[1].label + (c.nodes[1].more ? "+1" : "");
      const Where one = findword(f, "1"), two = findword(f, mid), three = findword(f, "3");
      ASSERT_GE(one.col, 0);
      ASSERT_GE(two.col, 1);
      ASSERT_GE(three.col, 0);
      // Nothing of the line in the label's row from just before it to just after it.
      const std::u32string row = f.rowtext(two.row);
      EXPECT_EQ(row.substr(static_cast<size_t>(two.col - 1), mid.size() + 2),
                U" " + widen(mid) + U" ");
      // The line is there: in cells round both of its ends, and its head beside 3.
      int nearone = 0, heads = 0;
      for (int r = 1; r + 1 < f.rows; ++r)
        for (int col = 0; col < f.cols; ++col) {
          const char32_t ch = f.at(col, r).ch;
          nearone += std::abs(r - one.row) <= 1 && std::abs(col - one.col) <= 1 && islinecell(ch);
          if (std::u32string(U"→←↑↓↖↗↘↙<>^v").find(ch) == std::u32string::npos) continue;
          ++heads;
          EXPECT_LE(std::abs(r - three.row), 1) << col << ", " << r;
          EXPECT_LE(std::abs(col - three.col), 1) << col << ", " << r;
        }
      EXPECT_GT(nearone, 0);
      EXPECT_EQ(heads, 1);
      // Its cells run unbroken from 1 to 3 and never touch 22's row beside or under it.
      ASSERT_EQ(f.lines.size(), 1u);
      const auto& line = f.lines[0];
      ASSERT_FALSE(line.empty());
      const TextFrame::Label& at = f.labels[1];
      for (size_t k = 0; k < line.size(); ++k) {
        if (k) {
          EXPECT_LE(std::abs(line[k].col - line[k - 1].col), 1) << k;
          EXPECT_LE(std::abs(line[k].row - line[k - 1].row), 1) << k;
        }
        EXPECT_FALSE(line[k].row == at.row && line[k].col >= at.col - 1 &&
                     line[k].col <= at.col + at.len)
            << line[k].col << ", " << line[k].row;
      }
    }
}

TEST(TextMapTest, WithoutUnicodeLinesAreAsciiStrokes) {
  const TextScene s = makescene(
      {node(3, 1, "1", true), node(1, 1, "2"), node(3, 3, "3"), node(1, 3, "4"), node(5, 3, "5")},
      {SceneEdge{0, 1, EdgeKind::both, 4}, SceneEdge{0, 2, EdgeKind::both, 4},
       SceneEdge{0, 3, EdgeKind::both, 4}, SceneEdge{0, 4, EdgeKind::oneway, 4}});
  const TextFrame f = draw(s, 40, 22, TextMapStyle{false, true});
  std::u32string strokes;
  for (int row = 1; row < f.rows - 1; ++row)
    for (int col = 0; col < f.cols; ++col) {
      const char32_t ch = f.at(col, row).ch;
      ASSERT_LT(ch, 0x80u) << col << ", " << row;
      if (strokes.find(ch) == std::u32string::npos && ch != U' ' && !isdigitcell(ch)) strokes += ch;
    }
  std::sort(strokes.begin(), strokes.end());
  EXPECT_EQ(strokes, U"-/\\v|");
  const Where one = findword(f, "1"), two = findword(f, "2");
  EXPECT_EQ(f.at(one.col - 1, one.row).ch, U'-');
  EXPECT_EQ(f.at(two.col + 1, two.row).ch, U'-');
  EXPECT_EQ(f.at(one.col, one.row + 1).ch, U'|');
}

// Regression: a + where two ASCII lines crossed beside a label read as its count (83+).
TEST(TextMapTest, CrossingAsciiLinesKeepAStrokeAndNeverAPlus) {
  const TextScene s = makescene(
      {node(1, 1, "1", true), node(9, 5, "2"), node(9, 1, "3"), node(1, 5, "4"), node(3, 1, "5")},
      {SceneEdge{0, 1, EdgeKind::both, 4}, SceneEdge{2, 3, EdgeKind::both, 4},
       SceneEdge{4, 1, EdgeKind::both, 4}});
  const TextFrame f = draw(s, 40, 12, TextMapStyle{false, true});
  int strokes = 0;
  for (int row = 1; row < f.rows - 1; ++row)
    for (int col = 0; col < f.cols; ++col) {
      EXPECT_NE(f.at(col, row).ch, U'+') << col << ", " << row;
      if (std::u32string(U"-|/\\").find(f.at(col, row).ch) != std::u32string::npos) ++strokes;
    }
  EXPECT_GT(strokes, 20);
}

TEST(TextMapTest, KindsShowInColourOrInBracketsWithoutColours) {
  const TextScene s = makescene({node(1, 1, "1", true), node(3, 1, "2", false, NodeKind::marked, 3),
                                 node(5, 1, "3", false, NodeKind::dim),
                                 node(7, 1, "4", false, NodeKind::plain, 7, 2)});
  const TextFrame colour = draw(s, 60, 5);
  const struct {
    const char* label;
    int colour;
    bool dim, reverse;
  } looks[] = {{"1", 7, false, true}, {"2", 3, false, false}, {"3", 7, true, false}};
  for (const auto& l : looks) {
    const Where w = findword(colour, l.label);
    ASSERT_GE(w.col, 0) << l.label;
    EXPECT_EQ(colour.at(w.col, w.row),
              (TextCell{static_cast<char32_t>(l.label[0]), l.colour, l.dim, l.reverse}))
        << l.label;
  }
  EXPECT_GE(findword(colour, "4+2").col, 0);

  const TextFrame plain = draw(s, 60, 5, TextMapStyle{true, false});
  for (const char* label : {"*1*", "[2]", "(3)", "4+2"})
    EXPECT_GE(findword(plain, label).col, 0) << label;
  EXPECT_EQ(plain.at(findword(plain, "[2]").col + 1, 2).colour, 7);
}

// Nine sectors across and seven down, the focus in the middle, on a screen far too small.
TextScene widescene() {
  std::vector<SceneNode> nodes;
  for (int y = 1; y <= 7; ++y)
    for (int x = 1; x <= 9; ++x)
      nodes.push_back(node(2 * x - 1, y, std::to_string(10 * y + x), x == 5 && y == 4));
  return makescene(nodes, {}, 2);
}

TEST(TextMapTest, AMapLargerThanTheScreenStartsOnTheFocusAndPansToEachEdge) {
  const TextScene s = widescene();
  TextMapView view;
  const TextMapStyle style;
  TextFrame f = drawtextmap(s, style, 20, 8, view);
  // Blocks of 4 x 2: the map is 36 x 14, the area 20 x 6.
  ASSERT_EQ(f.mapcols, 36);
  ASSERT_EQ(f.maprows, 14);
  EXPECT_EQ(findword(f, "45"), (Where{9, 4}));  // map centre 18, 7 in the area's middle
  EXPECT_EQ(findword(f, "11"), (Where{-1, -1}));

  const struct {
    Pan where;
    int left, top;
    const char* corner;  // the label that then stands at the screen's edge
    Where at;
  } edges[] = {
      {Pan::left, 0, 4, "41", {1, 4}},
      {Pan::up, 0, 0, "11", {1, 2}},
      {Pan::right, 16, 0, "19", {17, 2}},
      {Pan::down, 16, 8, "79", {17, 6}},
  };
  for (const auto& e : edges) {
    for (int i = 0; i < 12; ++i) f = drawtextmap(s, style, 20, 8, view), pantextmap(view, e.where);
    f = drawtextmap(s, style, 20, 8, view);
    SCOPED_TRACE(e.corner);
    EXPECT_EQ(view.left, e.left);
    EXPECT_EQ(view.top, e.top);
    EXPECT_EQ(findword(f, e.corner), e.at);
  }
  // One step back from the edge moves one block.
  pantextmap(view, Pan::left);
  f = drawtextmap(s, style, 20, 8, view);
  EXPECT_EQ(view.left, 12);
  EXPECT_EQ(findword(f, "79"), (Where{-1, -1}));
  EXPECT_EQ(findword(f, "78"), (Where{17, 6}));
}

// A label the edge of the view cuts would read as a shorter number.
TEST(TextMapTest, ALabelCutByTheViewsEdgeIsNotShownInPart) {
  const TextScene s =
      makescene({node(1, 1, "11111"), node(3, 1, "22222", true), node(5, 1, "33333")}, {}, 5);
  TextMapView view;
  const TextFrame f = drawtextmap(s, {}, 10, 4, view);
  ASSERT_EQ(f.blockwidth, 7);
  ASSERT_EQ(view.left, 5);  // 11111 takes map columns 1 to 5: screen columns -4 to 0
  EXPECT_EQ(f.rowtext(2), U"   22222  ");
}

TEST(TextMapTest, AResizeKeepsTheViewInsideTheMap) {
  const TextScene s = widescene();
  TextMapView view;
  drawtextmap(s, {}, 20, 8, view);
  for (int i = 0; i < 10; ++i) pantextmap(view, Pan::right);
  TextFrame f = drawtextmap(s, {}, 24, 8, view);
  EXPECT_EQ(view.left, f.mapcols - 24);
  f = drawtextmap(s, {}, 200, 60, view);
  for (int y = 1; y <= 7; ++y)
    for (int x = 1; x <= 9; ++x) EXPECT_GE(findword(f, std::to_string(10 * y + x)).col, 0);
}

// Regression: the list after the title was cut inside a number ("405, 8..." for 864 of them).
TEST(TextMapTest, TheTitlesListIsCutBetweenItemsWithHowManyMore) {
  TextScene s = makescene({node(1, 1, "1", true)});
  s.title = "Sector 1";
  s.listhead = "; left: ";
  const struct {
    std::vector<std::string> list;
    int cols;
    const char* want;
  } cases[] = {
      {{}, 30, "Sector 1"},
      {{"405", "864", "7"}, 40, "Sector 1; left: 405, 864, 7"},
      {{"405", "864", "7"}, 27, "Sector 1; left: 405, 864, 7"},
      {{"405", "864", "7"}, 26, "Sector 1; left: ..."},
      // All five take 37 columns; "405, 864 and 3 more" 35, "405 and 4 more" 30.
      {{"405", "864", "7", "12", "9999"}, 37, "Sector 1; left: 405, 864, 7, 12, 9999"},
      {{"405", "864", "7", "12", "9999"}, 36, "Sector 1; left: 405, 864 and 3 more"},
      {{"405", "864", "7", "12", "9999"}, 34, "Sector 1; left: 405 and 4 more"},
      {{"405", "864", "7", "12", "9999"}, 30, "Sector 1; left: 405 and 4 more"},
      {{"405", "864", "7", "12", "9999"}, 29, "Sector 1; left: ..."},
      {{"12345", "23456", "34567", "45678", "56789"},
       44,
       "Sector 1; left: 12345, 23456 and 3 more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cols);
    s.list = c.list;
    const std::u32string row = draw(s, c.cols, 5).rowtext(0);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(U' ') + 1), widen(c.want));
  }
}

// `?` shows the legend over the last rows, a blank row above it: entries two blanks apart,
// wrapped between entries and where one starts a row, each run in its look; the head as the lines
// draw it; the colourless legend where there are no colours.
TEST(TextMapTest, TheLegendStandsInTheLastRowsInItsLooks) {
  TextScene s = makescene({node(1, 1, "1", true)});
  auto item = [](std::vector<LegendRun> runs, bool newline = false) {
    return LegendItem{std::move(runs), newline};
  };
  s.legend = {item({{"+k"}, {" more"}}),  item({{"", 14, false, false, true}, {" one way"}}),
              item({{"dim", 7, true}}),   item({{"the start", 7, false, true}}),
              item({{"Classes:"}}, true), item({{"1", 9}, {" BBS"}}),
              item({{"2", 2}, {" BSB"}})};
  s.plainlegend = {item({{"(n) dim"}}), item({{"", 14, false, false, true}, {" one way"}})};
  TextMapView view;
  TextFrame f = drawtextmap(s, {}, 30, 10, view, {}, true);
  EXPECT_EQ(f.rowtext(6), std::u32string(30, U' '));
  EXPECT_EQ(f.rowtext(7), U"+k more  → one way  dim       ");
  EXPECT_EQ(f.rowtext(8), U"the start                     ");
  EXPECT_EQ(f.rowtext(9), U"Classes:  1 BBS  2 BSB        ");
  EXPECT_NE(f.rowtext(5).find(U'1'), std::u32string::npos);  // the map stays above it
  EXPECT_EQ(f.at(9, 7), (TextCell{U'→', 14}));
  EXPECT_EQ(f.at(20, 7), (TextCell{U'd', 7, true, false}));
  EXPECT_EQ(f.at(0, 8), (TextCell{U't', 7, false, true}));
  EXPECT_EQ(f.at(10, 9), (TextCell{U'1', 9}));
  EXPECT_EQ(f.at(11, 9), (TextCell{U' ', 7}));
  // Fewer rows than it needs: the rows below the title, the first ones first.
  f = drawtextmap(s, {}, 30, 3, view, {}, true);
  EXPECT_EQ(f.rowtext(0).substr(0, 9), U"the title");
  EXPECT_EQ(f.rowtext(1), std::u32string(30, U' '));
  EXPECT_EQ(f.rowtext(2), U"+k more  → one way  dim       ");
  // Without colours and Unicode.
  f = drawtextmap(s, TextMapStyle{false, false}, 30, 10, view, {}, true);
  EXPECT_EQ(f.rowtext(8), std::u32string(30, U' '));
  EXPECT_EQ(f.rowtext(9), U"(n) dim  > one way            ");
  EXPECT_EQ(f.at(9, 9).colour, 7);
  // And without the legend, the keys.
  f = drawtextmap(s, {}, 30, 10, view);
  EXPECT_EQ(f.rowtext(9).substr(0, 8), U"the keys");
}

TEST(TextMapTest, ALongTitleIsCutAndATinyScreenDrawsWhatFits) {
  TextScene s = makescene({node(1, 1, "1", true)});
  s.title = std::string(100, 'x');
  TextFrame f = draw(s, 20, 5);
  EXPECT_EQ(f.rowtext(0), widen(std::string(17, 'x') + "..."));
  for (const auto& [cols, rows] : {std::pair{1, 1}, {5, 2}, {0, 0}, {3, 3}}) {
    TextMapView view;
    f = drawtextmap(s, {}, cols, rows, view, U"a message");
    EXPECT_EQ(f.cells.size(), static_cast<size_t>(cols * rows));
  }
  TextMapView view;
  f = drawtextmap(s, {}, 30, 5, view, U"Map written to x.png");
  EXPECT_EQ(f.rowtext(4).substr(0, 20), U"Map written to x.png");
}

}  // namespace
}  // namespace warpnav
