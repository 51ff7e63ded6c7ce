// Command 10: groups of neighbouring ports that buy equipment ("ports to rob").
#pragma once

#include <cstdint>
#include <vector>

#include "ui/pager.h"
#include "universe/sectorlist.h"
#include "universe/universe.h"

namespace warpnav {

// The test a sector must pass to belong to a group: non-zero for a pass.
using SectorTest = int (*)(int sector, const _port* port);

// One group: the sector it was grown from, then its members in the order first reached.
using PortGroup = std::vector<int16_t>;

// Every group grown from a sector that passes `test`, in the listing's order. Leaves the groups'
// avoid marks set, as the listing does.
std::vector<PortGroup> findportgroups(SectorTable& warp, const _port* port, SectorTest test);

// Lists under a heading every group grown from a sector that passes `test`, one line each, with
// the pause after every 13th group. Leaves the groups' avoid marks set (the command loop clears).
void find_clusters(SectorTable& warp, const _port* port, SectorTest test);
// Grows the group in the sector set `list` from sector `c` + 1, depth-first, marking each sector
// that has a neighbour to go on to. An unexplored or out-of-range sector adds nothing.
void fillout(SectorTable& warp, const _port* port, SectorTest test, SectorList& list, int c);
// Prints "(start member ...)" for `group`; `n` counts the groups printed since the last pause and
// pauses after each page of them. False when the user ended the listing at that pause.
bool display_cluster(const PortGroup& group, Pager& n);
// 1 when `sector` has a port that buys equipment, else 0.
int porttest(int sector, const _port* port);

}  // namespace warpnav
