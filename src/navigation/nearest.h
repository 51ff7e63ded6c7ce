// The nearest features around a sector: pockets, ports or unexplored sectors within a depth.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// Feature types of the search.
inline constexpr int kPocket = 1;
inline constexpr int kPort = 2;
inline constexpr int kUnexplored = 3;

// One feature found: its sector, its distance (the fewest warps from the start), and for ports
// its class.
struct NearSector {
  int16_t sector = 0;
  int16_t distance = 0;
  int portclass = 0;  // 0 for pockets and unexplored sectors
  bool operator==(const NearSector&) const = default;
};

// The answer of command 9 from an explored sector: whether the start is itself a feature of the
// type (a pocket, or a sector with a port: the header line), and the features, nearest first.
struct Nearest {
  bool here = false;
  std::vector<NearSector> sectors;
};

// The features of `type` within `maxdist` warps of the explored sector `start`, each at its
// fewest warps from the start, nearest first and then by sector number. The search goes on only
// from explored sectors, so ports and pockets are explored sectors and unexplored sectors are the
// warp targets of explored ones; the start itself is never listed. Reads and sets no avoid mark.
Nearest findnearest(const SectorTable& area, const _port* ports, const _warp& start, int maxdist,
                    int type);

// Command 9: asks for the starting sector and the depth, lists the features of `type` found,
// nearest first, pausing after every 13 lines. Called with the whole screen as the console window.
void nearestfeature(SectorTable& area, const _port* ports, int type);

}  // namespace warpnav
