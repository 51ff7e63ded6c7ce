// The force layouts over igraph, every sector a vertex of the graph of the warps: DrL for the
// first layout of the whole universe; Fruchterman-Reingold for an import's new sectors, the
// sectors already placed held by bounds equal to their positions.
#include "web/layout/layout.h"

#include <igraph/igraph.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace warpnav {
namespace {

// igraph's objects, freed when they go out of scope.
struct Graph {
  igraph_t g;
  Graph(int vertices, const std::vector<igraph_integer_t>& ends) {
    igraph_vector_int_t v;
    igraph_vector_int_view(&v, ends.data(), static_cast<igraph_integer_t>(ends.size()));
    if (igraph_create(&g, &v, vertices, IGRAPH_UNDIRECTED) != IGRAPH_SUCCESS)
      throw std::bad_alloc();
  }
  ~Graph() { igraph_destroy(&g); }
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;
};

struct Matrix {
  igraph_matrix_t m;
  Matrix(int rows, int columns) {
    if (igraph_matrix_init(&m, rows, columns) != IGRAPH_SUCCESS) throw std::bad_alloc();
  }
  ~Matrix() { igraph_matrix_destroy(&m); }
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;
};

struct Vector {
  igraph_vector_t v;
  explicit Vector(int size) {
    if (igraph_vector_init(&v, size) != IGRAPH_SUCCESS) throw std::bad_alloc();
  }
  ~Vector() { igraph_vector_destroy(&v); }
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
};

// igraph aborts on an error unless told otherwise; every call here checks its status instead.
void quietigraph() {
  static const bool once = [] {
    igraph_set_error_handler(igraph_error_handler_ignore);
    igraph_set_warning_handler(igraph_warning_handler_ignore);
    return true;
  }();
  (void)once;
}

// The warps as undirected edges, each pair of sectors once: the ends as vertex numbers.
std::vector<igraph_integer_t> edgesof(const Universe& universe) {
  const int n = sectorcount(universe.warps);
  std::vector<std::pair<int, int>> pairs;
  for (int s = 1; s <= n; ++s)
    if (const _warp* w = getsector(universe.warps, s))
      for (int k = 0; k < countwarps(*w); ++k) {
        const int t = w->warp[static_cast<size_t>(k)];
        if (t >= 1 && t <= n && t != s) pairs.emplace_back(std::min(s, t) - 1, std::max(s, t) - 1);
      }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::vector<igraph_integer_t> ends;
  ends.reserve(pairs.size() * 2);
  for (const auto& [a, b] : pairs) {
    ends.push_back(a);
    ends.push_back(b);
  }
  return ends;
}

std::vector<uint8_t> linkedof(int n, const std::vector<igraph_integer_t>& ends) {
  std::vector<uint8_t> linked(static_cast<size_t>(n), 0);
  for (igraph_integer_t v : ends) linked[static_cast<size_t>(v)] = 1;
  return linked;
}

// A small offset from a sector's number, the same on every run: two new sectors beside the same
// neighbours do not start on one spot.
std::pair<double, double> nudge(int sector) {
  const double angle = std::fmod(sector * 2.399963229728653, 2 * M_PI);  // the golden angle
  return {0.5 * std::cos(angle), 0.5 * std::sin(angle)};
}

// Runs the force layout from `x`, `y`, each vertex between its bounds.
void runlayout(int n, const std::vector<igraph_integer_t>& ends, std::vector<float>& x,
               std::vector<float>& y, const std::vector<double>& lo_x,
               const std::vector<double>& hi_x, const std::vector<double>& lo_y,
               const std::vector<double>& hi_y, int iterations, double temperature, bool seeded) {
  quietigraph();
  Graph graph(n, ends);
  Matrix res(n, 2);
  Vector minx(n), maxx(n), miny(n), maxy(n);
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<size_t>(k);
    MATRIX(res.m, k, 0) = x[i];
    MATRIX(res.m, k, 1) = y[i];
    VECTOR(minx.v)[k] = lo_x[i];
    VECTOR(maxx.v)[k] = hi_x[i];
    VECTOR(miny.v)[k] = lo_y[i];
    VECTOR(maxy.v)[k] = hi_y[i];
  }
  // The same universe gives the same layout: the random start is seeded alike every time.
  igraph_rng_seed(igraph_rng_default(), 31);
  if (igraph_layout_fruchterman_reingold(&graph.g, &res.m, seeded, iterations, temperature,
                                         IGRAPH_LAYOUT_GRID, nullptr, &minx.v, &maxx.v, &miny.v,
                                         &maxy.v) != IGRAPH_SUCCESS)
    throw std::bad_alloc();
  for (int k = 0; k < n; ++k) {
    x[static_cast<size_t>(k)] = static_cast<float>(MATRIX(res.m, k, 0));
    y[static_cast<size_t>(k)] = static_cast<float>(MATRIX(res.m, k, 1));
  }
}

// The first layout: DrL over its schedule shortened to `share`, then scaled so that the mean warp
// is one unit long, the length the updates' layout keeps to.
void firstlayout(int n, const std::vector<igraph_integer_t>& ends, std::vector<float>& x,
                 std::vector<float>& y, double share) {
  quietigraph();
  Graph graph(n, ends);
  Matrix res(n, 2);
  igraph_layout_drl_options_t o;
  if (igraph_layout_drl_options_init(&o, IGRAPH_LAYOUT_DRL_DEFAULT) != IGRAPH_SUCCESS)
    throw std::bad_alloc();
  for (igraph_integer_t* stage :
       {&o.init_iterations, &o.liquid_iterations, &o.expansion_iterations, &o.cooldown_iterations,
        &o.crunch_iterations, &o.simmer_iterations})
    *stage = std::max<igraph_integer_t>(1, std::llround(static_cast<double>(*stage) * share));
  // The same universe gives the same layout: the random start is seeded alike every time.
  igraph_rng_seed(igraph_rng_default(), 31);
  if (igraph_layout_drl(&graph.g, &res.m, false, &o, nullptr) != IGRAPH_SUCCESS)
    throw std::bad_alloc();
  double length = 0;
  for (size_t e = 0; e + 1 < ends.size(); e += 2)
    length += std::hypot(MATRIX(res.m, ends[e], 0) - MATRIX(res.m, ends[e + 1], 0),
                         MATRIX(res.m, ends[e], 1) - MATRIX(res.m, ends[e + 1], 1));
  const double unit =
      ends.empty() || length <= 0 ? 1 : length / static_cast<double>(ends.size() / 2);
  for (int k = 0; k < n; ++k) {
    x[static_cast<size_t>(k)] = static_cast<float>(MATRIX(res.m, k, 0) / unit);
    y[static_cast<size_t>(k)] = static_cast<float>(MATRIX(res.m, k, 1) / unit);
  }
}

float inframe(double v, double origin, double side) {
  return static_cast<float>(std::clamp((v - origin) / side, 0.0, 1.0));
}

}  // namespace

Layout layoutuniverse(const Universe& universe, const LayoutEffort& effort) {
  const int n = sectorcount(universe.warps);
  const auto size = static_cast<size_t>(n);
  const std::vector<igraph_integer_t> ends = edgesof(universe);
  Layout layout;
  layout.x.assign(size, 0);
  layout.y.assign(size, 0);
  layout.linked = linkedof(n, ends);
  if (n > 0) firstlayout(n, ends, layout.x, layout.y, effort.schedule);
  // The frame: the square around the linked sectors with a margin, kept from now on so that the
  // positions already given never move on the page. A sector no warp touches, which the layout
  // may leave anywhere, is held at the frame's edge until a warp places it.
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool first = true;
  const bool anylinked =
      std::any_of(layout.linked.begin(), layout.linked.end(), [](uint8_t l) { return l != 0; });
  for (size_t k = 0; k < size; ++k) {
    if (anylinked && !layout.linked[k]) continue;
    if (first) x0 = x1 = layout.x[k], y0 = y1 = layout.y[k], first = false;
    x0 = std::min(x0, layout.x[k]), x1 = std::max(x1, layout.x[k]);
    y0 = std::min(y0, layout.y[k]), y1 = std::max(y1, layout.y[k]);
  }
  const double side = std::max({double(x1 - x0), double(y1 - y0), 1.0}) * 1.04;
  layout.left = (x0 + x1) / 2.0 - side / 2;
  layout.top = (y0 + y1) / 2.0 - side / 2;
  layout.side = side;
  return layout;
}

Layout updatelayout(const Layout& before, const Universe& universe, const LayoutEffort& effort) {
  const int n = sectorcount(universe.warps);
  if (before.sectors() != n) return layoutuniverse(universe, effort);
  const auto size = static_cast<size_t>(n);
  const std::vector<igraph_integer_t> ends = edgesof(universe);
  Layout layout = before;
  const std::vector<uint8_t> now = linkedof(n, ends);
  std::vector<uint8_t> fresh(size, 0);
  bool any = false;
  for (size_t k = 0; k < size; ++k)
    if (now[k] && !before.linked[k]) fresh[k] = 1, any = true;
  layout.linked = now;
  for (size_t k = 0; k < size; ++k) layout.linked[k] |= before.linked[k];
  if (!any) return layout;

  // Each new sector starts at the mean of its placed neighbours, in rounds, so that a chain of
  // new sectors grows out from the sectors already placed.
  std::vector<std::vector<int>> neighbours(size);
  for (size_t e = 0; e + 1 < ends.size(); e += 2) {
    const auto a = static_cast<int>(ends[e]), b = static_cast<int>(ends[e + 1]);
    if (fresh[static_cast<size_t>(a)]) neighbours[static_cast<size_t>(a)].push_back(b);
    if (fresh[static_cast<size_t>(b)]) neighbours[static_cast<size_t>(b)].push_back(a);
  }
  std::vector<uint8_t> placed(size, 1);
  std::vector<int> waiting;
  for (size_t k = 0; k < size; ++k)
    if (fresh[k]) placed[k] = 0, waiting.push_back(static_cast<int>(k));
  while (!waiting.empty()) {
    std::vector<int> later, done;
    for (int v : waiting) {
      double sx = 0, sy = 0;
      int count = 0;
      for (int w : neighbours[static_cast<size_t>(v)])
        if (placed[static_cast<size_t>(w)]) {
          sx += layout.x[static_cast<size_t>(w)], sy += layout.y[static_cast<size_t>(w)];
          ++count;
        }
      if (count == 0) {
        later.push_back(v);
        continue;
      }
      const auto [dx, dy] = nudge(v + 1);
      layout.x[static_cast<size_t>(v)] = static_cast<float>(sx / count + dx);
      layout.y[static_cast<size_t>(v)] = static_cast<float>(sy / count + dy);
      done.push_back(v);
    }
    // A group of new sectors linked only among themselves grows from the first of them, which
    // keeps the position it had.
    if (done.empty()) done.push_back(later.front()), later.erase(later.begin());
    for (int v : done) placed[static_cast<size_t>(v)] = 1;
    waiting = std::move(later);
  }

  // A few rounds of the force layout move only the new sectors, inside the frame, among the
  // sectors they are linked to: the rest of the universe is held, so it need not be in the graph,
  // and an import's change is laid out in the time of its own few sectors.
  std::vector<int> index(size, -1), members;
  auto member = [&](size_t k) {
    if (index[k] < 0) index[k] = static_cast<int>(members.size()), members.push_back(int(k));
  };
  for (size_t k = 0; k < size; ++k)
    if (fresh[k]) {
      member(k);
      for (int w : neighbours[k]) member(static_cast<size_t>(w));
    }
  std::vector<igraph_integer_t> subends;
  for (size_t e = 0; e + 1 < ends.size(); e += 2) {
    const int a = index[static_cast<size_t>(ends[e])], b = index[static_cast<size_t>(ends[e + 1])];
    if (a >= 0 && b >= 0) subends.push_back(a), subends.push_back(b);
  }
  const size_t m = members.size();
  std::vector<float> x(m), y(m);
  std::vector<double> lo_x(m), hi_x(m), lo_y(m), hi_y(m);
  for (size_t i = 0; i < m; ++i) {
    const auto k = static_cast<size_t>(members[i]);
    x[i] = layout.x[k], y[i] = layout.y[k];
    if (fresh[k]) {
      lo_x[i] = layout.left, hi_x[i] = layout.left + layout.side;
      lo_y[i] = layout.top, hi_y[i] = layout.top + layout.side;
    } else {
      lo_x[i] = hi_x[i] = x[i];
      lo_y[i] = hi_y[i] = y[i];
    }
  }
  runlayout(static_cast<int>(m), subends, x, y, lo_x, hi_x, lo_y, hi_y, effort.updateiterations,
            1.0, true);
  // Only the new sectors take the layout's word: the others stay exactly where they were.
  for (size_t i = 0; i < m; ++i) {
    const auto k = static_cast<size_t>(members[i]);
    if (fresh[k]) layout.x[k] = x[i], layout.y[k] = y[i];
  }
  return layout;
}

float layoutx(const Layout& layout, int sector) {
  return inframe(layout.x[static_cast<size_t>(sector - 1)], layout.left, layout.side);
}

float layouty(const Layout& layout, int sector) {
  return inframe(layout.y[static_cast<size_t>(sector - 1)], layout.top, layout.side);
}

}  // namespace warpnav
