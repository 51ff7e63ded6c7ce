// The sector list of a message, three numbers at most and the rest counted.
#include "universe/sectornames.h"

namespace warpnav {

std::string sectornames(const std::vector<int>& sectors) {
  if (sectors.empty()) return "";
  if (sectors.size() == 1) return "sector " + std::to_string(sectors[0]);
  std::string out = "sectors ";
  const size_t named = sectors.size() > 3 ? 3 : sectors.size();
  for (size_t k = 0; k < named; ++k) {
    if (k > 0) out += sectors.size() <= 3 && k + 1 == named ? " and " : ", ";
    out += std::to_string(sectors[k]);
  }
  if (sectors.size() > 3) out += " and " + std::to_string(sectors.size() - 3) + " more";
  return out;
}

}  // namespace warpnav
