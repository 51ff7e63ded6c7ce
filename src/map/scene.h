// The map of command 8 as a scene for the text map: the laid-out sectors in their grid cells, the
// warps between them, the title and the keys.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/textmap/scene.h"
#include "universe/universe.h"

namespace warpnav {

// The keys the map answers, as its last row names them.
inline constexpr const char* kMapKeys = "P save picture  arrows move  ? legend  other keys: back";

// The colour a port of class `cls` (1-8) takes on the text map: its class colour, or the bright
// form of one too dark to read on black.
int mapclasscolour(int cls);

// The scene of the map now laid out (grid and onscreen) around `start` at distance `dist`:
// every placed sector in grid order (its port's class colour, plain, dim when unexplored; the
// start the focus) with the count of its warps to sectors off the map; every warp between two
// placed sectors once (both ways, one way from its source, or into an unexplored sector), in a
// colour no class takes; the title "Sector S and the N sectors within D warps", the sectors
// `unplaced` listed after it; the legend of the marks and classes.
TextScene mapscene(const SectorTable& warps, const _port* ports, int start, int dist,
                   const std::vector<int16_t>& unplaced);

}  // namespace warpnav
