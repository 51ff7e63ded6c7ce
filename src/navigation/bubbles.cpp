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

// Every sector's distinct targets within the table, itself left out, ascending, in one array:
// u's are to[start[u]] .. to[start[u + 1] - 1]. The walks and the border scan read these.
struct Lists {
  std::vector<int32_t> start;
  std::vector<int32_t> to;
};

Lists listsof(const SectorTable& table, int n) {
  Lists l;
  l.start.assign(static_cast<size_t>(n) + 2, 0);
  l.to.reserve(static_cast<size_t>(n) * 3);
  std::array<int, kMaxWarps> t{};
  for (int u = 1; u <= n; ++u) {
    l.start[static_cast<size_t>(u)] = static_cast<int32_t>(l.to.size());
    if (const _warp* s = getsector(table, u)) {
      const int count = targetsof(*s, n, t);
      l.to.insert(l.to.end(), t.begin(), t.begin() + count);
    }
  }
  l.start[static_cast<size_t>(n) + 1] = static_cast<int32_t>(l.to.size());
  return l;
}

bool lists(const _warp& sector, int target) {
  for (int i = 0; i < kMaxWarps && sector.warp[static_cast<size_t>(i)] != 0; ++i)
    if (sector.warp[static_cast<size_t>(i)] == target) return true;
  return false;
}

// What the passes keep for one sector, side by side: the depth-first walk meets sectors in no
// useful order, and one record a sector costs it one cache line where parallel arrays cost five.
struct Node {
  int32_t disc = 0;    // visiting order from 1; 0: not visited (or unexplored)
  int32_t low = 0;     // the lowest `disc` the subtree reaches by one link that is not the tree's
  int32_t parent = 0;  // 0 for the start of each part
  int32_t size = 1;    // sectors in the subtree
  int32_t next = 0;    // the walk's cursor into `links`, up to `end`
  int32_t end = 0;
  int32_t owner = -1;  // the listed bubble the sector is in
  int32_t depth = -1;  // warps from that bubble's gate
};

// The search's working state: the nodes, the links of every sector (u to v where each lists the
// other) as the ranges next..end of one array, and the sectors in visiting order.
struct Search {
  std::vector<Node> node;  // index = sector number; 0 unused
  std::vector<int32_t> links;
  std::vector<int32_t> order;  // order[disc - 1]
  std::vector<uint8_t> explored;
  int largest = 0;  // the start of the part with the most sectors (the lowest on a tie)
};

void linksof(const SectorTable& table, const Lists& l, int n, Search& s) {
  s.links.reserve(l.to.size());
  for (int u = 1; u <= n; ++u) {
    Node& nu = s.node[static_cast<size_t>(u)];
    nu.next = static_cast<int32_t>(s.links.size());
    for (int32_t k = l.start[static_cast<size_t>(u)]; k < l.start[static_cast<size_t>(u) + 1];
         ++k) {
      const int v = l.to[static_cast<size_t>(k)];
      const _warp* back = getsector(table, v);
      if (back && lists(*back, u)) s.links.push_back(v);
    }
    nu.end = static_cast<int32_t>(s.links.size());
  }
}

// Every part is entered at its lowest sector (the scan goes up from 1), so that sector is also
// the part's root as the listing defines it. The walk keeps its path on a stack of its own: a
// chain of 30,000 sectors is as deep as it is long.
void searchtree(Search& s, int n) {
  s.order.reserve(static_cast<size_t>(n));
  std::vector<int32_t> stack;
  int32_t time = 0;
  for (int start = 1; start <= n; ++start) {
    Node& root = s.node[static_cast<size_t>(start)];
    if (root.disc || !s.explored[static_cast<size_t>(start)]) continue;
    root.disc = root.low = ++time;
    s.order.push_back(start);
    stack.push_back(start);
    while (!stack.empty()) {
      const auto v = static_cast<size_t>(stack.back());
      Node& nv = s.node[v];
      if (nv.next < nv.end) {
        const int32_t w = s.links[static_cast<size_t>(nv.next++)];
        // Links are taken once each, so the only link back to the parent is the tree's own; it
        // is passed over before the parent's record is read.
        if (w == nv.parent) continue;
        Node& nw = s.node[static_cast<size_t>(w)];
        if (!nw.disc) {
          nw.parent = static_cast<int32_t>(v);
          nw.disc = nw.low = ++time;
          s.order.push_back(w);
          stack.push_back(w);
        } else {
          nv.low = std::min(nv.low, nw.disc);
        }
        continue;
      }
      stack.pop_back();
      if (nv.parent) {
        Node& np = s.node[static_cast<size_t>(nv.parent)];
        np.low = std::min(np.low, nv.low);
        np.size += nv.size;
      }
    }
    if (!s.largest || root.size > s.node[static_cast<size_t>(s.largest)].size) s.largest = start;
  }
}

}  // namespace

// The candidates are exactly the subtrees of the depth-first tree: for a gate g other than the
// root, a part of what remains without g that does not hold the root is the subtree of a child c
// of g with low[c] >= disc[g] (no link leads from it above g), and each such subtree is one part.
// Two subtrees are nested or apart, and subtree(c) lies in subtree(d) only when d is an ancestor
// of c, where it is the larger. So a candidate c in range is held by another in range exactly
// when a candidate ancestor of c has at most `largest` sectors (at least `smallest` follows from
// holding c). Going down the tree, the topmost such candidate on each path is listed and its
// subtree is its bubble, so "inside one in range" is "already owned by a listed bubble": listed
// bubbles are apart, and each sector belongs to at most one.
std::vector<Bubble> findbubbles(const SectorTable& warps, const _port* ports, int smallest,
                                int largest) {
  const int n = sectorcount(warps);
  const auto slots = static_cast<size_t>(n) + 1;
  const Lists to = listsof(warps, n);
  Search s;
  s.node.resize(slots);
  s.explored.assign(slots, 0);
  for (int u = 1; u <= n; ++u) s.explored[static_cast<size_t>(u)] = getsector(warps, u) != nullptr;
  linksof(warps, to, n, s);
  searchtree(s, n);
  std::vector<Bubble> out;
  if (!s.largest) return out;

  const auto root = static_cast<size_t>(s.largest);
  const auto first = static_cast<size_t>(s.node[root].disc);  // order[first] follows the root
  const auto last = first - 1 + static_cast<size_t>(s.node[root].size);
  for (size_t i = first; i < last; ++i) {
    Node& v = s.node[static_cast<size_t>(s.order[i])];
    const auto p = static_cast<size_t>(v.parent);
    const Node& np = s.node[p];
    const bool inrange = p != root && v.low >= np.disc && v.size >= smallest && v.size <= largest;
    if (inrange && np.owner < 0) {
      v.owner = static_cast<int32_t>(out.size());
      Bubble& b = out.emplace_back();
      b.gate = static_cast<int>(p);
      b.sectors.reserve(static_cast<size_t>(v.size));
    } else {
      v.owner = np.owner;
    }
  }
  if (out.empty()) return out;

  for (int x = 1; x <= n; ++x)
    if (const int32_t b = s.node[static_cast<size_t>(x)].owner; b >= 0)
      out[static_cast<size_t>(b)].sectors.push_back(x);

  // Depths: a walk from the gate along warps in their direction, into the bubble's sectors only.
  std::vector<int32_t> queue;
  for (size_t b = 0; b < out.size(); ++b) {
    Bubble& bubble = out[b];
    queue.assign(1, bubble.gate);
    for (size_t head = 0; head < queue.size(); ++head) {
      const int u = queue[head];
      const int32_t du = head == 0 ? 0 : s.node[static_cast<size_t>(u)].depth;
      for (int32_t e = to.start[static_cast<size_t>(u)]; e < to.start[static_cast<size_t>(u) + 1];
           ++e) {
        const int y = to.to[static_cast<size_t>(e)];
        Node& ny = s.node[static_cast<size_t>(y)];
        if (ny.owner != static_cast<int32_t>(b) || ny.depth >= 0) continue;
        ny.depth = du + 1;
        queue.push_back(y);
      }
    }
    bubble.depths.reserve(bubble.sectors.size());
    for (int x : bubble.sectors) {
      // Every sector is reached: the bubble hangs together by two-way links, one of them to
      // the gate.
      const int d = s.node[static_cast<size_t>(x)].depth;
      bubble.depths.push_back(d);
      if (d > bubble.depth) {
        bubble.depth = d;
        bubble.deepest = x;
      }
    }
  }

  // Borders: every warp once, in the order of its sector and then its target, so that each
  // bubble's pairs come out sorted. They are gathered in one array first and handed out after, so
  // that each bubble's lists are allocated once, at their size.
  struct Border {
    int32_t bubble;
    int32_t kind;  // 0 backdoor, 1 one-way exit, 2 unexplored exit
    int32_t x, y;
  };
  std::vector<Border> borders;
  for (int x = 1; x <= n; ++x) {
    const int32_t bx = s.node[static_cast<size_t>(x)].owner;
    const int32_t from = to.start[static_cast<size_t>(x)];
    const int32_t until = to.start[static_cast<size_t>(x) + 1];
    for (int32_t e = from; e < until; ++e) {
      const int y = to.to[static_cast<size_t>(e)];
      const int32_t by = s.node[static_cast<size_t>(y)].owner;
      if (by == bx) continue;
      if (by >= 0 && x != out[static_cast<size_t>(by)].gate) borders.push_back({by, 0, x, y});
      if (bx >= 0 && y != out[static_cast<size_t>(bx)].gate)
        borders.push_back({bx, s.explored[static_cast<size_t>(y)] ? 1 : 2, x, y});
    }
  }
  {
    std::vector<std::array<int32_t, 3>> count(out.size(), {0, 0, 0});
    for (const Border& b : borders)
      ++count[static_cast<size_t>(b.bubble)][static_cast<size_t>(b.kind)];
    for (size_t b = 0; b < out.size(); ++b) {
      out[b].backdoors.reserve(static_cast<size_t>(count[b][0]));
      out[b].oneway_exits.reserve(static_cast<size_t>(count[b][1]));
      out[b].unexplored_exits.reserve(static_cast<size_t>(count[b][2]));
    }
    for (const Border& b : borders) {
      Bubble& into = out[static_cast<size_t>(b.bubble)];
      (b.kind == 0   ? into.backdoors
       : b.kind == 1 ? into.oneway_exits
                     : into.unexplored_exits)
          .emplace_back(b.x, b.y);
    }
  }
  portsinorder(ports, [&](const _port* p) {
    if (p->sector < 1 || p->sector > n) return;
    if (const int32_t b = s.node[static_cast<size_t>(p->sector)].owner; b >= 0)
      out[static_cast<size_t>(b)].ports.push_back(p->sector);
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
