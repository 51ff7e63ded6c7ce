// The bubble search: one depth-first pass over the two-way warps, read straight from the sector
// table, for the cut sectors and subtree sizes, which keeps the warps that are not links for the
// borders; one walk per listed bubble for its depths. Its own state is a few bytes a sector.
#include "navigation/bubbles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace warpnav {
namespace {

// Whether the list of `s` names `t` (a slot before its first 0; t >= 1). Called for nearly every
// warp, so four slots at a time as one 64-bit word where the slots are laid out low lane first:
// in each word the lowest lane flagged "zero" (by x - 1 borrowing into its top bit) is exactly
// the lowest zero lane, and t is named when a lane equal to it comes before the list's first 0.
inline bool names(const _warp& s, int t) {
  // A slot holds a signed 16-bit number: no list names a sector above that.
  if (t > std::numeric_limits<int16_t>::max()) return false;
  if constexpr (std::endian::native != std::endian::little) {
    for (int i = 0; i < kMaxWarps && s.warp[static_cast<size_t>(i)] != 0; ++i)
      if (s.warp[static_cast<size_t>(i)] == t) return true;
    return false;
  } else {
    static_assert(sizeof(_warp) - offsetof(_warp, warp) >= 16, "two words from warp[0]");
    constexpr uint64_t kOnes = 0x0001000100010001, kTops = 0x8000800080008000;
    auto zeros = [](uint64_t v) { return (v - kOnes) & ~v & kTops; };
    uint64_t lo, hi;  // slots 0-3; slots 4-6 and the incoming count, left out below
    std::memcpy(&lo, reinterpret_cast<const char*>(&s) + offsetof(_warp, warp), 8);
    std::memcpy(&hi, reinterpret_cast<const char*>(&s) + offsetof(_warp, warp) + 8, 8);
    const uint64_t all = kOnes * static_cast<uint16_t>(t);
    const uint64_t zlo = zeros(lo), zhi = zeros(hi);
    const uint64_t elo = zeros(lo ^ all), ehi = zeros(hi ^ all) & 0x0000800080008000;
    // The lanes before the list's end: in the low word below its first zero, or all of it and
    // the high word below its first zero. (A lane flagged above a true one changes neither.)
    const uint64_t mlo = zlo ? (zlo & (0 - zlo)) - 1 : ~uint64_t{0};
    const uint64_t mhi = zlo ? 0 : (zhi & (0 - zhi)) - 1;
    return ((elo & mlo) | (ehi & mhi)) != 0;
  }
}

// The record of sector `s`, known to be explored.
inline const _warp& recordof(const SectorTable& table, size_t s) {
  return *table[s - 1];
}

// A subtree of the depth-first tree that no link leaves above its top's parent (the gate): the
// sectors visited first .. first + size - 1.
struct Candidate {
  int32_t first, size, gate;
};

// The pass's state, in sector numbers of `Index` (16 bits wherever the table allows it, so that
// the pass touches little memory). Once the pass is over, `disc` holds each sector's listed
// bubble (or kNone) and `low` its depth from that bubble's gate.
template <typename Index>
struct Pass {
  static constexpr Index kNone = std::numeric_limits<Index>::max();
  std::vector<Index> disc;            // visiting order from 1; 0: not yet; kNone: unexplored
  std::vector<Index> low;             // the lowest `disc` the subtree reaches by one link
  std::vector<Index> order;           // order[disc - 1]: the sector
  std::vector<Candidate> candidates;  // of the sizes asked for, as their subtrees end
  // Every warp that is not a link, {from, to}, in the order the pass met them: only these can
  // cross a bubble's border. Repeats of a list are repeated here.
  std::vector<std::pair<Index, Index>> oneway;
  int root = 0;      // the root of the part with the most sectors
  int rootsize = 0;  // its sectors
};

// One depth-first pass over the links (u to v where each lists the other), on a stack of its own:
// a chain of 30,000 sectors is as deep as it is long. Each part is entered at its lowest sector
// (the scan goes up from 1), which is also the part's root as the listing defines it; of parts of
// equal size the first is kept. Every warp of every explored sector is read once on the way and
// told link or not; warps named twice and self-warps change nothing in `low`.
template <typename Index>
void searchtree(const SectorTable& table, int n, int smallest, int largest, Pass<Index>& p) {
  constexpr Index kUnexplored = Pass<Index>::kNone;
  p.disc.resize(static_cast<size_t>(n) + 1);
  p.disc[0] = kUnexplored;
  for (size_t x = 1; x <= static_cast<size_t>(n); ++x) p.disc[x] = table[x - 1] ? 0 : kUnexplored;
  p.low.resize(static_cast<size_t>(n) + 1);
  p.order.reserve(static_cast<size_t>(n));
  struct Step {
    Index sector;
    uint8_t next;  // the slot to read next
  };
  std::vector<Step> stack;
  Index time = 0;
  for (int start = 1; start <= n; ++start) {
    if (p.disc[static_cast<size_t>(start)]) continue;
    const Index first = ++time;
    p.disc[static_cast<size_t>(start)] = p.low[static_cast<size_t>(start)] = first;
    p.order.push_back(static_cast<Index>(start));
    stack.push_back({static_cast<Index>(start), 0});
    while (!stack.empty()) {
      Step& top = stack.back();
      const size_t v = top.sector;
      const _warp& sv = recordof(table, v);
      const size_t parent = stack.size() > 1 ? stack[stack.size() - 2].sector : 0;
      int k = top.next;
      size_t child = 0;
      for (; k < kMaxWarps; ++k) {
        const int w = sv.warp[static_cast<size_t>(k)];
        if (w == 0) break;
        if (w < 1 || w > n) continue;
        const auto uw = static_cast<size_t>(w);
        const Index dw = p.disc[uw];
        if (dw == kUnexplored) {
          p.oneway.push_back({static_cast<Index>(v), static_cast<Index>(uw)});
        } else if (uw == parent) {
          // The tree's own link.
        } else if (names(recordof(table, uw), static_cast<int>(v))) {
          if (!dw) {
            child = uw;
            break;
          }
          if (dw < p.low[v]) p.low[v] = dw;
        } else {
          p.oneway.push_back({static_cast<Index>(v), static_cast<Index>(uw)});
        }
      }
      if (child) {
        top.next = static_cast<uint8_t>(k + 1);
        p.disc[child] = p.low[child] = ++time;
        p.order.push_back(static_cast<Index>(child));
        stack.push_back({static_cast<Index>(child), 0});
        continue;
      }
      stack.pop_back();
      if (stack.empty()) break;
      const size_t u = stack.back().sector;
      if (p.low[v] < p.low[u]) p.low[u] = p.low[v];
      const int size = time - p.disc[v] + 1;
      if (static_cast<int>(u) != start && p.low[v] >= p.disc[u] && size >= smallest &&
          size <= largest)
        p.candidates.push_back({static_cast<int32_t>(p.disc[v]), size, static_cast<int32_t>(u)});
    }
    if (const int size = time - first + 1; size > p.rootsize) {
      p.root = start;
      p.rootsize = size;
    }
  }
}

// A bubble to list, before it is made: where its sectors stand in the visiting order, its gate
// and its lowest sector, which the listing's order needs.
struct Listed {
  int32_t first, size, gate, lowest;
};

// The candidates are exactly the subtrees of the depth-first tree: for a gate g other than the
// root, a part of what remains without g that does not hold the root is the subtree of a child c
// of g with low[c] >= disc[g] (no link leads from it above g), and each such subtree is one part.
// Two subtrees are nested or apart, and subtree(c) lies in subtree(d) only when d is an ancestor
// of c, where it is the larger. So a candidate c in range is held by another in range exactly
// when a candidate ancestor of c is in range (at least `smallest` follows from holding c). The
// pass leaves the candidates as their subtrees end, so read backwards an ancestor comes before
// its descendants, and those come right after it: the listed bubbles are the candidates that do
// not fall in the last one listed. Listed bubbles are apart; each sector is in at most one.
template <typename Index>
BubbleListing search(const SectorTable& table, const _port* ports, int n, int smallest,
                     int largest) {
  Pass<Index> s;
  searchtree(table, n, smallest, largest, s);
  BubbleListing out;
  if (!s.root) return out;

  // The candidates of the reference part; those of the other parts are left.
  const int32_t partfirst = s.disc[static_cast<size_t>(s.root)];
  const int32_t partend = partfirst + s.rootsize;
  std::vector<Listed> listed;
  int32_t coverfirst = 0, coverend = 0;  // the run of the last one listed
  for (auto c = s.candidates.rbegin(); c != s.candidates.rend(); ++c) {
    if (c->first < partfirst || c->first >= partend) continue;
    if (c->first >= coverfirst && c->first < coverend) continue;
    coverfirst = c->first;
    coverend = c->first + c->size;
    const auto from = s.order.begin() + (c->first - 1);
    listed.push_back({c->first, c->size, c->gate,
                      static_cast<int32_t>(*std::min_element(from, from + c->size))});
  }
  if (listed.empty()) return out;
  // The listing's order: the most sectors first, then the lower gate, then the lower first sector.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.size != b.size) return a.size > b.size;
    if (a.gate != b.gate) return a.gate < b.gate;
    return a.lowest < b.lowest;
  });

  std::vector<Index>& owner = s.disc;
  std::vector<Index>& depth = s.low;
  std::fill(owner.begin(), owner.end(), Pass<Index>::kNone);
  size_t total = 0;
  for (const Listed& l : listed) total += static_cast<size_t>(l.size);
  out.entries.resize(listed.size() + 1);
  out.sectors.reserve(total);
  for (size_t b = 0; b < listed.size(); ++b) {
    const Listed& l = listed[b];
    out.entries[b].gate = l.gate;
    out.entries[b].sectors = static_cast<uint32_t>(out.sectors.size());
    const auto from = s.order.begin() + (l.first - 1);
    const auto begin = out.sectors.insert(out.sectors.end(), from, from + l.size);
    std::sort(begin, out.sectors.end());
    for (auto x = begin; x != out.sectors.end(); ++x) {
      owner[static_cast<size_t>(*x)] = static_cast<Index>(b);
      depth[static_cast<size_t>(*x)] = Pass<Index>::kNone;
    }
  }
  out.entries.back().sectors = static_cast<uint32_t>(out.sectors.size());
  // The visiting order is done with: its memory goes to the lists made from here on.
  std::vector<Index>().swap(s.order);

  // Depths: a walk from the gate along warps in their direction, into the bubble's sectors only.
  // Every sector is reached: the bubble hangs together by links, one of them to the gate.
  std::vector<Index> queue;
  out.depths.resize(total);
  for (size_t b = 0; b < listed.size(); ++b) {
    BubbleListing::Entry& e = out.entries[b];
    queue.assign(1, static_cast<Index>(e.gate));
    for (size_t head = 0; head < queue.size(); ++head) {
      const size_t u = queue[head];
      const int du = head == 0 ? 0 : depth[u];
      const _warp& su = recordof(table, u);
      for (int k = 0; k < kMaxWarps; ++k) {
        const int y = su.warp[static_cast<size_t>(k)];
        if (y == 0) break;
        if (y < 1 || y > n) continue;
        const auto at = static_cast<size_t>(y);
        if (owner[at] != static_cast<Index>(b) || depth[at] != Pass<Index>::kNone) continue;
        depth[at] = static_cast<Index>(du + 1);
        queue.push_back(static_cast<Index>(at));
      }
    }
    for (uint32_t i = e.sectors; i < out.entries[b + 1].sectors; ++i) {
      const int x = out.sectors[i];
      const int d = depth[static_cast<size_t>(x)];
      out.depths[i] = d;
      if (d > e.depth) {
        e.depth = d;
        e.deepest = x;
      }
    }
  }

  // Borders: a link never crosses one (a bubble's links lead into it or to its gate), so only
  // the warps the pass found not to be links are read: once to count each bubble's, once to
  // hand them out.
  auto borders = [&](auto&& take) {
    for (const auto& [from, to] : s.oneway) {
      const Index bx = owner[from], by = owner[to];
      if (by == bx) continue;
      const int x = from, y = to;
      if (by != Pass<Index>::kNone && x != out.entries[by].gate) take(by, 0, x, y);
      if (bx != Pass<Index>::kNone && y != out.entries[bx].gate)
        take(bx, table[static_cast<size_t>(y) - 1] ? 1 : 2, x, y);
    }
  };
  std::vector<std::array<uint32_t, 3>> at(listed.size() + 1, {0, 0, 0});
  borders([&at](size_t b, size_t kind, int, int) { ++at[b + 1][kind]; });
  for (size_t b = 1; b <= listed.size(); ++b)
    for (size_t kind = 0; kind < 3; ++kind) at[b][kind] += at[b - 1][kind];
  std::array<std::vector<WarpPair>*, 3> lists{&out.backdoors, &out.oneway_exits,
                                              &out.unexplored_exits};
  for (size_t kind = 0; kind < 3; ++kind) lists[kind]->resize(at[listed.size()][kind]);
  for (size_t b = 0; b <= listed.size(); ++b) {
    out.entries[b].backdoors = at[b][0];
    out.entries[b].oneway_exits = at[b][1];
    out.entries[b].unexplored_exits = at[b][2];
  }
  borders([&](size_t b, size_t kind, int x, int y) { (*lists[kind])[at[b][kind]++] = {x, y}; });
  // Each run sorted, a warp named twice taken once.
  auto sortrun = [&out](std::vector<WarpPair>& list, uint32_t BubbleListing::Entry::*start) {
    size_t kept = 0;
    for (size_t b = 0; b + 1 < out.entries.size(); ++b) {
      const auto from = list.begin() + out.entries[b].*start;
      const auto to = list.begin() + out.entries[b + 1].*start;
      std::sort(from, to);
      out.entries[b].*start = static_cast<uint32_t>(kept);
      for (auto i = from; i != to; ++i)
        if (i == from || *i != *(i - 1)) list[kept++] = *i;
    }
    out.entries.back().*start = static_cast<uint32_t>(kept);
    list.resize(kept);
  };
  sortrun(out.backdoors, &BubbleListing::Entry::backdoors);
  sortrun(out.oneway_exits, &BubbleListing::Entry::oneway_exits);
  sortrun(out.unexplored_exits, &BubbleListing::Entry::unexplored_exits);

  // Ports: the sectors with one marked from the tree, then each bubble's taken in order.
  std::vector<bool> port(static_cast<size_t>(n) + 1);
  portsinorder(ports, [&](const _port* p) {
    if (p->sector >= 1 && p->sector <= n) port[static_cast<size_t>(p->sector)] = true;
  });
  for (size_t b = 0; b + 1 < out.entries.size(); ++b) {
    out.entries[b].ports = static_cast<uint32_t>(out.ports.size());
    for (uint32_t i = out.entries[b].sectors; i < out.entries[b + 1].sectors; ++i)
      if (port[static_cast<size_t>(out.sectors[i])]) out.ports.push_back(out.sectors[i]);
  }
  out.entries.back().ports = static_cast<uint32_t>(out.ports.size());
  return out;
}

}  // namespace

BubbleListing listbubbles(const SectorTable& warps, const _port* ports, int smallest, int largest) {
  const int n = sectorcount(warps);
  if (n < std::numeric_limits<uint16_t>::max())
    return search<uint16_t>(warps, ports, n, smallest, largest);
  return search<uint32_t>(warps, ports, n, smallest, largest);
}

std::vector<Bubble> findbubbles(const SectorTable& warps, const _port* ports, int smallest,
                                int largest) {
  const BubbleListing l = listbubbles(warps, ports, smallest, largest);
  std::vector<Bubble> out(l.size());
  for (size_t i = 0; i < out.size(); ++i) {
    Bubble& b = out[i];
    const BubbleListing::Entry& e = l.entries[i];
    b.gate = e.gate;
    const auto sectors = l.sectorsof(i);
    b.sectors.assign(sectors.begin(), sectors.end());
    const auto depths = l.depthsof(i);
    b.depths.assign(depths.begin(), depths.end());
    b.deepest = e.deepest;
    b.depth = e.depth;
    const auto ports = l.portsof(i);
    b.ports.assign(ports.begin(), ports.end());
    const auto backdoors = l.backdoorsof(i);
    b.backdoors.assign(backdoors.begin(), backdoors.end());
    const auto oneway = l.onewayexitsof(i);
    b.oneway_exits.assign(oneway.begin(), oneway.end());
    const auto unexplored = l.unexploredexitsof(i);
    b.unexplored_exits.assign(unexplored.begin(), unexplored.end());
  }
  return out;
}

BubbleSizes bubblesizes(int smallest, int largest, int sectors) {
  BubbleSizes s{smallest == 0 ? kSmallestBubble : std::max(smallest, 1), largest};
  if (s.largest == 0) s.largest = std::min(kLargestBubble, sectors);
  return s;
}

std::vector<std::pair<int, int>> bydepth(const Bubble& bubble) {
  std::vector<std::pair<int, int>> out;
  out.reserve(bubble.sectors.size());
  for (size_t i = 0; i < bubble.sectors.size(); ++i)
    out.emplace_back(bubble.sectors[i], bubble.depths[i]);
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

}  // namespace warpnav
