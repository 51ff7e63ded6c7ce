// The sector report (command 1 and the end of command 5): port, warps out and in, notes.
#pragma once

#include "universe/universe.h"

namespace warpnav {

// Clears the output window and reports sector `choice`; a number outside 1 to the table's size
// gets "Illegal sector number." only. `world` is the port tree's root (may be null).
void display(int choice, const _port* world, const SectorTable& warps, const NoteList& notes);
// Writes "%7d" for every explored sector whose warp list names `sector`, once per naming, in
// ascending order of the source.
void warpind(const SectorTable& list, int sector);
// Writes every note of sector `n` at the console's cursor, after a line break, newest first.
void shownote(int n, const NoteList& notes);

}  // namespace warpnav
