// The route finder as a breadth-first search, the distance tables built the same way, command 7.
//
// Sectors are reached level by level from the source. Those of one level are taken in the order
// they were first reached, and each is reached first from the earliest sector of the level before
// through its earliest warp, so sectors come in the order of their routes: the first one reached
// that lists the target ends the route with the lowest first hop, then the lowest second hop, and
// so on, the route a depth-first search over every simple path, lowest neighbour first, keeps.
#include "navigation/route.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "navigation/trip.h"
#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

constexpr int kPlotRange = 20;
// How far ahead in the queue the search asks for a sector's record.
constexpr size_t kAhead = 8;
// How many new sectors the search lets wait before it tests them.
constexpr size_t kBurst = 64;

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

// Every value a sector number can take, as 16 bits: the search marks warps that lead outside the
// table as reached too, and drops them where it looks their sectors up.
constexpr size_t kNumbers = 65536;

// Per-thread buffers of the searches, never cleared: `seen` counts as set only where it holds the
// current search's stamp.
struct SearchBuffers {
  std::vector<uint8_t> seen = std::vector<uint8_t>(kNumbers, 0);       // per sector number
  std::vector<int16_t> queue = std::vector<int16_t>(kNumbers + 1, 0);  // sectors in order reached
  std::vector<size_t> levels;  // where each level of the search starts in `queue`
  uint8_t stamp = 0;

  void begin() {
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

// Whether the list of `sector` names `target` before its first 0, with no branch per slot: the
// seven slots and the incoming count that follows them are compared in one go.
bool names(const _warp& sector, int target) {
  const auto t = static_cast<int16_t>(target);
  if (t != target) return false;
#if defined(__SSE2__)
  static_assert(offsetof(_warp, incoming) == offsetof(_warp, warp) + 2 * kMaxWarps);
  __m128i v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&sector) + offsetof(_warp, warp), 16);
  // Two mask bits per slot; the incoming count's two count as the 0 that ends every list.
  const auto zero =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_setzero_si128())));
  const auto hit = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_set1_epi16(t))));
  const unsigned end = zero | 0xC000u;
  return (hit & ((end & (0u - end)) - 1)) != 0;
#else
  for (int i = 0; i < kMaxWarps && sector.warp[static_cast<size_t>(i)] != 0; ++i)
    if (sector.warp[static_cast<size_t>(i)] == t) return true;
  return false;
#endif
}

// Whether any explored sector's warp list names `target`.
bool listed(const SectorTable& warps, int target) {
  for (const auto& slot : warps)
    if (slot && names(*slot, target)) return true;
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

  // An unexplored target that no list names is refused before any search, every mark left as it
  // is: one pass over the table, where the search would go through everything it can reach.
  if (!getsector(warps, target) && !listed(warps, target)) return kNoRoute;

  const int from = source->sector;
  const int limit = longest(maxrange);
  const auto size = static_cast<unsigned>(sectorcount(warps));
  SearchBuffers& b = buffers();
  b.begin();
  uint8_t* const seen = b.seen.data();
  int16_t* const queue = b.queue.data();
  const uint8_t stamp = b.stamp;
  const std::optional<_warp>* const table = warps.data();
  std::vector<size_t>& levels = b.levels;

  seen[static_cast<uint16_t>(from)] = stamp;
  queue[0] = static_cast<int16_t>(from);
  levels.assign({0, 1});
  // The route that ends with the warp from queue entry `last`, of level `level`: each sector's
  // predecessor is the first sector of the level before that lists it, the one that reached it.
  auto finish = [&](size_t last, size_t level) {
    route.resize(level + 1);
    route[level] = queue[last];
    for (size_t k = level - 1; k > 0; --k) {
      size_t p = levels[k];
      while (!names(*table[queue[p] - 1], route[k + 1])) ++p;
      route[k] = queue[p];
    }
    route[0] = static_cast<int16_t>(from);
    remavoid(warps, from);
    return static_cast<int>(level) + 1;
  };

  // Level by level. Expanding a sector writes each of its warps to the queue and moves the tail
  // on only past a new sector. Close behind, the new sectors are tested in the order reached, so
  // the first that lists the target ends the route; the level keeps only those a route may pass
  // through (explored, not marked), which the next round expands.
  for (size_t level = 0;
       level + 2 <= static_cast<size_t>(limit) && levels[level] < levels[level + 1]; ++level) {
    const size_t levelend = levels[level + 1];
    size_t tail = levelend, at = levelend, kept = levelend;
    // Tests entry `at`: true when its sector lists the target.
    auto test = [&] {
      // Records are read in queue order, far apart in the table: ask for one a few ahead.
      if (at + kAhead < tail)
        if (const auto ahead = static_cast<unsigned>(queue[at + kAhead] - 1); ahead < size)
          __builtin_prefetch(&table[ahead]);
      const auto s = static_cast<unsigned>(queue[at] - 1);
      if (s >= size || !table[s] || table[s]->incoming < 0) return false;  // no way on
      if (names(*table[s], target)) return true;
      queue[kept++] = queue[at];
      return false;
    };
    for (size_t head = levels[level]; head < levelend; ++head) {
      if (head + kAhead < levelend) __builtin_prefetch(&table[queue[head + kAhead] - 1]);
      const int16_t* warp = head == 0 ? source->warp.data() : table[queue[head] - 1]->warp.data();
      for (int i = 0; i < kMaxWarps && warp[i] != 0; ++i) {
        const auto w = static_cast<uint16_t>(warp[i]);
        queue[tail] = warp[i];
        tail += seen[w] != stamp;
        seen[w] = stamp;
      }
      // Tested in bursts, once their records have had time to arrive.
      if (at + kBurst <= tail)
        for (; at + kAhead < tail; ++at)
          if (test()) return finish(at, level + 1);
    }
    for (; at < tail; ++at)
      if (test()) return finish(at, level + 1);
    levels.push_back(kept);
  }
  remavoid(warps, from);  // as the search that finds no route does
  return kNoRoute;
}

std::vector<int16_t> distancesfrom(const SectorTable& warps, const _warp* source, int maxrange) {
  std::vector<int16_t> dist(warps.size(), static_cast<int16_t>(kNoRoute));
  if (!source) return dist;
  const int from = source->sector;
  if (intable(warps, from)) dist[static_cast<size_t>(from - 1)] = 0;
  const int limit = longest(maxrange);
  SearchBuffers& b = buffers();
  b.begin();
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

std::vector<int16_t> distancesto(const SectorTable& warps, const ReverseWarps& reverse, int target,
                                 int maxrange) {
  std::vector<int16_t> dist(warps.size(), static_cast<int16_t>(kNoRoute));
  if (getsector(warps, target)) dist[static_cast<size_t>(target - 1)] = 0;
  const int limit = longest(maxrange);
  SearchBuffers& b = buffers();
  b.begin();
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
      if (slot && names(*slot, target)) reach(slot->sector, 1);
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

Course course(SectorTable& list, int from, int to) {
  Course c;
  _warplist route;
  c.distance = findroute(list, route, getsector(list, from), to, kPlotRange);
  if (c.distance != kNoRoute) {
    c.path.assign(route.begin(), route.end());
    c.path.push_back(to);
  }
  resetavoid(list);
  return c;
}

void plotcourse(SectorTable& list) {
  const int from = promptnumber("From: ");
  const int to = promptnumber("To: ");
  outputwindow();
  const Course c = course(list, from, to);
  if (c.distance == kNoRoute) {
    cputs("Cannot compute path with current universe database.\n\r");
    // Why, in command 14's words where its checks meet the same case.
    if (auto p = checkfrom(list, from))
      cputs(p->message);
    else if (auto q = checkto(sectorcount(list), to))
      cputs(q->message);
    else
      cputs("No course of 20 warps or fewer leads there; command 14 has no such limit.");
    return;
  }
  if (c.distance == 0) cputs("You are already there!\n\r");
  cprintf("Distance:  %d\n\r", c.distance);
  for (size_t i = 0; i + 1 < c.path.size(); ++i) {
    cprintf("%d", c.path[i]);
    textcolor(2);
    cputs("\xAF");
    textcolor(7);
  }
  cprintf("%d\n\r", to);
}

}  // namespace warpnav
