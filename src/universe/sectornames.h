// Sectors named in a message: "sector 12", "sectors 12, 40 and 41", "sectors 12, 40, 41 and 17
// more", for the lines that tell what an import or a reload changed.
#pragma once

#include <string>
#include <vector>

namespace warpnav {

// The sectors in the order given, at most three by number; "" for none.
std::string sectornames(const std::vector<int>& sectors);

}  // namespace warpnav
