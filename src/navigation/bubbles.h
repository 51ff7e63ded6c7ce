// Bubbles: groups of sectors that the rest of the universe reaches only through one gate sector,
// found from the two-way warps in one depth-first pass.
#pragma once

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

// The outermost bubbles of `smallest` to `largest` sectors (the gate not counted) of the largest
// part of the universe that two-way warps join: the most sectors first, then the lower gate, then
// the lower first sector. Every list is sorted; warps named twice count once, and self-warps and
// warps beyond the table are ignored. Linear in the sectors and warps.
std::vector<Bubble> findbubbles(const SectorTable& warps, const _port* ports, int smallest,
                                int largest);

// The bubble's sectors nearest the gate first: by depth, then by number; {sector, depth}.
std::vector<std::pair<int, int>> bydepth(const Bubble& bubble);

}  // namespace warpnav
