// The warp file reader: one line per sector, its warps or "unexplored", into the sector table.
#pragma once

#include <string>
#include <string_view>

#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

// Reads the warp file `universe` into `list` (sized to the universe first). Fails with status 1
// when the file cannot be opened, 255 when it is out of order, corrupt or ends too early.
LoadResult readwarps(const std::string& universe, SectorTable& list, int sectors = kSectors);
// The reader's core over the file's bytes; `filename` only names the file in messages.
LoadResult parsewarps(std::string_view raw, SectorTable& list, int sectors,
                      const std::string& filename);
// Sets every explored sector's incoming count and sorts every warp list ascending.
void setupwarpsin(SectorTable& w);
// qsort comparison of two sector numbers, ascending.
int fcmp(const void* a, const void* b);

}  // namespace warpnav
