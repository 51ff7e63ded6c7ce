// The sector report (command 1 and the end of command 5): port, warps out and in, notes.
#pragma once

#include <vector>

#include "universe/universe.h"

namespace warpnav {

// What the sector report shows of one sector (records point into the universe it came from).
struct SectorReport {
  int sector = 0;
  const _port* port = nullptr;      // null: no port
  const _warp* record = nullptr;    // null: unexplored
  std::vector<int> incoming;        // the sectors whose lists name it, once per naming, ascending
  std::vector<const _note*> notes;  // its notes, newest first
};
// The report on sector `choice` (1 to the table's size).
SectorReport sectorreport(int choice, const _port* world, const SectorTable& warps,
                          const NoteList& notes);
// The sectors whose warp lists name `sector`, once per naming, in ascending order of the source.
std::vector<int> warpsinto(const SectorTable& list, int sector);

// Clears the output window and reports sector `choice`; a number outside 1 to the table's size
// gets "Illegal sector number." only. `world` is the port tree's root (may be null).
void display(int choice, const _port* world, const SectorTable& warps, const NoteList& notes);
// Writes "%7d" for every explored sector whose warp list names `sector`, once per naming, in
// ascending order of the source.
void warpind(const SectorTable& list, int sector);
// Writes every note of sector `n` at the console's cursor, after a line break, newest first.
void shownote(int n, const NoteList& notes);

}  // namespace warpnav
