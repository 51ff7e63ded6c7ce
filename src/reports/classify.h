// Command 5's first half: the class asked for, as a number or a B/S pattern, and its ports.
#pragma once

#include <string_view>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// The class a reply names: its leading number when that is not 0 (no range check), otherwise
// the B/S pattern from the reply's first B or S on (S sells; anything else or nothing buys).
int classofreply(std::string_view reply);
// The sectors 1 to `sectors`, ascending, whose port in the tree below `world` has class `wanted`.
std::vector<int> portsofclass(const _port* world, int sectors, int wanted);
// Asks "Port class to find:  " (whole screen selected) and lists, in the output window, the
// sectors 1 to `sectors` whose port in the tree below `world` has that class. A listing longer
// than the window pages by 13 rows; false when it was ended at a page pause (Esc, q or Q).
bool classify(const _port* world, int sectors);

}  // namespace warpnav
