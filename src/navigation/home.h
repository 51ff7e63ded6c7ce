// Possible home sectors: one warp in, warps out only into explored sectors, Terra in reach.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// One possible home sector and every figure its line shows: its incoming and outgoing warp counts,
// the distances to Terra and to each reference sector (kNoRoute: none within the range, or no such
// reference), and the class of its port (0: no port).
struct HomeSector {
  int16_t sector = 0;
  int incoming = 0;
  int warps = 0;
  int terra = kNoRoute;
  int zero2 = kNoRoute;  // to the first "class 0" sector
  int zero3 = kNoRoute;  // to the second "class 0" sector
  int starport = kNoRoute;
  int portclass = 0;
  bool operator==(const HomeSector&) const = default;
};

// The answer of command 6: the reference sectors found in the notes (0 for none) and the
// candidates that reach Terra, in ascending sector order.
struct Homes {
  int zero2 = 0;
  int zero3 = 0;
  int starport = 0;  // from a "Stargate" note, or else a "Starport" one
  std::vector<HomeSector> sectors;
  bool operator==(const Homes&) const = default;
};

// The home sectors within `mdist` warps (the range of every search). The first candidate's
// searches meet the marks as they stand; no mark is left behind.
Homes findhomes(SectorTable& warp, const _port* port, const NoteList& note, int mdist);

// Command 6: asks for the largest distance and lists the candidates with their distances to
// Terra and to the reference sectors named in the notes ("class 0" twice, "Stargate" or else
// "Starport"), and the class of their port.
void findbase(SectorTable& warp, const _port* port, const NoteList& note);

}  // namespace warpnav
