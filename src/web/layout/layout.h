// The whole universe's positions for the page: a force layout made once, then kept, with the
// sectors newly linked by warps placed beside their neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// Every sector's position in the layout's own units, and the frame that maps them to [0, 1].
struct Layout {
  std::vector<float> x, y;             // slot k-1 belongs to sector k
  std::vector<uint8_t> linked;         // 1: a warp led out of it or into it when it was placed
  double left = 0, top = 0, side = 1;  // the square that maps to [0, 1] x [0, 1]
  int sectors() const { return static_cast<int>(x.size()); }
};

// How long the force layouts run: the first layout's share of its full schedule (a few seconds
// at 30,000 sectors), and the updates' iterations.
struct LayoutEffort {
  double schedule = 0.15;
  int updateiterations = 30;
};

// The first layout of `universe`: every sector placed by a force layout made for large graphs
// (DrL), which spreads them evenly, in units of the mean warp's length; the frame fitted around
// the linked sectors. The same universe gives the same layout.
Layout layoutuniverse(const Universe& universe, const LayoutEffort& effort = {});
// `before` carried to `universe` (of the same size): every sector linked before stays exactly
// where it was; a sector linked now and not before is placed at the mean of its placed
// neighbours and moved a little by the force layout, the others held, inside the frame.
Layout updatelayout(const Layout& before, const Universe& universe,
                    const LayoutEffort& effort = {});
// The sector's position in [0, 1] (the frame's square; a sector outside it is held at its edge).
float layoutx(const Layout& layout, int sector);
float layouty(const Layout& layout, int sector);

}  // namespace warpnav
