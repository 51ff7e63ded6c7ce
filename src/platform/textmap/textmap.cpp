// The text map: a scene's nodes in blocks of text cells, its edges as lines of Braille dots (2 x 4
// dots a cell) or ASCII strokes that bend round the labels they do not join, arrowheads beside the
// nodes one-way edges reach.
#include "platform/textmap/textmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <queue>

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
  // The node whose label takes a cell, and the nodes whose label a cell stands just before or
  // after in its row (-1: none): a line there would read as a warp to that node.
  std::vector<int> owner;
  std::vector<std::array<int, 2>> beside;
  std::vector<bool> near;  // a label's cell or one beside it
  Canvas(int c, int r)
      : cols(c),
        rows(r),
        cells(static_cast<size_t>(c) * static_cast<size_t>(r)),
        dots(cells.size()),
        label(cells.size()),
        head(cells.size()),
        owner(cells.size(), -1),
        beside(cells.size(), {-1, -1}),
        near(cells.size()) {}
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

// A cell of the map.
struct Spot {
  int col = 0, row = 0;
  bool operator==(const Spot&) const = default;
};

// Every cell the straight stroke from the centre of `a` to the centre of `b` covers, in order:
// by dots for Braille, a cell at a time for ASCII.
template <typename F>
void eachcell(Spot a, Spot b, bool unicode, F&& visit) {
  if (unicode) {
    Spot last{-1, -1};
    eachdot(dotx(a.col), doty(a.row), dotx(b.col), doty(b.row), [&](int x, int y) {
      const Spot s{x / 2, y / 4};
      if (s == last) return;
      last = s;
      visit(s);
    });
  } else {
    eachdot(a.col, a.row, b.col, b.row, [&](int col, int row) { visit(Spot{col, row}); });
  }
}

// Routes the lines of one drawing around the labels of the nodes they do not join.
class Router {
 public:
  // `reach`: how far beyond the box of a line's ends a way round is first looked for.
  Router(const Canvas& canvas, bool unicode, Spot reach)
      : canvas_(canvas),
        reach_(reach),
        unicode_(unicode),
        cost_(canvas.cells.size()),
        from_(canvas.cells.size()),
        seen_(canvas.cells.size()) {
    // The cells a step to each neighbour covers, the same from every cell.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dy) continue;
        Step& step = steps_.emplace_back();
        step.dx = dx, step.dy = dy;
        eachcell(Spot{8, 8}, Spot{8 + dx, 8 + dy}, unicode, [&](Spot c) {
          if (!(c == Spot{8, 8})) step.cells.push_back(Spot{c.col - 8, c.row - 8});
        });
      }
  }

  // The corners of a line from node `a`'s centre to node `b`'s, each straight stroke between two
  // corners clear of every other node's label and of the cells just before and after it; a
  // straight line whenever that one is clear, and when no way round is found.
  std::vector<Spot> route(Spot from, Spot to, int a, int b) {
    a_ = a, b_ = b;
    if (clear(from, to)) return {from, to};
    // Near the line first, then anywhere on the map.
    std::vector<Spot> path = search(from, to, reach_);
    if (path.empty()) path = search(from, to, Spot{canvas_.cols, canvas_.rows});
    if (path.empty()) return {from, to};
    // The fewest corners along the path: from each corner, as far as a clear stroke reaches.
    std::vector<Spot> corners{path.front()};
    for (size_t i = 0; i + 1 < path.size();) {
      size_t j = i + 1;
      while (j + 1 < path.size() && clear(path[i], path[j + 1])) ++j;
      corners.push_back(path[j]);
      i = j;
    }
    return corners;
  }

 private:
  bool blocked(Spot s) const {
    if (s.col < 0 || s.col >= canvas_.cols || s.row < 0 || s.row >= canvas_.rows) return true;
    const size_t i = canvas_.index(s.col, s.row);
    if (!canvas_.near[i]) return false;  // most cells: no label takes them or stands beside
    auto other = [&](int node) { return node >= 0 && node != a_ && node != b_; };
    return other(canvas_.owner[i]) || other(canvas_.beside[i][0]) || other(canvas_.beside[i][1]);
  }
  bool clear(Spot p, Spot q) const {
    bool ok = true;
    eachcell(p, q, unicode_, [&](Spot s) { ok = ok && !blocked(s); });
    return ok;
  }

  // The cheapest path of cells (A*, eight ways), each step a clear stroke, that keeps close to
  // the straight line: every cell costs more the further it stands from it.
  std::vector<Spot> search(Spot start, Spot goal, Spot reach) {
    const int left = std::min(start.col, goal.col) - reach.col;
    const int right = std::max(start.col, goal.col) + reach.col;
    const int top = std::min(start.row, goal.row) - reach.row;
    const int bottom = std::max(start.row, goal.row) + reach.row;
    ++stamp_;
    const double lx = dotx(goal.col) - dotx(start.col), ly = doty(goal.row) - doty(start.row);
    const double length = std::max(std::hypot(lx, ly), 1.0);
    auto off = [&](Spot s) {
      const double px = dotx(s.col) - dotx(start.col), py = doty(s.row) - doty(start.row);
      return static_cast<int>(std::abs(px * ly - py * lx) / length * 2.5);
    };
    auto guess = [&](Spot s) {
      const int dx = std::abs(s.col - goal.col), dy = std::abs(s.row - goal.row);
      return 2 * (10 * std::max(dx, dy) + 4 * std::min(dx, dy));
    };
    using Entry = std::pair<int, size_t>;  // (cost so far and guessed, cell)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const size_t first = canvas_.index(start.col, start.row);
    const size_t last = canvas_.index(goal.col, goal.row);
    seen_[first] = stamp_;
    cost_[first] = 0;
    from_[first] = first;
    open.emplace(guess(start), first);
    while (!open.empty()) {
      const auto [f, i] = open.top();
      open.pop();
      const Spot s{static_cast<int>(i % static_cast<size_t>(canvas_.cols)),
                   static_cast<int>(i / static_cast<size_t>(canvas_.cols))};
      if (f - guess(s) > cost_[i]) continue;  // a dearer way here, queued before a cheaper one
      if (i == last) break;
      for (const Step& step : steps_) {
        const Spot n{s.col + step.dx, s.row + step.dy};
        if (n.col < left || n.col > right || n.row < top || n.row > bottom) continue;
        bool covered = false;
        for (const Spot c : step.cells)
          covered = covered || blocked(Spot{s.col + c.col, s.row + c.row});
        if (covered) continue;
        const size_t k = canvas_.index(n.col, n.row);
        const int c = cost_[i] + (step.dx && step.dy ? 14 : 10) + off(n);
        if (seen_[k] == stamp_ && cost_[k] <= c) continue;
        seen_[k] = stamp_;
        cost_[k] = c;
        from_[k] = i;
        open.emplace(c + guess(n), k);
      }
    }
    if (seen_[last] != stamp_) return {};
    std::vector<Spot> path;
    for (size_t i = last;; i = from_[i]) {
      path.push_back(Spot{static_cast<int>(i % static_cast<size_t>(canvas_.cols)),
                          static_cast<int>(i / static_cast<size_t>(canvas_.cols))});
      if (i == first) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

  struct Step {
    int dx = 0, dy = 0;
    std::vector<Spot> cells;  // relative to the cell stepped from, that cell left out
  };
  const Canvas& canvas_;
  Spot reach_;
  bool unicode_;
  std::vector<Step> steps_;
  int a_ = -1, b_ = -1;
  std::vector<int> cost_;
  std::vector<size_t> from_;
  std::vector<unsigned> seen_;  // the search that last reached each cell
  unsigned stamp_ = 0;
};

// Draws one edge along its route's corners; returns the cells its strokes pass, the labels of its
// own ends included.
std::vector<Spot> drawedge(Canvas& canvas, Router& router, const Placed& from, const Placed& to,
                           int a, int b, const SceneEdge& edge, const TextMapStyle& style) {
  const std::vector<Spot> corners =
      router.route(Spot{from.col, from.row}, Spot{to.col, to.row}, a, b);
  const int colour = style.colours ? edge.colour : kLightGrey;
  // A cell the line may draw in: not a label's, not an arrowhead's.
  auto open = [&](int col, int row) {
    if (!canvas.inside(col, row)) return false;
    const size_t i = canvas.index(col, row);
    return !canvas.label[i] && !canvas.head[i];
  };
  std::vector<Spot> passed;
  for (size_t k = 0; k + 1 < corners.size(); ++k) {
    const Spot p = corners[k], q = corners[k + 1];
    eachcell(p, q, style.unicode, [&](Spot s) {
      if (passed.empty() || !(passed.back() == s)) passed.push_back(s);
    });
    if (style.unicode) {
      eachdot(dotx(p.col), doty(p.row), dotx(q.col), doty(q.row), [&](int x, int y) {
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
      const char32_t stroke = asciistroke(dotx(q.col) - dotx(p.col), doty(q.row) - doty(p.row));
      Spot last = p;
      eachcell(p, q, false, [&](Spot s) {
        // Where a level or upright stroke steps aside, a slant shows that it goes on.
        char32_t ch = stroke;
        const int dc = s.col - last.col, dr = s.row - last.row;
        if ((stroke == U'-' && dr) || (stroke == U'|' && dc)) ch = dc * dr > 0 ? U'\\' : U'/';
        last = s;
        if (!open(s.col, s.row)) return;
        // Where lines cross the first keeps its stroke: a + would read as a label's count.
        TextCell& cell = canvas.cells[canvas.index(s.col, s.row)];
        if (cell.ch == U' ') cell = TextCell{ch, colour};
      });
    }
  }
  if (edge.kind != EdgeKind::oneway) return passed;
  // The head: the first cell from the target back along the line that no label takes, nor the
  // head of another warp into the same sector from the same side; it points the way the last
  // stroke goes.
  const Spot p = corners[corners.size() - 2], q = corners.back();
  const int dx = dotx(q.col) - dotx(p.col), dy = doty(q.row) - doty(p.row);
  for (auto s = passed.rbegin(); s != passed.rend(); ++s) {
    if (!open(s->col, s->row)) continue;
    const size_t i = canvas.index(s->col, s->row);
    canvas.head[i] = true;
    canvas.cells[i] = TextCell{arrowhead(dx, dy, style.unicode), colour};
    break;
  }
  return passed;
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

// The title row: the title and as many of the list's items as fit, cut between items.
std::u32string titletext(const TextScene& scene, int cols) {
  std::u32string title = widen(scene.title);
  if (scene.list.empty()) return title;
  title += widen(scene.listhead);
  const size_t n = scene.list.size();
  auto rest = [&](size_t k) {
    return k < n ? U" and " + widen(std::to_string(n - k)) + U" more" : std::u32string();
  };
  // The most items that fit with what is left said after them.
  size_t best = 0, shown = 0;
  for (size_t k = 1; k <= n; ++k) {
    shown += (k > 1 ? 2 : 0) + scene.list[k - 1].size();
    if (static_cast<int>(title.size() + shown + rest(k).size()) <= cols) best = k;
  }
  if (best == 0) return title + U"...";
  for (size_t k = 0; k < best; ++k) title += (k ? U", " : U"") + widen(scene.list[k]);
  return title + rest(best);
}

// The legend over the last rows, a blank row above it; the rows that do not fit below the title
// are left off.
void putlegend(std::vector<TextCell>& cells, int cols, int rows, const TextScene& scene,
               const TextMapStyle& style) {
  const std::vector<LegendItem>& items = style.colours ? scene.legend : scene.plainlegend;
  std::vector<std::vector<TextCell>> lines(1);
  for (const LegendItem& item : items) {
    std::vector<TextCell> drawn;
    for (const LegendRun& run : item.runs) {
      TextCell look{U' ', style.colours ? run.colour : kLightGrey, run.dim, run.reverse};
      for (const char32_t ch :
           run.head ? std::u32string(1, arrowhead(1, 0, style.unicode)) : widen(run.text))
        look.ch = ch, drawn.push_back(look);
    }
    std::vector<TextCell>& line = lines.back();
    const size_t gap = line.empty() ? 0 : 2;
    if (!line.empty() &&
        (item.newline || line.size() + gap + drawn.size() > static_cast<size_t>(cols)))
      lines.emplace_back();
    std::vector<TextCell>& into = lines.back();
    if (!into.empty()) into.insert(into.end(), 2, TextCell{U' ', kLightGrey});
    into.insert(into.end(), drawn.begin(), drawn.end());
  }
  const int shown = std::min(static_cast<int>(lines.size()) + 1, rows - 1);
  for (int k = 0; k < shown; ++k) {
    const int row = rows - shown + k;
    for (int col = 0; col < cols; ++col) {
      TextCell cell{U' ', kLightGrey};
      if (k > 0 && static_cast<size_t>(col) < lines[static_cast<size_t>(k - 1)].size())
        cell = lines[static_cast<size_t>(k - 1)][static_cast<size_t>(col)];
      cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)] = cell;
    }
  }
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
                      TextMapView& view, const std::u32string& message, bool legend) {
  TextFrame frame;
  frame.cols = std::max(cols, 0);
  frame.rows = std::max(rows, 0);
  frame.cells.assign(static_cast<size_t>(frame.cols) * static_cast<size_t>(frame.rows), TextCell{});
  if (frame.cols == 0 || frame.rows == 0) return frame;
  puttext(frame.cells, frame.cols, 0, titletext(scene, frame.cols), kWhite);
  if (frame.rows >= 2)
    puttext(frame.cells, frame.cols, frame.rows - 1, message.empty() ? widen(scene.keys) : message,
            kLightGrey);
  const int areacols = frame.cols, arearows = std::max(frame.rows - 2, 0);
  if (scene.nodes.empty() || arearows == 0) {
    if (legend) putlegend(frame.cells, frame.cols, frame.rows, scene, style);
    return frame;
  }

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
  for (size_t n = 0; n < placed.size(); ++n) {
    const Placed& p = placed[n];
    const int len = static_cast<int>(p.core.size() + p.more.size());
    frame.labels.push_back(TextFrame::Label{p.first, p.row, len});
    for (int k = 0; k < len; ++k)
      if (canvas.inside(p.first + k, p.row)) {
        const size_t i = canvas.index(p.first + k, p.row);
        canvas.label[i] = true;
        canvas.owner[i] = static_cast<int>(n);
        canvas.near[i] = true;
      }
    for (const int col : {p.first - 1, p.first + len})
      if (canvas.inside(col, p.row)) {
        auto& b = canvas.beside[canvas.index(col, p.row)];
        b[b[0] < 0 ? 0 : 1] = static_cast<int>(n);
        canvas.near[canvas.index(col, p.row)] = true;
      }
  }
  Router router(canvas, style.unicode, Spot{width, height});
  for (const SceneEdge& e : scene.edges) {
    std::vector<TextFrame::Cell>& line = frame.lines.emplace_back();
    if (e.from < 0 || e.to < 0 || static_cast<size_t>(e.from) >= placed.size() ||
        static_cast<size_t>(e.to) >= placed.size() || e.from == e.to)
      continue;
    for (const Spot s : drawedge(canvas, router, placed[static_cast<size_t>(e.from)],
                                 placed[static_cast<size_t>(e.to)], e.from, e.to, e, style))
      line.push_back(TextFrame::Cell{s.col, s.row});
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
  if (legend) putlegend(frame.cells, frame.cols, frame.rows, scene, style);
  return frame;
}

}  // namespace warpnav
