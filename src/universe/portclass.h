// Port classes: the pattern of goods bought and sold, 1 to 8, also used as a colour number.
#pragma once

#include "universe/universe.h"

namespace warpnav {

// The class of a port from its three quantities: a good counts as sold when above 0.
int portclass(const _port& port);
// The class of a buy/sell code (4 fuel ore, 2 organics, 1 equipment for each good sold).
int classofcode(int code);

}  // namespace warpnav
