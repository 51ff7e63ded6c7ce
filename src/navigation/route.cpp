// The route finder as a breadth-first search, the distance tables built the same way, command 7.
//
// Sectors are reached level by level from the source. Those of one level are taken in the order
// they were first reached, and each is reached first from the earliest sector of the level before
// through its earliest warp, so sectors come in the order of their routes: the first one reached
// that lists the target ends the route with the lowest first hop, then the lowest second hop, and
// so on, the route a depth-first search over every simple path, lowest neighbour first, keeps.
#include "navigation/route.h"

#include <algorithm>

#include "platform/console.h"
#include "ui/input.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

constexpr int kPlotRange = 20;

bool intable(const SectorTable& warps, int sector) {
  return sector >= 1 && static_cast<size_t>(sector) <= warps.size();
}

// A sector a route may pass through: explored and not marked.
const _warp* passable(const SectorTable& warps, int sector) {
  const _warp* w = getsector(warps, sector);
  return w && w->incoming >= 0 ? w : nullptr;
}

// The most warps a route found for `maxrange` may have: 1 below 2 (direct warps only), else the
// range, but never more than the longest route that counts.
int longest(int maxrange) {
  return maxrange < 2 ? 1 : std::min(maxrange, kLongestRoute);
}

// Per-thread buffers of the searches: sized once for the largest table seen, never cleared, since
// `seen` counts as set only where it holds the current search's stamp.
struct SearchBuffers {
  std::vector<uint32_t> seen;
  std::vector<int16_t> parent;
  std::vector<int16_t> queue;
  std::vector<const _warp*> reached;
  uint32_t stamp = 0;

  void begin(int sectors) {
    const size_t n = static_cast<size_t>(sectors) + 1;
    if (seen.size() < n) {
      seen.assign(n, 0);
      parent.assign(n, 0);
      queue.assign(n, 0);
      reached.assign(n, nullptr);
      stamp = 0;
    }
    if (++stamp == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      stamp = 1;
    }
  }
};

SearchBuffers& buffers() {
  thread_local SearchBuffers b;
  return b;
}

// Whether any explored sector's warp list names `target`.
bool listed(const SectorTable& warps, int target) {
  for (const auto& slot : warps)
    if (slot && canwarp(&*slot, target)) return true;
  return false;
}

}  // namespace

int canwarp(const _warp* sector, int target) {
  if (!sector) return 0;
  for (int i = 0, n = countwarps(*sector); i < n; ++i)
    if (sector->warp[i] == target) return 1;
  return 0;
}

void freeroute(_warplist& top) {
  top.clear();
  top.shrink_to_fit();
}

int findroute(SectorTable& warps, _warplist& route, const _warp* source, int target, int maxrange) {
  route.clear();
  if (!source) return kNoRoute;
  if (source->sector == target) return 0;
  if (canwarp(source, target)) {
    route.push_back(source->sector);
    return 1;
  }
  if (maxrange < 2) return kNoRoute;

  const int from = source->sector;
  const int limit = longest(maxrange);
  SearchBuffers& b = buffers();
  b.begin(sectorcount(warps));
  if (intable(warps, from)) b.seen[static_cast<size_t>(from)] = b.stamp;
  // Every sector is tested for a warp to the target as it is reached, and reached sectors come in
  // route order, so the first one that has such a warp ends the search.
  size_t head = 0, tail = 0, levelend = 1;
  b.reached[tail++] = source;
  for (int level = 0; head < tail && level + 2 <= limit; ++head) {
    if (head == levelend) {
      if (++level + 2 > limit) break;
      levelend = tail;
    }
    const _warp* here = b.reached[head];
    for (int i = 0, n = countwarps(*here); i < n; ++i) {
      const int w = here->warp[static_cast<size_t>(i)];
      if (!intable(warps, w) || b.seen[static_cast<size_t>(w)] == b.stamp) continue;
      b.seen[static_cast<size_t>(w)] = b.stamp;  // passable or not, nothing changes that here
      const _warp* next = passable(warps, w);
      if (!next) continue;
      b.parent[static_cast<size_t>(w)] = here->sector;
      if (canwarp(next, target)) {
        route.resize(static_cast<size_t>(level) + 2);
        int at = w;
        for (int k = level + 1; k >= 0; --k) {
          route[static_cast<size_t>(k)] = static_cast<int16_t>(at);
          if (k > 0) at = b.parent[static_cast<size_t>(at)];
        }
        remavoid(warps, from);
        return level + 2;
      }
      b.reached[tail++] = next;
    }
  }
  // The search proper ends by clearing the source's mark; an unexplored target that no warp list
  // names is refused before it starts. Only a marked source can tell the two apart, so only then
  // is the table scanned for the target.
  if (avoided(warps, from) && (getsector(warps, target) || listed(warps, target)))
    remavoid(warps, from);
  return kNoRoute;
}

std::vector<int16_t> distancesfrom(const SectorTable& warps, const _warp* source, int maxrange) {
  std::vector<int16_t> dist(warps.size(), static_cast<int16_t>(kNoRoute));
  if (!source) return dist;
  const int from = source->sector;
  if (intable(warps, from)) dist[static_cast<size_t>(from - 1)] = 0;
  const int limit = longest(maxrange);
  SearchBuffers& b = buffers();
  b.begin(sectorcount(warps));
  size_t head = 0, tail = 0, levelend = 1;
  b.queue[tail++] = static_cast<int16_t>(from);
  for (int level = 0; head < tail; ++head) {
    if (head == levelend) {
      ++level;
      levelend = tail;
    }
    const _warp* here = head == 0 ? source : getsector(warps, b.queue[head]);
    const bool deeper = level + 1 < limit;
    for (int i = 0, n = countwarps(*here); i < n; ++i) {
      const int w = here->warp[i];
      if (!intable(warps, w) || dist[static_cast<size_t>(w - 1)] != kNoRoute) continue;
      dist[static_cast<size_t>(w - 1)] = static_cast<int16_t>(level + 1);
      if (deeper && passable(warps, w)) b.queue[tail++] = static_cast<int16_t>(w);
    }
  }
  return dist;
}

ReverseWarps reversewarps(const SectorTable& warps) {
  const int sectors = sectorcount(warps);
  ReverseWarps r;
  r.start.assign(static_cast<size_t>(sectors) + 2, 0);
  for (const auto& slot : warps) {
    if (!slot) continue;
    for (int i = 0, n = countwarps(*slot); i < n; ++i)
      if (intable(warps, slot->warp[i])) ++r.start[static_cast<size_t>(slot->warp[i]) + 1];
  }
  for (size_t k = 1; k < r.start.size(); ++k) r.start[k] += r.start[k - 1];
  r.from.resize(static_cast<size_t>(r.start.back()));
  std::vector<int> fill(r.start.begin(), r.start.end() - 1);
  for (const auto& slot : warps) {
    if (!slot) continue;
    for (int i = 0, n = countwarps(*slot); i < n; ++i)
      if (intable(warps, slot->warp[i]))
        r.from[static_cast<size_t>(fill[static_cast<size_t>(slot->warp[i])]++)] = slot->sector;
  }
  return r;
}

std::vector<int16_t> distancesto(const SectorTable& warps, const ReverseWarps& reverse, int target,
                                 int maxrange) {
  std::vector<int16_t> dist(warps.size(), static_cast<int16_t>(kNoRoute));
  if (getsector(warps, target)) dist[static_cast<size_t>(target - 1)] = 0;
  const int limit = longest(maxrange);
  SearchBuffers& b = buffers();
  b.begin(sectorcount(warps));
  size_t tail = 0;
  // A sector at `d` warps from the target; it leads further back only when routes may pass it.
  auto reach = [&](int u, int d) {
    if (dist[static_cast<size_t>(u - 1)] != kNoRoute) return;
    dist[static_cast<size_t>(u - 1)] = static_cast<int16_t>(d);
    if (d < limit && passable(warps, u)) b.queue[tail++] = static_cast<int16_t>(u);
  };
  // The first level: the sectors that list the target (a direct warp counts at any range).
  if (intable(warps, target)) {
    for (int k = reverse.start[static_cast<size_t>(target)];
         k < reverse.start[static_cast<size_t>(target) + 1]; ++k)
      reach(reverse.from[static_cast<size_t>(k)], 1);
  } else {
    for (const auto& slot : warps)
      if (slot && canwarp(&*slot, target)) reach(slot->sector, 1);
  }
  size_t head = 0, levelend = tail;
  for (int level = 1; head < tail; ++head) {
    if (head == levelend) {
      ++level;
      levelend = tail;
    }
    const size_t v = static_cast<size_t>(b.queue[head]);
    for (int k = reverse.start[v]; k < reverse.start[v + 1]; ++k)
      reach(reverse.from[static_cast<size_t>(k)], level + 1);
  }
  return dist;
}

void plotcourse(SectorTable& list) {
  const int from = promptnumber("From: ");
  const int to = promptnumber("To: ");
  outputwindow();
  _warplist route;
  const int dist = findroute(list, route, getsector(list, from), to, kPlotRange);
  if (dist == kNoRoute) {
    cputs("Cannot compute path with current universe database.");
  } else {
    if (dist == 0) cputs("You are already there!");
    cprintf("Distance:  %d\n\r", dist);
    for (int16_t sector : route) {
      cprintf("%d", sector);
      textcolor(2);
      cputs("\xAF");
      textcolor(7);
    }
    freeroute(route);
    cprintf("%d\n\r", to);
  }
  resetavoid(list);
}

}  // namespace warpnav
