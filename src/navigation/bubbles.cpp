// The bubble search: the two-way links in one compact array, one depth-first pass for the cut
// sectors and subtree sizes, one walk per listed bubble for its depths, one scan for its borders.
#include "navigation/bubbles.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace warpnav {
namespace {

// The distinct targets of a sector's list within 1..n, other than the sector itself, ascending.
int targetsof(const _warp& sector, int n, std::array<int, kMaxWarps>& out) {
  int count = 0;
  for (int i = 0; i < kMaxWarps; ++i) {
    const int t = sector.warp[static_cast<size_t>(i)];
    if (t == 0) break;
    if (t < 1 || t > n || t == sector.sector) continue;
    // Insertion into the sorted prefix; a repeat is dropped.
    int k = count;
    while (k > 0 && out[static_cast<size_t>(k - 1)] > t) --k;
    if (k > 0 && out[static_cast<size_t>(k - 1)] == t) continue;
    for (int j = count; j > k; --j) out[static_cast<size_t>(j)] = out[static_cast<size_t>(j - 1)];
    out[static_cast<size_t>(k)] = t;
    ++count;
  }
  return count;
}

// Sectors and the sectors they lead to, in one array: u's are to[start[u]] .. to[start[u + 1] - 1].
struct Adjacency {
  std::vector<int32_t> start;
  std::vector<int32_t> to;
};

// Every sector's distinct targets within the table, itself left out, ascending, and which sectors
// are explored: the later passes read these few contiguous arrays, not the table's records.
struct Lists {
  Adjacency warps;
  std::vector<uint8_t> explored;
};

Lists listsof(const SectorTable& table, int n) {
  Lists l;
  l.warps.start.assign(static_cast<size_t>(n) + 2, 0);
  l.warps.to.reserve(static_cast<size_t>(n) * 3);
  l.explored.assign(static_cast<size_t>(n) + 1, 0);
  std::array<int, kMaxWarps> t{};
  for (int u = 1; u <= n; ++u) {
    l.warps.start[static_cast<size_t>(u)] = static_cast<int32_t>(l.warps.to.size());
    const _warp* s = getsector(table, u);
    if (!s) continue;
    l.explored[static_cast<size_t>(u)] = 1;
    const int count = targetsof(*s, n, t);
    l.warps.to.insert(l.warps.to.end(), t.begin(), t.begin() + count);
  }
  l.warps.start[static_cast<size_t>(n) + 1] = static_cast<int32_t>(l.warps.to.size());
  return l;
}

// The links: u to v where each lists the other.
Adjacency linksof(const Lists& l, int n) {
  const Adjacency& w = l.warps;
  Adjacency links;
  links.start.assign(static_cast<size_t>(n) + 2, 0);
  links.to.reserve(w.to.size());
  for (int u = 1; u <= n; ++u) {
    links.start[static_cast<size_t>(u)] = static_cast<int32_t>(links.to.size());
    for (int32_t k = w.start[static_cast<size_t>(u)]; k < w.start[static_cast<size_t>(u) + 1];
         ++k) {
      const auto v = static_cast<size_t>(w.to[static_cast<size_t>(k)]);
      for (int32_t b = w.start[v]; b < w.start[v + 1]; ++b)
        if (w.to[static_cast<size_t>(b)] == u) {
          links.to.push_back(static_cast<int32_t>(v));
          break;
        }
    }
  }
  links.start[static_cast<size_t>(n) + 1] = static_cast<int32_t>(links.to.size());
  return links;
}

// What the depth-first pass leaves for every sector (index = sector number; 0 unused).
struct Tree {
  std::vector<int32_t> disc;    // visiting order from 1; 0 for an unexplored sector
  std::vector<int32_t> low;     // the lowest `disc` reachable from the subtree by one back link
  std::vector<int32_t> parent;  // 0 for the start of each part
  std::vector<int32_t> size;    // sectors in the subtree
  std::vector<int32_t> order;   // sectors by `disc`: order[disc - 1]
  int largest = 0;              // the start of the part with the most sectors (lowest on a tie)
};

// Every part is entered at its lowest sector (the scan goes up from 1), so that sector is also
// the part's root as the listing defines it. The walk keeps its path on a stack of its own: a
// chain of 30,000 sectors is as deep as it is long.
Tree searchtree(const Adjacency& links, const std::vector<uint8_t>& explored, int n) {
  Tree tr;
  const auto slots = static_cast<size_t>(n) + 1;
  tr.disc.assign(slots, 0);
  tr.low.assign(slots, 0);
  tr.parent.assign(slots, 0);
  tr.size.assign(slots, 1);
  tr.order.reserve(slots);
  std::vector<int32_t> next(links.start.begin(), links.start.end() - 1);  // each sector's cursor
  std::vector<int32_t> stack;
  int32_t time = 0;
  for (int s = 1; s <= n; ++s) {
    if (tr.disc[static_cast<size_t>(s)] || !explored[static_cast<size_t>(s)]) continue;
    tr.disc[static_cast<size_t>(s)] = tr.low[static_cast<size_t>(s)] = ++time;
    tr.order.push_back(s);
    stack.push_back(s);
    while (!stack.empty()) {
      const auto v = static_cast<size_t>(stack.back());
      if (next[v] < links.start[v + 1]) {
        const auto w = static_cast<size_t>(links.to[static_cast<size_t>(next[v]++)]);
        if (!tr.disc[w]) {
          tr.parent[w] = static_cast<int32_t>(v);
          tr.disc[w] = tr.low[w] = ++time;
          tr.order.push_back(static_cast<int32_t>(w));
          stack.push_back(static_cast<int32_t>(w));
        } else if (static_cast<int32_t>(w) != tr.parent[v]) {
          // Links are taken once each, so the only link back to the parent is the tree's own.
          tr.low[v] = std::min(tr.low[v], tr.disc[w]);
        }
        continue;
      }
      stack.pop_back();
      if (const auto p = static_cast<size_t>(tr.parent[v])) {
        tr.low[p] = std::min(tr.low[p], tr.low[v]);
        tr.size[p] += tr.size[v];
      }
    }
    if (!tr.largest || tr.size[static_cast<size_t>(s)] > tr.size[static_cast<size_t>(tr.largest)])
      tr.largest = s;
  }
  return tr;
}

}  // namespace

// The candidates are exactly the subtrees of the depth-first tree: for a gate g other than the
// root, a part of what remains without g that does not hold the root is the subtree of a child c
// of g with low[c] >= disc[g] (no link leads from it above g), and each such subtree is one part.
// Two subtrees are nested or apart, and subtree(c) lies in subtree(d) only when d is an ancestor
// of c, where it is the larger. So a candidate c in range is held by another in range exactly
// when a candidate ancestor of c has at most `largest` sectors (at least `smallest` follows from
// holding c): the walk down the tree carries "inside one in range" to the children. Listed
// bubbles are therefore apart, and each sector belongs to at most one.
std::vector<Bubble> findbubbles(const SectorTable& warps, const _port* ports, int smallest,
                                int largest) {
  const int n = sectorcount(warps);
  const Lists lists = listsof(warps, n);
  const Tree tr = searchtree(linksof(lists, n), lists.explored, n);
  const Adjacency& to = lists.warps;
  std::vector<Bubble> out;
  if (!tr.largest) return out;

  const auto slots = static_cast<size_t>(n) + 1;
  std::vector<int32_t> owner(slots, -1);  // the listed bubble a sector is in
  std::vector<uint8_t> inside(slots, 0);  // within a candidate of the sizes, itself or above
  const auto root = static_cast<size_t>(tr.largest);
  const auto first = static_cast<size_t>(tr.disc[root]);  // order[first] follows the root
  const auto end = first - 1 + static_cast<size_t>(tr.size[root]);
  for (size_t i = first; i < end; ++i) {
    const auto v = static_cast<size_t>(tr.order[i]);
    const auto p = static_cast<size_t>(tr.parent[v]);
    const int size = tr.size[v];
    const bool inrange =
        p != root && tr.low[v] >= tr.disc[p] && size >= smallest && size <= largest;
    if (inrange && !inside[p]) {
      owner[v] = static_cast<int32_t>(out.size());
      Bubble& b = out.emplace_back();
      b.gate = static_cast<int>(p);
      b.sectors.reserve(static_cast<size_t>(size));
    } else {
      owner[v] = owner[p];
    }
    inside[v] = inside[p] || inrange;
  }
  if (out.empty()) return out;

  for (int x = 1; x <= n; ++x)
    if (owner[static_cast<size_t>(x)] >= 0)
      out[static_cast<size_t>(owner[static_cast<size_t>(x)])].sectors.push_back(x);

  // Depths: a walk from the gate along warps in their direction, into the bubble's sectors only.
  std::vector<int32_t> depth(slots, -1);
  std::vector<int32_t> queue;
  for (size_t b = 0; b < out.size(); ++b) {
    Bubble& bubble = out[b];
    queue.assign(1, bubble.gate);
    for (size_t head = 0; head < queue.size(); ++head) {
      const int u = queue[head];
      const int32_t du = head == 0 ? 0 : depth[static_cast<size_t>(u)];
      for (int32_t e = to.start[static_cast<size_t>(u)]; e < to.start[static_cast<size_t>(u) + 1];
           ++e) {
        const int y = to.to[static_cast<size_t>(e)];
        const auto k = static_cast<size_t>(y);
        if (owner[k] != static_cast<int32_t>(b) || depth[k] >= 0) continue;
        depth[k] = du + 1;
        queue.push_back(y);
      }
    }
    bubble.depths.reserve(bubble.sectors.size());
    for (int x : bubble.sectors) {
      // Every sector is reached: the bubble hangs together by two-way links, one of them to
      // the gate.
      const int d = depth[static_cast<size_t>(x)];
      bubble.depths.push_back(d);
      if (d > bubble.depth) {
        bubble.depth = d;
        bubble.deepest = x;
      }
    }
  }

  // Borders: every warp once, in the order of its sector and then its target, so that each
  // bubble's pairs come out sorted.
  for (int x = 1; x <= n; ++x) {
    const int32_t bx = owner[static_cast<size_t>(x)];
    const int32_t first_warp = to.start[static_cast<size_t>(x)],
                  last_warp = to.start[static_cast<size_t>(x) + 1];
    for (int32_t e = first_warp; e < last_warp; ++e) {
      const int y = to.to[static_cast<size_t>(e)];
      const int32_t by = owner[static_cast<size_t>(y)];
      if (by == bx) continue;
      if (by >= 0 && x != out[static_cast<size_t>(by)].gate)
        out[static_cast<size_t>(by)].backdoors.emplace_back(x, y);
      if (bx >= 0 && y != out[static_cast<size_t>(bx)].gate) {
        Bubble& b = out[static_cast<size_t>(bx)];
        (lists.explored[static_cast<size_t>(y)] ? b.oneway_exits : b.unexplored_exits)
            .emplace_back(x, y);
      }
    }
  }
  portsinorder(ports, [&](const _port* p) {
    if (p->sector >= 1 && p->sector <= n && owner[static_cast<size_t>(p->sector)] >= 0)
      out[static_cast<size_t>(owner[static_cast<size_t>(p->sector)])].ports.push_back(p->sector);
  });

  // The listing's order, sorting places rather than whole bubbles.
  std::vector<uint32_t> place(out.size());
  for (uint32_t i = 0; i < place.size(); ++i) place[i] = i;
  std::sort(place.begin(), place.end(), [&out](uint32_t i, uint32_t j) {
    const Bubble &a = out[i], &b = out[j];
    if (a.size() != b.size()) return a.size() > b.size();
    if (a.gate != b.gate) return a.gate < b.gate;
    return a.sectors.front() < b.sectors.front();
  });
  std::vector<Bubble> sorted;
  sorted.reserve(out.size());
  for (uint32_t i : place) sorted.push_back(std::move(out[i]));
  return sorted;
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
