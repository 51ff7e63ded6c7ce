// Commands 2 and 3: the pockets with their depths and port classes, and the one-way warps.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// What the corridor walks of one listing have learnt about one table: for every step (a corridor
// sector and the slot it is left by), how many steps a walk takes from it on. Reuse it only with
// the table it was filled from, while that table's warp lists stay as they are.
struct CorridorMarks {
  std::vector<int32_t> steps;  // 2 per sector: 0 unknown, > 0 known, < 0 on the walk under way
  std::vector<uint32_t> path;  // the steps of the walk under way, not yet known
};

// 1 plus the corridor sectors (exactly two warps out) met walking away from the explored sector
// `pocket` along its first warp, never straight back. A walk that would repeat a step it has
// taken (a ring) stops there, so it takes at most two steps per corridor sector. 0 when `pocket`
// is not explored. Each step is walked once per `marks`: the pockets of a whole table cost as
// much as its corridor sectors together.
int pocketdepth(const SectorTable& warps, int pocket, CorridorMarks& marks);
// One pocket of the listing: its sector, depth and port class (0: no port).
struct Pocket {
  int sector = 0;
  int depth = 0;
  int portclass = 0;
};
// Every pocket (an explored sector with one warp out at most and exactly one in), in ascending
// sector order, with its depth and class.
std::vector<Pocket> pockets(const SectorTable& warps, const _port* ports);
// Every recorded warp whose explored target does not lead back, as (from, to) in table order.
std::vector<std::pair<int, int>> onewaywarps(const SectorTable& list);
// Lists every pocket (one warp out at most, exactly one in) as depth, class or "-", sector;
// pauses after every 130 entries. Beyond 1000 sectors the entries take 10-column cells and the
// pause comes after every 13 rows.
void display_pockets(const SectorTable& warps, const _port* ports);
// Lists every recorded warp whose explored target does not lead back; pauses after every 52.
void onewayd(const SectorTable& list);

}  // namespace warpnav
