// Bubbles: groups of sectors that the rest of the universe reaches only through one gate sector,
// found from the two-way warps in one depth-first pass.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// A warp from one sector to another: {from, to}.
using WarpPair = std::pair<int, int>;

// One listed bubble: the sectors behind `gate`, and the warps that cross its border.
struct Bubble {
  int gate = 0;
  std::vector<int> sectors;            // ascending
  std::vector<int> depths;             // depths[i]: the fewest warps from the gate to sectors[i]
  int deepest = 0;                     // the greatest depth; a tie goes to the lowest sector
  int depth = 0;                       // the depth of `deepest`
  std::vector<int> ports;              // sectors of the bubble with a port, ascending
  std::vector<WarpPair> backdoors;     // {x, y}: x outside the bubble and its gate, y inside
  std::vector<WarpPair> oneway_exits;  // {y, x}: y inside, x explored, outside, not the gate
  std::vector<WarpPair> unexplored_exits;  // {y, x}: y inside, x unexplored
  int size() const { return static_cast<int>(sectors.size()); }
  // A backdoor lets the rest of the universe in past the gate.
  bool gapped() const { return !backdoors.empty(); }
  bool operator==(const Bubble&) const = default;
};

// The sizes asked for when nothing is typed: 2, and 100 or the universe's size when smaller.
inline constexpr int kSmallestBubble = 2;
inline constexpr int kLargestBubble = 100;

// The sizes from the replies as command 13 reads them: 0 means the default, and a smallest below
// 1 is 1. A largest below the smallest or above `sectors` stays as it is, for the caller to say.
struct BubbleSizes {
  int smallest, largest;
};
BubbleSizes bubblesizes(int smallest, int largest, int sectors);

// The listed bubbles in shared arrays, for callers that only read them: bubble i's sectors run
// from entries[i].sectors to entries[i + 1].sectors in `sectors` (and `depths`), and so on for
// each list; the last entry only closes the runs. What each run holds is as in Bubble.
struct BubbleListing {
  struct Entry {
    int gate = 0, deepest = 0, depth = 0;
    uint32_t sectors = 0, ports = 0, backdoors = 0, oneway_exits = 0, unexplored_exits = 0;
  };
  std::vector<Entry> entries;
  std::vector<int> sectors, depths, ports;
  std::vector<WarpPair> backdoors, oneway_exits, unexplored_exits;

  size_t size() const { return entries.empty() ? 0 : entries.size() - 1; }
  std::span<const int> sectorsof(size_t i) const { return run(sectors, &Entry::sectors, i); }
  std::span<const int> depthsof(size_t i) const { return run(depths, &Entry::sectors, i); }
  std::span<const int> portsof(size_t i) const { return run(ports, &Entry::ports, i); }
  std::span<const WarpPair> backdoorsof(size_t i) const {
    return run(backdoors, &Entry::backdoors, i);
  }
  std::span<const WarpPair> onewayexitsof(size_t i) const {
    return run(oneway_exits, &Entry::oneway_exits, i);
  }
  std::span<const WarpPair> unexploredexitsof(size_t i) const {
    return run(unexplored_exits, &Entry::unexplored_exits, i);
  }

 private:
  template <typename T>
  std::span<const T> run(const std::vector<T>& all, uint32_t Entry::*start, size_t i) const {
    const uint32_t from = entries[i].*start;
    return std::span<const T>(all).subspan(from, entries[i + 1].*start - from);
  }
};

// The outermost bubbles of `smallest` to `largest` sectors (the gate not counted) of the largest
// part of the universe that two-way warps join: the most sectors first, then the lower gate, then
// the lower first sector. Every list is sorted; warps named twice count once, and self-warps and
// warps beyond the table are ignored. Linear in the sectors and warps.
BubbleListing listbubbles(const SectorTable& warps, const _port* ports, int smallest, int largest);
// The same, one record a bubble.
std::vector<Bubble> findbubbles(const SectorTable& warps, const _port* ports, int smallest,
                                int largest);

// The bubble's sectors nearest the gate first: by depth, then by number; {sector, depth}.
std::vector<std::pair<int, int>> bydepth(const Bubble& bubble);

}  // namespace warpnav
