// The map's layout: the sectors within a distance of the start, each in a cell of a 17 x 12 grid
// as close as it can get to the cell of the sector it was reached from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "universe/sectorlist.h"
#include "universe/universe.h"

namespace warpnav {

// The grid's size: `row` counts across (1 to 17), `col` down (1 to 12).
inline constexpr int kGridRows = 17, kGridCols = 12;

// One cell: the sector in it, 0 when free.
struct _vertex {
  int16_t sectornum = 0;
};
// The cells, addressed grid[row][col] from 1 (index 0 is not used).
using Grid = std::array<std::array<_vertex, kGridCols + 1>, kGridRows + 1>;

// Where a sector is: its cell, meaningful only while `visible` is 1.
struct _pair {
  uint8_t visible = 0;
  int16_t row = 0, col = 0;
};

// The grid of the current map and the placement table, one entry per sector number from 0.
// Change them only through the functions below, which keep them in step.
extern Grid grid;
extern std::vector<_pair> onscreen;
// The cell of the last placement attempt, kept from one findhome to the next.
extern int16_t baserow, basecol;
// The grid's size as the map uses it (always 17 and 12; the view sets them for every map).
extern int16_t xdim, ydim;

// Makes every cell free.
void initscreen();
// No sector has a cell; the table covers sector numbers 0 to max(1000, sectors). Cells that
// sectors had are left in the entries, as they were.
void initsectortoscreen(int sectors = kSectors);
// Puts sector `num` in cell (irow, jcol), unless it has a cell already or the cell is taken.
void tag(int num, int irow, int jcol);
// Moves the cell one step in direction `d` (0 up, 1 down, 2 left, 3 right, 4 up-left,
// 5 down-right, 6 up-right, 7 down-left; |d| modulo 8); a number that would leave the grid stays.
void godirection(int d, int16_t& row, int16_t& col);
// Leaves in (freerow, freecol) a free cell near the cell of `home`, which must have one: the
// first free of its 1-, 2- and 3-step neighbours, else of up to 100 random cells; when none is
// free, the last random cell, which is taken.
void seek(int16_t& freerow, int16_t& freecol, int home);
// Places `n` near its parent `home`; the first placement of a map puts `n` at (8, 6). Reports
// "FIND:  Seek failed!" when no free cell is found. An `n` whose parent has no cell on this map
// is not placed from that parent.
void findhome(int home, int n);
// Adds (sector, target, dist) to `l` for every target not marked, depth first up to `maxdist`
// warps, setting the avoid mark of each sector that is gone on from (the marks stay).
void placesectors(SectorTable& warps, const _warp& sector, int dist, int maxdist, SectorList& l);

// The whole layout of the map around `start`: clears the grid and the table, places the start,
// walks to `maxdist` and places every target of the walk's list in order. Returns the sectors
// left off with "Seek failed", each once, in the order of their first failure.
std::vector<int16_t> layout(SectorTable& warps, const _warp& start, int maxdist);

}  // namespace warpnav
