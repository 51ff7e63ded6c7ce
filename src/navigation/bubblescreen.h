// Command 13: the bubble listing and the bubbles of one gate, on the output window.
#pragma once

#include "navigation/bubbles.h"
#include "universe/universe.h"

namespace warpnav {

// The colour of a bubble's row: 12 gapped, 14 with unexplored exits, 10 solid.
int bubblecolour(const Bubble& bubble);

// Command 13: asks for the smallest and largest size, lists the bubbles (a page of the output
// window at a time), then asks for a gate and shows its bubbles, and asks again until Enter or 0.
// Called with the whole screen as the console window.
void showbubbles(const SectorTable& warps, const _port* ports);

}  // namespace warpnav
