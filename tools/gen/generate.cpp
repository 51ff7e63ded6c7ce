// Universe generator: the true warp graph, the player's record of it, ports and notes.
#include "generate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace warpnav {
namespace {

// splitmix64: small and exactly defined, so every machine draws the same numbers.
struct Rng {
  uint64_t state;
};

uint64_t gen_next(Rng& rng) {
  uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in [0, n) for n > 0; rejecting the short top range keeps it unbiased.
uint64_t gen_below(Rng& rng, uint64_t n) {
  const uint64_t limit = (0 - n) % n;
  for (;;) {
    const uint64_t x = gen_next(rng);
    if (x >= limit) return x % n;
  }
}

int gen_pick(Rng& rng, int lo, int hi) {
  return lo + static_cast<int>(gen_below(rng, static_cast<uint64_t>(hi - lo + 1)));
}

double gen_unit(Rng& rng) {
  return static_cast<double>(gen_next(rng) >> 11) * 0x1.0p-53;
}

template <typename T>
void gen_shuffle(Rng& rng, T* first, size_t count) {
  for (size_t i = count; i > 1; --i) std::swap(first[i - 1], first[gen_below(rng, i)]);
}

template <typename T>
void gen_shuffle(Rng& rng, std::vector<T>& items) {
  gen_shuffle(rng, items.data(), items.size());
}

template <typename T>
const T& gen_choose(Rng& rng, const std::vector<T>& items) {
  return items[gen_below(rng, items.size())];
}

constexpr int kMaxWarps = 7;  // the record's slot count, used only by dense mode

struct Sector {
  std::array<int, kMaxWarps> warp{};
  int count = 0;
};

// Index 0 is unused so that sector k lives in slot k.
using Graph = std::vector<Sector>;

bool has_warp(const Graph& g, int from, int to) {
  const Sector& s = g[from];
  return std::find(s.warp.begin(), s.warp.begin() + s.count, to) != s.warp.begin() + s.count;
}

void add_warp(Graph& g, int from, int to) {
  Sector& s = g[from];
  s.warp[s.count++] = to;
}

void add_pair(Graph& g, int a, int b) {
  add_warp(g, a, b);
  add_warp(g, b, a);
}

// Pairs stubs (one entry per free warp slot) into two-way warps, like a configuration
// model; a pair that would be a self warp or a second warp to the same sector is retried in
// a later round and, if it still fails, left unused.
void pair_stubs(Rng& rng, Graph& g, std::vector<int> stubs) {
  for (int round = 0; round < 6 && stubs.size() > 1; ++round) {
    gen_shuffle(rng, stubs);
    std::vector<int> left;
    size_t i = 0;
    for (; i + 1 < stubs.size(); i += 2) {
      const int a = stubs[i], b = stubs[i + 1];
      if (a != b && !has_warp(g, a, b)) {
        add_pair(g, a, b);
      } else {
        left.push_back(a);
        left.push_back(b);
      }
    }
    if (i < stubs.size()) left.push_back(stubs[i]);
    if (left.size() == stubs.size()) break;
    stubs = std::move(left);
  }
}

// What the rest of the universe needs to know about the shape that was built.
struct Shape {
  Graph graph;
  std::vector<char> explored;  // by sector number
  std::vector<int> core;       // ordinary sectors, Terra first
  std::vector<int> pockets;    // dead ends, two-way and one-way
};

// The player's record: far sectors are likelier unexplored. Every dead end of the graph
// (one warp out, one in), the sector leading into it and its corridor out to the first
// sector of other than two warps stay explored while ordinary sectors remain, since a
// pocket and its depth show only through explored sectors.
void choose_explored(Rng& rng, Shape& shape, int n, int explored) {
  const Graph& g = shape.graph;
  std::vector<int> incoming(n + 1, 0), source(n + 1, 0);
  for (int s = 1; s <= n; ++s)
    for (int k = 0; k < g[s].count; ++k) {
      ++incoming[g[s].warp[k]];
      source[g[s].warp[k]] = s;
    }
  std::vector<char> keep(n + 1, 0);
  for (int p = 1; p <= n; ++p) {
    // A home sector (one warp in, more out) shows only with its source and targets explored.
    if (g[p].count >= 2 && incoming[p] == 1) {
      keep[p] = keep[source[p]] = 1;
      for (int k = 0; k < g[p].count; ++k) keep[g[p].warp[k]] = 1;
    }
    if (g[p].count != 1 || incoming[p] != 1) continue;
    shape.pockets.push_back(p);
    keep[p] = keep[source[p]] = 1;
    int last = p, at = g[p].warp[0];
    for (int steps = 0; g[at].count == 2 && steps < n; ++steps) {
      keep[at] = 1;
      const int next = g[at].warp[0] != last ? g[at].warp[0] : g[at].warp[1];
      last = at;
      at = next;
    }
    keep[at] = 1;
  }

  std::vector<int> dist(n + 1, -1);
  std::vector<int> queue{1};
  dist[1] = 0;
  for (size_t i = 0; i < queue.size(); ++i) {
    const Sector& sec = g[queue[i]];
    for (int k = 0; k < sec.count; ++k)
      if (dist[sec.warp[k]] < 0) {
        dist[sec.warp[k]] = dist[queue[i]] + 1;
        queue.push_back(sec.warp[k]);
      }
  }
  std::vector<std::pair<double, int>> ranked;
  std::vector<int> kept;
  for (int s = 2; s <= n; ++s) {
    if (keep[s])
      kept.push_back(s);
    else
      ranked.push_back({gen_unit(rng) * (dist[s] + 1), s});
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  gen_shuffle(rng, kept);
  std::vector<int> order;
  for (const auto& r : ranked) order.push_back(r.second);
  order.insert(order.end(), kept.begin(), kept.end());
  shape.explored.assign(n + 1, 1);
  shape.explored[0] = 0;
  for (int i = 0; i < n - explored; ++i) shape.explored[order[i]] = 0;
}

// The normal universe: a two-way tree over the core for connectivity, dead ends with
// corridors hung off hubs, one-way pockets, then extra two-way and one-way warps up to
// the wanted totals, each core sector filling a drawn warp count.
Shape build_normal(Rng& rng, const GeneratorOptions& opt, int n) {
  Shape shape;
  Graph& g = shape.graph;
  g.assign(n + 1, Sector{});
  const int maxdeg = std::min(6, n - 1);
  const int lo = std::min(2, maxdeg);
  const int terra_lo = std::min(3, maxdeg);

  // Warp totals: mean times sectors, but never fewer than the two-way tree needs.
  const int64_t wanted = std::llround(opt.warps * n);
  const int64_t total = std::max<int64_t>(wanted, 2 * int64_t{n - 1});
  const int64_t oneway_wanted = std::llround(opt.oneway * static_cast<double>(total));

  // Dead ends with corridors of 0 to 4 sectors; fewer as the mean nears the cap, where
  // one- and two-warp sectors cannot be paid for.
  std::vector<int> corridor_lengths;
  int oneway_pockets = 0;
  if (n >= 40) {
    const double room = std::clamp((6.0 - opt.warps) / 1.5, 0.0, 1.0);
    const int dead_ends = static_cast<int>(std::lround(n * 0.015 * room));
    int used = 0;
    for (int i = 0; i < dead_ends; ++i) {
      // The first five cover every depth; the rest favour short corridors.
      int len = i;
      if (i >= 5) {
        const double r = gen_unit(rng);
        len = r < 0.4 ? 0 : r < 0.65 ? 1 : r < 0.8 ? 2 : r < 0.92 ? 3 : 4;
      }
      if (used + len + 1 > n / 10) break;
      used += len + 1;
      corridor_lengths.push_back(len);
    }
    if (oneway_wanted >= 4)
      oneway_pockets = static_cast<int>(
          std::min<int64_t>(std::max<int64_t>(1, std::llround(n * 0.003)), oneway_wanted / 4));
  }

  const int64_t tree_edges = n - 1 - oneway_pockets;
  int64_t oneway = std::clamp<int64_t>(oneway_wanted, 2 * oneway_pockets, total - 2 * tree_edges);
  oneway = total - 2 * ((total - oneway) / 2);  // two-way warps come in pairs

  // Dead ends, corridors and one-way pockets take the first sectors of a shuffled order.
  std::vector<int> order;
  for (int s = 2; s <= n; ++s) order.push_back(s);
  gen_shuffle(rng, order);
  std::vector<std::vector<int>> chains;  // pocket first, then its corridor outward
  size_t next = 0;
  int64_t struct_warps = 0;
  for (int len : corridor_lengths) {
    std::vector<int> chain;
    for (int k = 0; k <= len; ++k) chain.push_back(order[next++]);
    struct_warps += 1 + 2 * len;
    chains.push_back(std::move(chain));
  }
  std::vector<int> oneway_pocket_sectors;
  for (int i = 0; i < oneway_pockets; ++i) oneway_pocket_sectors.push_back(order[next++]);
  // Home sectors: one two-way warp in from a hub and one-way warps out, so that they have one
  // warp in and more than one out.
  // Their one-way warps come out of the one-way share, and they need room below the cap.
  const double home_room = std::clamp((6.0 - opt.warps) / 1.5, 0.0, 1.0);
  const int homes = n >= 40 && oneway_wanted >= 4 && home_room > 0.5
                        ? std::max(2, static_cast<int>(std::lround(n * 0.004)))
                        : 0;
  std::vector<int> home_sectors;
  for (int i = 0; i < homes && next + 1 < order.size(); ++i) home_sectors.push_back(order[next++]);
  std::vector<int>& core = shape.core;
  core.push_back(1);
  core.insert(core.end(), order.begin() + static_cast<std::ptrdiff_t>(next), order.end());
  const int c = static_cast<int>(core.size());

  // Draw each core sector's warp count around the mean the core must carry, then nudge
  // counts until the sum is exact so the universe's mean lands on the wanted one.
  std::vector<int> target(n + 1, 0);
  const int64_t budget = total - struct_warps - oneway_pockets;
  if (maxdeg > 0) {
    const double mean = std::clamp(static_cast<double>(budget) / c, double(lo), double(maxdeg));
    const double p = maxdeg > lo ? (mean - lo) / (maxdeg - lo) : 0.0;
    int64_t sum = 0;
    for (int s : core) {
      int t = lo;
      for (int k = lo; k < maxdeg; ++k) t += gen_unit(rng) < p ? 1 : 0;
      if (s == 1) t = std::max(t, terra_lo);
      target[s] = t;
      sum += t;
    }
    for (int64_t tries = 0; sum != budget && tries < 40 * int64_t{c}; ++tries) {
      const int s = gen_choose(rng, core);
      const int floor = s == 1 ? terra_lo : lo;
      if (sum < budget && target[s] < maxdeg) {
        ++target[s];
        ++sum;
      } else if (sum > budget && target[s] > floor) {
        --target[s];
        --sum;
      }
    }
  }

  // Reserve one-way slots, keeping two two-way slots where possible so that sectors with
  // one-way warps are seldom leaves of the tree.
  std::vector<int> reserved(n + 1, 0);
  int64_t slots = oneway - oneway_pockets;  // the pockets' own exits are not core warps
  const int64_t max_tries = 30 * (slots + 10);
  for (int keep = 2; keep >= 1 && slots > 0; --keep)
    for (int64_t tries = 0; slots > 0 && tries < max_tries; ++tries) {
      const int s = gen_choose(rng, core);
      if (target[s] - reserved[s] > keep) {
        ++reserved[s];
        --slots;
      }
    }
  std::vector<int> spare(n + 1, 0);  // two-way slots still free
  for (int s : core) spare[s] = target[s] - reserved[s];

  // Two-way spanning tree over the core; leaves go last so the open set never runs dry
  // early. Running dry anyway (tiny or odd inputs) widens one placed sector by a slot.
  std::vector<int> open, placed{1};
  if (spare[1] > 0) open.push_back(1);
  std::vector<int> rest(core.begin() + 1, core.end());
  std::stable_partition(rest.begin(), rest.end(), [&](int s) { return spare[s] > 1; });
  // A tree over placed sectors cannot fill them all, so some placed sector has a slot left
  // below the cap, or a one-way slot that can serve as a two-way one.
  auto widen = [&]() {
    int s = 0;
    for (int tries = 0; tries < 1000 && s == 0; ++tries) {
      const int t = gen_choose(rng, placed);
      if (target[t] < maxdeg) s = t;
    }
    if (s == 0)
      for (int t : placed)
        if (target[t] < maxdeg || reserved[t] > 0) s = t;
    if (target[s] < maxdeg)
      ++target[s];
    else
      --reserved[s];
    ++spare[s];
    open.push_back(s);
  };
  // Takes one free slot of an open sector, preferring one of at least `wide` warps in all.
  auto take_open = [&](int wide) {
    if (open.empty()) widen();
    size_t at = gen_below(rng, open.size());
    for (int tries = 0; tries < 50 && target[open[at]] < wide; ++tries)
      at = gen_below(rng, open.size());
    const int s = open[at];
    if (--spare[s] == 0) {
      open[at] = open.back();
      open.pop_back();
    }
    return s;
  };
  for (int s : rest) {
    const int parent = take_open(0);
    add_pair(g, parent, s);
    if (--spare[s] > 0) open.push_back(s);
    placed.push_back(s);
  }

  // Hang the dead ends off hubs of three or more warps, so the corridor walk stops there.
  for (const auto& chain : chains) {
    for (size_t k = 0; k + 1 < chain.size(); ++k) add_pair(g, chain[k], chain[k + 1]);
    add_pair(g, chain.back(), take_open(3));
  }

  // The remaining two-way slots pair up at random.
  std::vector<int> stubs;
  for (int s : open)
    for (int k = 0; k < spare[s]; ++k) stubs.push_back(s);
  pair_stubs(rng, g, std::move(stubs));

  // Terra keeps at least three warps even when pairing left its slots empty.
  for (int tries = 0; g[1].count < terra_lo && tries < 1000; ++tries) {
    const int s = gen_choose(rng, core);
    if (s != 1 && !has_warp(g, 1, s) && g[s].count < maxdeg) add_pair(g, 1, s);
  }

  // One-way pockets: entered by a one-way warp from one core sector, left by a one-way
  // warp to another.
  for (int p : oneway_pocket_sectors) {
    int from = 0;
    for (int tries = 0; tries < 1000 && from == 0; ++tries) {
      const int s = gen_choose(rng, core);
      if (reserved[s] > 0) {
        --reserved[s];
        from = s;
      }
    }
    for (int s : core)
      if (from == 0 && g[s].count < maxdeg) from = s;
    if (from == 0) from = 1;  // unreachable: the core cannot be full; keeps the pocket reachable
    int to = from;
    while (to == from) to = gen_choose(rng, core);
    add_warp(g, from, p);
    add_warp(g, p, to);
  }

  // Plain one-way warps between core sectors that have no warp either way yet.
  for (int s : core)
    for (int k = 0; k < reserved[s]; ++k)
      for (int tries = 0; tries < 30; ++tries) {
        const int t = gen_choose(rng, core);
        if (t != s && g[s].count < maxdeg && !has_warp(g, s, t) && !has_warp(g, t, s)) {
          add_warp(g, s, t);
          break;
        }
      }

  for (int h : home_sectors) {
    int hub = 0;
    for (int tries = 0; tries < 1000 && hub == 0; ++tries) {
      const int s = gen_choose(rng, core);
      if (g[s].count < maxdeg) hub = s;
    }
    for (int s : core)
      if (hub == 0 && g[s].count < maxdeg) hub = s;
    if (hub == 0) hub = 1;  // unreachable with room below the cap; keeps the sector connected
    add_pair(g, h, hub);
    const int outs = gen_pick(rng, 1, 2);
    for (int k = 0, tries = 0; k < outs && tries < 100; ++tries) {
      const int t = gen_choose(rng, core);
      if (t != hub && !has_warp(g, h, t)) {
        add_warp(g, h, t);
        ++k;
      }
    }
  }

  choose_explored(rng, shape, n, std::clamp(static_cast<int>(std::lround(opt.explored * n)), 1, n));
  return shape;
}

// Dense mode: a random cycle for connectivity, the rest of seven slots paired as two-way
// warps, and whatever pairing cannot place filled with one-way warps.
Shape build_dense(Rng& rng, int n) {
  Shape shape;
  Graph& g = shape.graph;
  g.assign(n + 1, Sector{});
  const int degree = std::min(kMaxWarps, n - 1);
  std::vector<int> cycle;
  for (int s = 1; s <= n; ++s) cycle.push_back(s);
  gen_shuffle(rng, cycle);
  if (n == 2) add_pair(g, 1, 2);
  if (n >= 3)
    for (int i = 0; i < n; ++i) add_pair(g, cycle[i], cycle[(i + 1) % n]);
  std::vector<int> stubs;
  for (int s = 1; s <= n; ++s)
    for (int k = g[s].count; k < degree; ++k) stubs.push_back(s);
  pair_stubs(rng, g, std::move(stubs));
  for (int s = 1; s <= n; ++s) {
    for (int tries = 0; g[s].count < degree && tries < 200; ++tries) {
      const int t = gen_pick(rng, 1, n);
      if (t != s && !has_warp(g, s, t)) add_warp(g, s, t);
    }
    // Small universes can defeat random tries: scan from a random start to finish.
    const int start = gen_pick(rng, 1, n);
    for (int i = 0; g[s].count < degree && i < n; ++i) {
      const int t = 1 + (start - 1 + i) % n;
      if (t != s && !has_warp(g, s, t)) add_warp(g, s, t);
    }
  }
  shape.explored.assign(n + 1, 1);
  shape.explored[0] = 0;
  for (int s = 1; s <= n; ++s) shape.core.push_back(s);
  return shape;
}

// Text output with the chosen line ends.
struct Writer {
  std::string text;
  std::string_view eol;
};

void put(Writer& w, int64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  w.text.append(buf, res.ptr);
}

void put(Writer& w, std::string_view s) {
  w.text.append(s);
}

void end_line(Writer& w) {
  w.text.append(w.eol);
}

void finish(Writer& w, bool dos) {
  if (dos) w.text.push_back('\x1a');
}

std::string write_warps(Rng& rng, const Shape& shape, int n, const GeneratorOptions& opt,
                        std::string_view eol) {
  Writer w{{}, eol};
  w.text.reserve(static_cast<size_t>(n) * 24);
  for (int s = 1; s <= n; ++s) {
    put(w, s);
    Sector sec = shape.graph[s];
    if (!shape.explored[s] || sec.count == 0) {
      put(w, " 0");
    } else {
      // The player records warps in the order he met them; the reader sorts them.
      gen_shuffle(rng, sec.warp.data(), static_cast<size_t>(sec.count));
      for (int k = 0; k < sec.count; ++k) {
        put(w, " ");
        put(w, sec.warp[k]);
      }
    }
    end_line(w);
  }
  finish(w, opt.dos);
  return w.text;
}

// Classes 1..8 by buy (B) or sell (S) of fuel ore, organics and equipment.
constexpr std::array<std::string_view, 8> kClassPatterns = {"BBS", "BSB", "SBB", "SSB",
                                                            "SBS", "BSS", "SSS", "BBB"};

struct PortLine {
  int quantity[3];
  int percent[3];
};

PortLine make_port(Rng& rng, int port_class) {
  PortLine port{};
  const int size = gen_pick(rng, 300, 3000);
  for (int good = 0; good < 3; ++good) {
    // Fresh ports stand at 100%; traded ones anywhere below.
    const int percent = gen_unit(rng) < 0.3 ? 100 : gen_pick(rng, 0, 100);
    const int capacity = size * gen_pick(rng, 60, 100) / 100;
    const int quantity = std::max(1, capacity * percent / 100);
    const bool buys = kClassPatterns[port_class - 1][good] == 'B';
    port.quantity[good] = buys ? -quantity : quantity;
    port.percent[good] = percent;
  }
  return port;
}

// Picks distinct sectors from a shuffled pool, falling back to any sector when a small
// universe runs out, so every note still names a sector of the universe.
struct SectorPool {
  std::vector<int> items;
  size_t next = 0;
};

int draw(Rng& rng, SectorPool& pool, int n) {
  if (pool.next < pool.items.size()) return pool.items[pool.next++];
  return n > 1 ? gen_pick(rng, 2, n) : 1;
}

struct Landmarks {
  std::vector<int> class0;
  int stargate = 0, stargate_to = 0, starport = 0;
  std::vector<int> hideouts;   // explored dead ends
  std::vector<int> free_text;  // other sectors with a remark
};

Landmarks choose_landmarks(Rng& rng, const Shape& shape, int n) {
  SectorPool pool;
  for (int s : shape.core)
    if (s != 1 && shape.explored[s]) pool.items.push_back(s);
  gen_shuffle(rng, pool.items);
  Landmarks marks;
  const int class0 = gen_pick(rng, 2, 3);
  for (int i = 0; i < class0; ++i) marks.class0.push_back(draw(rng, pool, n));
  marks.stargate = draw(rng, pool, n);
  marks.stargate_to = draw(rng, pool, n);
  marks.starport = draw(rng, pool, n);
  // Explored dead ends make natural hideouts; note up to two of them.
  std::vector<int> pockets;
  for (int p : shape.pockets)
    if (shape.explored[p]) pockets.push_back(p);
  gen_shuffle(rng, pockets);
  pockets.resize(std::min<size_t>(pockets.size(), 2));
  marks.hideouts = pockets;
  const int free_text = gen_pick(rng, 5, 7);
  for (int i = 0; i < free_text; ++i) marks.free_text.push_back(draw(rng, pool, n));
  return marks;
}

std::string write_ports(Rng& rng, const Shape& shape, int n, const Landmarks& marks,
                        const GeneratorOptions& opt, std::string_view eol) {
  // Terra, the class 0 sectors and the Starport trade outside the eight classes.
  std::vector<char> barred(n + 1, 0);
  barred[1] = 1;
  for (int s : marks.class0) barred[s] = 1;
  barred[marks.starport] = 1;
  std::vector<int> seen, unseen;
  for (int s = 1; s <= n; ++s) {
    if (barred[s]) continue;
    (shape.explored[s] ? seen : unseen).push_back(s);
  }
  gen_shuffle(rng, seen);
  gen_shuffle(rng, unseen);
  const int wanted = static_cast<int>(std::lround(opt.ports * n));
  // A handful of ports the player knows of only from afar, in unexplored sectors.
  const int far = wanted == 0
                      ? 0
                      : std::min<int>(static_cast<int>(unseen.size()),
                                      std::max(1, static_cast<int>(std::lround(wanted * 0.015))));
  std::vector<int> port_sectors(unseen.begin(), unseen.begin() + far);
  const int near = std::min<int>(static_cast<int>(seen.size()), wanted - far);
  port_sectors.insert(port_sectors.end(), seen.begin(), seen.begin() + near);
  gen_shuffle(rng, port_sectors);

  // One port of each class first, so every class appears; then the six trading classes
  // are common and the all-sell and all-buy ports rare.
  std::vector<int> classes = {1, 2, 3, 4, 5, 6, 7, 8};
  gen_shuffle(rng, classes);
  std::vector<int> port_class(n + 1, 0);
  for (size_t i = 0; i < port_sectors.size(); ++i) {
    int cls = 0;
    if (i < classes.size()) {
      cls = classes[i];
    } else {
      const int r = gen_pick(rng, 0, 99);
      cls = r < 90 ? 1 + r / 15 : r < 95 ? 7 : 8;
    }
    port_class[port_sectors[i]] = cls;
  }

  Writer w{{}, eol};
  w.text.reserve(static_cast<size_t>(n) * 16);
  for (int s = 1; s <= n; ++s) {
    put(w, s);
    if (port_class[s] == 0) {
      put(w, " 0");
    } else {
      const PortLine port = make_port(rng, port_class[s]);
      for (int good = 0; good < 3; ++good) {
        put(w, " ");
        put(w, port.quantity[good]);
        put(w, " ");
        put(w, port.percent[good]);
        put(w, "%");
      }
    }
    end_line(w);
  }
  finish(w, opt.dos);
  return w.text;
}

// Free-text remarks hold no capital S and no "class 0", so the program's note search for
// those words finds only the landmark notes.
constexpr std::array<std::string_view, 10> kFreeNotes = {"fighters here",
                                                         "busy trader lane",
                                                         "mines reported, go around",
                                                         "planet with a colony",
                                                         "cheap organics",
                                                         "pirates seen twice",
                                                         "heavy fighter wall, avoid",
                                                         "equipment at 100% here",
                                                         "traders meet here often",
                                                         "lost a probe here"};
constexpr std::array<std::string_view, 2> kHideoutNotes = {"quiet dead end",
                                                           "good hideout, one way in"};

std::string write_notes(Rng& rng, const Landmarks& marks, const GeneratorOptions& opt,
                        std::string_view eol) {
  std::vector<std::pair<int, std::string>> notes;
  notes.push_back({marks.class0[0], "class 0 port"});
  notes.push_back({marks.class0[0], "class 0 port, sells ships"});
  for (size_t i = 1; i < marks.class0.size(); ++i)
    notes.push_back({marks.class0[i], "class 0 port"});
  notes.push_back({marks.stargate, "Stargate to " + std::to_string(marks.stargate_to)});
  notes.push_back({marks.starport, "Starport"});
  std::vector<std::string_view> texts(kFreeNotes.begin(), kFreeNotes.end());
  gen_shuffle(rng, texts);
  size_t text = 0;
  for (size_t i = 0; i < marks.hideouts.size(); ++i)
    notes.push_back({marks.hideouts[i], std::string(kHideoutNotes[i])});
  for (int s : marks.free_text) notes.push_back({s, std::string(texts[text++])});
  // One more free-text sector gets a second note.
  notes.push_back({gen_choose(rng, marks.free_text), std::string(texts[text++])});
  gen_shuffle(rng, notes);

  Writer w{{}, eol};
  put(w, "1 Terra");
  end_line(w);
  for (const auto& [sector, line] : notes) {
    put(w, sector);
    put(w, " ");
    put(w, line);
    end_line(w);
  }
  finish(w, opt.dos);
  return w.text;
}

}  // namespace

GeneratedUniverse generate(const GeneratorOptions& options) {
  GeneratorOptions opt = options;
  const int n = std::clamp(opt.sectors, 1, 30000);
  opt.explored = std::clamp(opt.explored, 0.0, 1.0);
  // Bigger universes as played today are a little sparser.
  if (opt.warps <= 0) opt.warps = n > 1000 ? 2.7 : 3.0;
  opt.warps = std::clamp(opt.warps, 1.0, 6.0);
  opt.oneway = std::clamp(opt.oneway, 0.0, 1.0);
  opt.ports = std::clamp(opt.ports, 0.0, 1.0);
  // Separate streams for the shape and for each file, so a change in one file's
  // generation leaves the others' bytes alone.
  Rng shape_rng{opt.seed};
  Rng warp_rng{gen_next(shape_rng)};
  Rng port_rng{gen_next(shape_rng)};
  Rng note_rng{gen_next(shape_rng)};
  const Shape shape = opt.dense ? build_dense(shape_rng, n) : build_normal(shape_rng, opt, n);
  const std::string_view eol = opt.dos ? "\r\n" : "\n";
  GeneratedUniverse out;
  out.sct = write_warps(warp_rng, shape, n, opt, eol);
  const Landmarks marks = choose_landmarks(note_rng, shape, n);
  out.prt = write_ports(port_rng, shape, n, marks, opt, eol);
  out.notes = write_notes(note_rng, marks, opt, eol);
  return out;
}

}  // namespace warpnav
