// The nearest features around a sector: pockets, ports or unexplored sectors within a depth.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/sectorlist.h"
#include "universe/universe.h"

namespace warpnav {

// Feature types of the search.
inline constexpr int kPocket = 1;
inline constexpr int kPort = 2;
inline constexpr int kUnexplored = 3;

// One feature found: its sector, its distance as the search reported it, and for ports its class.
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

// The features of `type` within `maxdist` warps of the explored sector `start`. Clears every mark
// before and after the search.
Nearest findnearest(SectorTable& area, const _port* ports, const _warp& start, int maxdist,
                    int type);

// Command 9: asks for the starting sector and the depth, lists the features of `type` found,
// nearest first, pausing after every 13 lines. Called with the whole screen as the console window.
void nearestfeature(SectorTable& area, const _port* ports, int type);
// The search from the explored `sector` at depth `dist`, down to `maxdist`: adds every feature of
// `type` it meets to the sector set `l`, marking each sector it goes on from. Leaves marks set.
void recurseout(SectorTable& list, const _port* port, const _warp& sector, int dist, int maxdist,
                int type, SectorList& l);
// Adds entry `w` of the warp list of `sector` (found at depth `d`) to `l` when it is a feature of
// `type`. For types 1 and 2 the entry must be explored, for type 3 unexplored.
void dealwithit(int type, const SectorTable& list, const _port* ports, const _warp& sector, int d,
                int w, SectorList& l);

}  // namespace warpnav
