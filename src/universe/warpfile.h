// The warp file reader: one line per sector, its warps or "unexplored", into the sector table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "universe/load.h"
#include "universe/text.h"
#include "universe/universe.h"

namespace warpnav {

// Reads the warp file `universe` into `list` (sized to the universe first), up to the line of
// the last sector and no further. Fails with status 1 when the file cannot be opened or read or
// is a device, 255 when it is out of order, corrupt or ends too early. With `skipped`, every line
// skipped or read only in part (short lines, extra or unreadable words, more than 7 warps) is
// added there with what the reader made of it.
// With `stamp`, the file's stamp as it was opened is put there.
LoadResult readwarps(const std::string& universe, SectorTable& list, int sectors = kSectors,
                     std::vector<SkippedLine>* skipped = nullptr, FileStamp* stamp = nullptr);
// The reader's core over the file's line pieces; `filename` only names the file in messages.
LoadResult parsewarps(PieceReader& lines, SectorTable& list, int sectors,
                      const std::string& filename, std::vector<SkippedLine>* skipped = nullptr);
// The same over the file's bytes.
LoadResult parsewarps(std::string_view raw, SectorTable& list, int sectors,
                      const std::string& filename, std::vector<SkippedLine>* skipped = nullptr);
// The reader's core without a size: reads the file's sector lines as countsectorlines counts
// them, and `sectors` gets their number, in one pass. True when that read is the whole answer:
// `list` then holds what parsewarps gives at that size. False where parsewarps at the size
// countsectorlines gives has more to say (no sector line, more than the largest universe, a
// warp outside it, a read error): `list` is then to be read again that way.
bool parsewarpssized(PieceReader& lines, SectorTable& list, int& sectors);
// Sets every explored sector's incoming count and sorts every warp list ascending.
void setupwarpsin(SectorTable& w);
// The comparison of two sector numbers that orders the lists, ascending (qsort's form).
int fcmp(const void* a, const void* b);

}  // namespace warpnav
