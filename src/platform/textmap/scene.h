// A scene of labelled nodes on a staggered grid and the edges between them, as a picture carries
// it for a display that draws in text cells.
#pragma once

#include <string>
#include <vector>

namespace warpnav {

// How a node is shown: in its own colour (`[n]` without colours), plain (`n`), or dim as a node
// little is known of (`(n)`).
enum class NodeKind { marked, plain, dim };

struct SceneNode {
  int x = 0;  // across, in half cells: every second line of the grid stands half a cell on
  int y = 0;  // down, in cells
  std::string label;
  NodeKind kind = NodeKind::plain;
  int colour = 7;      // colour number of a marked node
  bool focus = false;  // the node the scene is about: reverse video (`*n*`), the view starts on it
  int more = 0;        // edges to nodes outside the scene, shown as `+k` after the label
};

// Both ways; one way from `from` to `to` (an arrowhead at `to`); into a dim node.
enum class EdgeKind { both, oneway, open };

struct SceneEdge {
  int from = 0, to = 0;  // indices into the nodes
  EdgeKind kind = EdgeKind::both;
  int colour = 4;
};

// A stretch of the legend in one look; `head` draws an arrowhead pointing right, as the lines'
// heads are drawn (its text is not used).
struct LegendRun {
  std::string text;
  int colour = 7;
  bool dim = false, reverse = false, head = false;
};
// One entry of the legend: entries stand across a row two blanks apart, and wrap to the next row
// between entries; `newline` starts a row of its own.
struct LegendItem {
  std::vector<LegendRun> runs;
  bool newline = false;
};

struct TextScene {
  std::vector<SceneNode> nodes;
  std::vector<SceneEdge> edges;
  std::string title;  // the first row, followed by `listhead` and the `list` when it has items
  std::string listhead;
  std::vector<std::string> list;  // cut between items to the width: "a, b and 3 more"
  std::string keys;               // the last row, while no message shows there
  // What the marks mean, in the last rows on request: with colours, and without them.
  std::vector<LegendItem> legend, plainlegend;
  int digits = 1;  // the longest label any scene of its kind can have: cells are 2 wider
};

}  // namespace warpnav
