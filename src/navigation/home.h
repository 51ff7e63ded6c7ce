// Possible home sectors: one warp in, warps out only into explored sectors, Terra in reach.
#pragma once

#include "universe/universe.h"

namespace warpnav {

// Command 6: asks for the largest distance and lists the candidates with their distances to
// Terra and to the reference sectors named in the notes ("class 0" twice, "Stargate" or else
// "Starport"), and the class of their port.
void findbase(SectorTable& warp, const _port* port, const NoteList& note);

}  // namespace warpnav
