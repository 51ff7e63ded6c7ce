// Commands 2 and 3: the pockets with their depths and port classes, and the one-way warps.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// The steps one corridor walk has taken, kept between walks so that a listing allocates once.
struct CorridorMarks {
  std::vector<uint32_t> walk;  // per sector: the walk that last stepped out of it
  std::vector<uint8_t> taken;  // per sector: which of its two warps that walk left by
  uint32_t current = 0;
};

// 1 plus the corridor sectors (exactly two warps out) met walking away from the explored sector
// `pocket` along its first warp, never straight back. A walk that would repeat a step it has
// taken (a ring) stops there, so it takes at most two steps per corridor sector. 0 when `pocket`
// is not explored.
int pocketdepth(const SectorTable& warps, int pocket, CorridorMarks& marks);
// Lists every pocket (one warp out at most, exactly one in) as depth, class or "-", sector;
// pauses after every 130 entries. Beyond 1000 sectors the entries take 10-column cells and the
// pause comes after every 13 rows.
void display_pockets(const SectorTable& warps, const _port* ports);
// Lists every recorded warp whose explored target does not lead back; pauses after every 52.
void onewayd(const SectorTable& list);

}  // namespace warpnav
