// Trade routes: adjacent ports joined both ways that trade goods in both directions (command 4).
#pragma once

#include "universe/universe.h"

namespace warpnav {

// 1 when port `one` buys the good (quantity below 0) and port `two` sells it (above 0), else 0:
// fuel ore, organics and equipment. A quantity of 0 neither buys nor sells.
int fmatch(const _port& one, const _port& two);
int omatch(const _port& one, const _port& two);
int ematch(const _port& one, const _port& two);

// Command 4: asks for the limits and an optional starting sector, then lists the pairs, with the
// distance from the starting sector to each pair's higher sector when one was given.
void traderoute(SectorTable& path, const _port* ports);

}  // namespace warpnav
