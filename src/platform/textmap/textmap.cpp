// The text map: a scene's nodes in blocks of text cells, its edges as lines of Braille dots (2 x 4
// dots a cell) or ASCII strokes under the labels, arrowheads beside the nodes one-way edges reach.
#include "platform/textmap/textmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace warpnav {
namespace {

constexpr char32_t kBraille = 0x2800;
constexpr int kLightGrey = 7, kWhite = 15;
constexpr int kMinBlockHeight = 2;

// ASCII as it is; anything else in the scene's texts is ASCII already, or shown as '?'.
std::u32string widen(const std::string& text) {
  std::u32string out;
  for (unsigned char c : text) out += c < 0x80 ? static_cast<char32_t>(c) : U'?';
  return out;
}

// A node's label as drawn: its text, bracketed by its kind where colours cannot tell it.
std::u32string labelcore(const SceneNode& node, const TextMapStyle& style) {
  const std::u32string text = widen(node.label);
  if (style.colours) return text;
  if (node.focus) return U"*" + text + U"*";
  switch (node.kind) {
    case NodeKind::marked:
      return U"[" + text + U"]";
    case NodeKind::dim:
      return U"(" + text + U")";
    case NodeKind::plain:
      break;
  }
  return text;
}

std::u32string labelmore(const SceneNode& node) {
  std::u32string out;
  if (node.more <= 0) return out;
  out += U'+';
  for (char c : std::to_string(node.more)) out += static_cast<char32_t>(c);
  return out;
}

// A node on the map: its centre cell and its label's cells from `first`.
struct Placed {
  int col = 0, row = 0;
  int first = 0;
  std::u32string core, more;
};

// The map drawn whole, before the view cuts the screen's part out of it.
struct Canvas {
  int cols = 0, rows = 0;
  std::vector<TextCell> cells;
  std::vector<uint8_t> dots;  // Braille dots of the lines
  std::vector<bool> label;    // cells a label takes: no line is drawn there
  std::vector<bool> head;     // cells an arrowhead takes
  Canvas(int c, int r)
      : cols(c),
        rows(r),
        cells(static_cast<size_t>(c) * static_cast<size_t>(r)),
        dots(cells.size()),
        label(cells.size()),
        head(cells.size()) {}
  bool inside(int col, int row) const { return col >= 0 && col < cols && row >= 0 && row < rows; }
  size_t index(int col, int row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col);
  }
};

// The dot of a cell's centre: the left column of dots, the second row, so that a level line is
// the middle of the cell and an upright one its left half.
int dotx(int col) {
  return 2 * col;
}
int doty(int row) {
  return 4 * row + 1;
}

// Every dot of the straight line from (x0, y0) to (x1, y1), in order (Bresenham).
template <typename F>
void eachdot(int x0, int y0, int x1, int y1, F&& visit) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    visit(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// The direction from a line's start to its end, in eighths of a turn counter-clockwise from the
// right, the dots being about square on the screen.
int octant(int dx, int dy) {
  const double angle = std::atan2(-static_cast<double>(dy), static_cast<double>(dx));
  const int k = static_cast<int>(std::lround(angle / (std::numbers::pi / 4)));
  return (k % 8 + 8) % 8;
}

char32_t asciistroke(int dx, int dy) {
  switch (octant(dx, dy) % 4) {
    case 0:
      return U'-';
    case 1:
      return U'/';
    case 2:
      return U'|';
    default:
      return U'\\';
  }
}

char32_t arrowhead(int dx, int dy, bool unicode) {
  static constexpr char32_t kArrows[8] = {U'→', U'↗', U'↑', U'↖', U'←', U'↙', U'↓', U'↘'};
  if (unicode) return kArrows[octant(dx, dy)];
  // Four heads: a slant points the way it goes furthest.
  if (std::abs(dx) >= std::abs(dy)) return dx >= 0 ? U'>' : U'<';
  return dy >= 0 ? U'v' : U'^';
}

void drawedge(Canvas& canvas, const Placed& from, const Placed& to, const SceneEdge& edge,
              const TextMapStyle& style) {
  const int x0 = dotx(from.col), y0 = doty(from.row), x1 = dotx(to.col), y1 = doty(to.row);
  const int colour = style.colours ? edge.colour : kLightGrey;
  // A cell the line may draw in: not a label's, not an arrowhead's.
  auto open = [&](int col, int row) {
    if (!canvas.inside(col, row)) return false;
    const size_t i = canvas.index(col, row);
    return !canvas.label[i] && !canvas.head[i];
  };
  if (style.unicode) {
    eachdot(x0, y0, x1, y1, [&](int x, int y) {
      if (!open(x / 2, y / 4)) return;
      static constexpr uint8_t kBits[4][2] = {
          {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
      const size_t i = canvas.index(x / 2, y / 4);
      canvas.dots[i] |= kBits[y % 4][x % 2];
      canvas.cells[i] = TextCell{kBraille + canvas.dots[i], colour};
    });
  } else {
    // A stroke a cell, stepped cell by cell: by dots, two lines leaving one label would share
    // the cells round it.
    const char32_t stroke = asciistroke(x1 - x0, y1 - y0);
    eachdot(from.col, from.row, to.col, to.row, [&](int col, int row) {
      if (!open(col, row)) return;
      // Where lines cross the first keeps its stroke: a + would read as a label's count.
      TextCell& cell = canvas.cells[canvas.index(col, row)];
      if (cell.ch == U' ') cell = TextCell{stroke, colour};
    });
  }
  if (edge.kind != EdgeKind::oneway) return;
  // The head: the first cell from the target back along the line that no label takes, nor the
  // head of another warp into the same sector from the same side.
  bool found = false;
  eachdot(x1, y1, x0, y0, [&](int x, int y) {
    const int col = x / 2, row = y / 4;
    if (found || !open(col, row)) return;
    found = true;
    const size_t i = canvas.index(col, row);
    canvas.head[i] = true;
    canvas.cells[i] = TextCell{arrowhead(x1 - x0, y1 - y0, style.unicode), colour};
  });
}

void puttext(std::vector<TextCell>& cells, int cols, int row, const std::u32string& text,
             int colour) {
  std::u32string shown = text;
  if (static_cast<int>(shown.size()) > cols)
    shown = shown.substr(0, static_cast<size_t>(std::max(cols - 3, 0))) + U"...";
  for (int col = 0; col < cols && col < static_cast<int>(shown.size()); ++col)
    cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)] =
        TextCell{shown[static_cast<size_t>(col)], colour};
}

}  // namespace

void pantextmap(TextMapView& view, Pan where) {
  switch (where) {
    case Pan::left:
      view.left -= view.blockwidth;
      break;
    case Pan::right:
      view.left += view.blockwidth;
      break;
    case Pan::up:
      view.top -= view.blockheight;
      break;
    case Pan::down:
      view.top += view.blockheight;
      break;
  }
}

std::u32string TextFrame::rowtext(int row) const {
  std::u32string out;
  for (int col = 0; col < cols; ++col) out += at(col, row).ch;
  return out;
}

TextFrame drawtextmap(const TextScene& scene, const TextMapStyle& style, int cols, int rows,
                      TextMapView& view, const std::u32string& message) {
  TextFrame frame;
  frame.cols = std::max(cols, 0);
  frame.rows = std::max(rows, 0);
  frame.cells.assign(static_cast<size_t>(frame.cols) * static_cast<size_t>(frame.rows), TextCell{});
  if (frame.cols == 0 || frame.rows == 0) return frame;
  puttext(frame.cells, frame.cols, 0, widen(scene.title), kWhite);
  if (frame.rows >= 2)
    puttext(frame.cells, frame.cols, frame.rows - 1, message.empty() ? widen(scene.keys) : message,
            kLightGrey);
  const int areacols = frame.cols, arearows = std::max(frame.rows - 2, 0);
  if (scene.nodes.empty() || arearows == 0) return frame;

  // The labels, and the bounding box of the nodes' cells.
  std::vector<Placed> placed(scene.nodes.size());
  int widestleft = 0, widestright = 0;
  int minx = scene.nodes[0].x, maxx = minx, miny = scene.nodes[0].y, maxy = miny;
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    const SceneNode& n = scene.nodes[i];
    placed[i].core = labelcore(n, style);
    placed[i].more = labelmore(n);
    const int len = static_cast<int>(placed[i].core.size());
    widestleft = std::max(widestleft, len / 2);
    widestright =
        std::max(widestright, len - len / 2 - 1 + static_cast<int>(placed[i].more.size()));
    minx = std::min(minx, n.x), maxx = std::max(maxx, n.x);
    miny = std::min(miny, n.y), maxy = std::max(maxy, n.y);
  }
  // A block is as large as the area allows, but never so narrow that two labels of one row touch.
  const int spanx = maxx - minx, cellsdown = maxy - miny + 1;
  const int narrowest = std::max(scene.digits + 2, widestleft + widestright + 2);
  int width = 2 * areacols / (spanx + 2);
  while (width > 0 && spanx * width / 2 + width > areacols) --width;
  width = std::max(width, narrowest);
  const int height = std::max(kMinBlockHeight, arearows / cellsdown);
  frame.blockwidth = width;
  frame.blockheight = height;

  int mapcols = spanx * width / 2 + width;
  const int maprows = cellsdown * height;
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    Placed& p = placed[i];
    p.col = (scene.nodes[i].x - minx) * width / 2 + width / 2;
    p.row = (scene.nodes[i].y - miny) * height + height / 2;
    p.first = p.col - static_cast<int>(p.core.size()) / 2;
    mapcols = std::max(mapcols, p.first + static_cast<int>(p.core.size() + p.more.size()));
  }
  frame.mapcols = mapcols;
  frame.maprows = maprows;

  Canvas canvas(mapcols, maprows);
  for (const Placed& p : placed)
    for (int k = 0; k < static_cast<int>(p.core.size() + p.more.size()); ++k)
      if (canvas.inside(p.first + k, p.row)) canvas.label[canvas.index(p.first + k, p.row)] = true;
  for (const SceneEdge& e : scene.edges) {
    if (e.from < 0 || e.to < 0 || static_cast<size_t>(e.from) >= placed.size() ||
        static_cast<size_t>(e.to) >= placed.size() || e.from == e.to)
      continue;
    drawedge(canvas, placed[static_cast<size_t>(e.from)], placed[static_cast<size_t>(e.to)], e,
             style);
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    const SceneNode& n = scene.nodes[i];
    const Placed& p = placed[i];
    TextCell look{U' ', kLightGrey};
    if (n.kind == NodeKind::marked && style.colours) look.colour = n.colour;
    look.dim = n.kind == NodeKind::dim;
    look.reverse = n.focus;
    for (size_t k = 0; k < p.core.size() + p.more.size(); ++k) {
      const int col = p.first + static_cast<int>(k);
      if (!canvas.inside(col, p.row)) continue;
      TextCell cell = k < p.core.size() ? look : TextCell{U' ', kLightGrey};
      cell.ch = k < p.core.size() ? p.core[k] : p.more[k - p.core.size()];
      canvas.cells[canvas.index(col, p.row)] = cell;
    }
  }

  // The view: centred on the focus node the first time and whenever the blocks change size,
  // always inside the map; a map smaller than the area stands in its middle.
  if (!view.placed || view.blockwidth != width || view.blockheight != height) {
    const auto focus = std::find_if(scene.nodes.begin(), scene.nodes.end(),
                                    [](const SceneNode& n) { return n.focus; });
    const Placed& f =
        placed[focus == scene.nodes.end() ? 0 : static_cast<size_t>(focus - scene.nodes.begin())];
    view.left = f.col - areacols / 2;
    view.top = f.row - arearows / 2;
    view.placed = true;
  }
  view.blockwidth = width;
  view.blockheight = height;
  view.left = std::clamp(view.left, 0, std::max(mapcols - areacols, 0));
  view.top = std::clamp(view.top, 0, std::max(maprows - arearows, 0));
  const int shiftcols = mapcols <= areacols ? (areacols - mapcols) / 2 : -view.left;
  const int shiftrows = maprows <= arearows ? (arearows - maprows) / 2 : -view.top;
  for (int row = 0; row < arearows; ++row)
    for (int col = 0; col < areacols; ++col) {
      const int mc = col - shiftcols, mr = row - shiftrows;
      if (!canvas.inside(mc, mr)) continue;
      frame.cells[static_cast<size_t>(row + 1) * static_cast<size_t>(frame.cols) +
                  static_cast<size_t>(col)] = canvas.cells[canvas.index(mc, mr)];
    }
  // A label the view's edge cuts would read as another number: it shows whole or not at all.
  for (const Placed& p : placed) {
    const int first = p.first + shiftcols, row = p.row + shiftrows + 1;
    const int len = static_cast<int>(p.core.size() + p.more.size());
    if (first >= 0 && first + len <= areacols) continue;
    if (row < 1 || row > arearows) continue;
    for (int col = std::max(first, 0); col < std::min(first + len, areacols); ++col)
      frame.cells[static_cast<size_t>(row) * static_cast<size_t>(frame.cols) +
                  static_cast<size_t>(col)] = TextCell{};
  }
  return frame;
}

}  // namespace warpnav
