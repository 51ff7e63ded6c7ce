// The statistics screen (command 99): game name, date of the warp file, explored sectors, ports.
#pragma once

#include <string>

#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

// Writes the statistics into the output window, in the colour already set: the game name (no
// directory) in upper case and the date of the game's warp file.
void stats(const _port* ports, const SectorTable& warps, const GameFiles& files);
// The number of explored sectors (slots holding a record).
int nwarps(const SectorTable& warps);
// Adds to `c` the number of records in the tree below and including `ports` (none adds 0).
void nports(const _port* ports, int& c);

}  // namespace warpnav
