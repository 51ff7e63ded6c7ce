// The bubbles word for word as they are defined, slow and plain: each sector taken out in turn
// and what remains flooded, every candidate built, the outermost kept by set containment.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "navigation/bubbles.h"
#include "universe/universe.h"

namespace warpnav::test {

// Works out bubbles by brute force, as an answer to compare another search with. Sectors are
// joined where each lists the other, and the largest joined part becomes the reference, with a
// root inside it. Each other sector of that part is taken out in turn as a gate, and the pieces
// thereby cut off from the root become candidates if their size is in range. Candidates inside a
// larger one are dropped; the rest get depths, ports and crossing warps and are sorted. The sector
// and port tables are read and left unchanged.
inline std::vector<Bubble> literalbubbles(const SectorTable& warps, const _port* ports,
                                          int smallest, int largest) {
  const int n = sectorcount(warps);
  auto explored = [&](int s) { return getsector(warps, s) != nullptr; };
  auto lists = [&](int u, int v) {
    const _warp* w = getsector(warps, u);
    if (!w) return false;
    for (int i = 0; i < kMaxWarps && w->warp[static_cast<size_t>(i)] != 0; ++i)
      if (w->warp[static_cast<size_t>(i)] == v) return true;
    return false;
  };
  // Targets of u as a set: repeats once, self-warps and warps beyond the universe left out.
  auto targets = [&](int u) {
    std::set<int> out;
    const _warp* w = getsector(warps, u);
    if (!w) return out;
    for (int i = 0; i < kMaxWarps && w->warp[static_cast<size_t>(i)] != 0; ++i) {
      const int t = w->warp[static_cast<size_t>(i)];
      if (t >= 1 && t <= n && t != u) out.insert(t);
    }
    return out;
  };
  // Index 0 stays unused, so sector numbers index directly. A one-way warp makes no link, and
  // neither does an unexplored target, since it lists nothing back.
  std::vector<std::set<int>> link(static_cast<size_t>(n) + 1);
  for (int u = 1; u <= n; ++u)
    for (int v : targets(u))
      if (lists(v, u)) link[static_cast<size_t>(u)].insert(v);

  // The parts of the explored sectors in `within`, less `out`, by flooding along links.
  auto flood = [&](const std::set<int>& within, int out) {
    std::vector<std::set<int>> parts;
    std::set<int> seen;
    for (int s : within) {
      if (s == out || seen.count(s)) continue;
      std::set<int> part;
      std::vector<int> todo{s};
      seen.insert(s);
      while (!todo.empty()) {
        const int u = todo.back();
        todo.pop_back();
        part.insert(u);
        for (int v : link[static_cast<size_t>(u)])
          if (v != out && within.count(v) && !seen.count(v)) {
            // Marked when queued and not when taken, so a sector with several links is queued
            // once.
            seen.insert(v);
            todo.push_back(v);
          }
      }
      parts.push_back(part);
    }
    return parts;
  };
  std::set<int> all;
  for (int s = 1; s <= n; ++s)
    if (explored(s)) all.insert(s);
  std::set<int> reference;
  // 0 is no sector number, so nothing is taken out here. Of parts equal in size, the one with the
  // lowest sector wins.
  for (const auto& part : flood(all, 0))
    if (part.size() > reference.size() ||
        (part.size() == reference.size() && !part.empty() && *part.begin() < *reference.begin()))
      reference = part;
  if (reference.empty()) return {};
  const int root = reference.count(1) ? 1 : *reference.begin();

  struct Candidate {
    int gate;
    std::set<int> sectors;
  };
  // The size limits come before containment: with a largest size of 5, a part of 6 is already gone
  // and cannot hide a part of 4 inside it.
  std::vector<Candidate> inrange;
  for (int g : reference) {
    if (g == root) continue;
    for (const auto& part : flood(reference, g)) {
      const int size = static_cast<int>(part.size());
      if (!part.count(root) && size >= smallest && size <= largest) inrange.push_back({g, part});
    }
  }
  std::vector<Bubble> out;
  for (const Candidate& c : inrange) {
    bool held = false;
    // Strictly larger, so that a candidate does not rule itself out.
    for (const Candidate& d : inrange)
      if (d.sectors.size() > c.sectors.size() &&
          std::includes(d.sectors.begin(), d.sectors.end(), c.sectors.begin(), c.sectors.end()))
        held = true;
    if (held) continue;
    Bubble b;
    b.gate = c.gate;
    b.sectors.assign(c.sectors.begin(), c.sectors.end());
    // Depths: breadth first from the gate along warps in their direction, within P and g.
    std::vector<int> depth(static_cast<size_t>(n) + 1, -1);
    depth[static_cast<size_t>(c.gate)] = 0;
    std::vector<int> queue{c.gate};
    for (size_t head = 0; head < queue.size(); ++head) {
      const int u = queue[head];
      for (int v : targets(u))
        if ((c.sectors.count(v) || v == c.gate) && depth[static_cast<size_t>(v)] < 0) {
          depth[static_cast<size_t>(v)] = depth[static_cast<size_t>(u)] + 1;
          queue.push_back(v);
        }
    }
    for (int x : b.sectors) {
      const int d = depth[static_cast<size_t>(x)];
      b.depths.push_back(d);
      if (d > b.depth || (d == b.depth && x < b.deepest)) {
        b.depth = d;
        b.deepest = x;
      }
      if (getport(ports, x)) b.ports.push_back(x);
    }
    for (int x = 1; x <= n; ++x) {
      // A warp between explored sectors that crosses the edge away from the gate is one-way: had
      // both listed each other, they would be in the same part.
      const bool outside = !c.sectors.count(x) && x != c.gate;
      for (int y : targets(x)) {
        if (outside && c.sectors.count(y)) b.backdoors.emplace_back(x, y);
        if (c.sectors.count(x) && !c.sectors.count(y) && y != c.gate)
          (explored(y) ? b.oneway_exits : b.unexplored_exits).emplace_back(x, y);
      }
    }
    std::sort(b.backdoors.begin(), b.backdoors.end());
    std::sort(b.oneway_exits.begin(), b.oneway_exits.end());
    std::sort(b.unexplored_exits.begin(), b.unexplored_exits.end());
    out.push_back(b);
  }
  // One gate can hold several bubbles of equal size. They share no sector, so the lowest one
  // settles their order.
  std::sort(out.begin(), out.end(), [](const Bubble& a, const Bubble& b) {
    if (a.size() != b.size()) return a.size() > b.size();
    if (a.gate != b.gate) return a.gate < b.gate;
    return a.sectors.front() < b.sectors.front();
  });
  return out;
}

}  // namespace warpnav::test
