// The depth-first walk over warp lists that several searches make, on a stack of its own: the
// order of a call per sector, without a call stack as deep as the walk (30,000 sectors a chain).
#pragma once

#include <cstddef>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// From `start` at depth `depth`: `step(sector, slot, depth)` is called for every warp slot of
// every sector on the walk's path, in slot order, the path's last sector first. It returns the
// record to walk into next, one deeper, or null to go on with the next slot.
template <typename Step>
void walkwarps(const _warp& start, int depth, Step&& step) {
  struct Frame {
    const _warp* sector;
    int depth;
    int slot;  // the slot it examines next
  };
  std::vector<Frame> path{{&start, depth, 0}};
  while (!path.empty()) {
    Frame& f = path.back();
    if (f.slot >= kMaxWarps || f.sector->warp[static_cast<size_t>(f.slot)] == 0) {
      path.pop_back();
      continue;
    }
    const Frame here{f.sector, f.depth, f.slot++};  // a copy: the push below may move `f`
    if (const _warp* next = step(*here.sector, here.slot, here.depth))
      path.push_back({next, here.depth + 1, 0});
  }
}

}  // namespace warpnav
