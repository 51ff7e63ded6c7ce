// Command 8: the map of a sector's neighbourhood drawn as a picture, stars, warps and symbols.
#pragma once

#include <cstdint>

#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

// Half the width and half the height of a grid cell in pixels (18 and 19 in 640 x 480).
extern int16_t xlen, ylen;

// Command 8: asks for the sector; for one not in the universe (or 0, or no number) or an
// unexplored one it says why there is no map and pauses, otherwise the map of it. `files` names
// the PNG the map can be saved as.
void domap(SectorTable& list, const _port* ports, const GameFiles& files);
// The map of explored sector `start`: asks the distance, draws the picture and its scene for the
// text map, waits for a key (P saves the picture as the PNG `files.mappicture(start, distance)`
// and waits again), then back to the text screen.
void view(SectorTable& warps, const _port* ports, int start, const GameFiles& files);
// Asks the distance into `dist`, sets the grid's size (17 and 12), starts graphics, then sets
// the half-cell sizes from the picture's size.
void GetDimensions(int16_t& x, int16_t& xl, int16_t& y, int16_t& yl, int16_t& dist);
// Starts graphics, draws the 749 stars and sets the text style of the numbers; on failure it
// reports "Graphics error: " and the reason, and draws nothing.
void initgraphics();
// The centre of cell (i across, j down): every second line of cells is shifted half a cell right.
int16_t xpixel(int i, int j);
int16_t ypixel(int i, int j);
// The warp line from cell (i1, j1) to cell (i2, j2): thin and solid when `twoway`, else the
// one-way style (thick dashed, black core, a thin patterned line along it).
void connectvertices(int i1, int i2, int j1, int j2, int twoway);
// The symbol of sector `s` in cell (x, y): its port class's colour round light grey, or dark
// grey round black without a port; a rectangle when `deadend` is non-zero, else an ellipse;
// the number in white on it.
void circlesector(int x, int y, int s, const _port* port, int deadend);
// Every warp between two sectors on the map, then every sector's symbol over them.
void drawgrid(const SectorTable& warps, const _port* ports);

}  // namespace warpnav
