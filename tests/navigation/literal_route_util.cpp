// The literal depth-first route search, kept only to check the breadth-first one against it.
#include "navigation/literal_route.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace warpnav::test {
namespace {

// A route of the literal search. Its routes are never longer than the recursion is deep, so a
// fixed array serves instead of a chain of heap nodes (which would only slow the oracle down).
struct Route {
  std::array<int16_t, 32> node{};
  int length = 0;
};

// Plain pointers in the two inner loops keep the oracle quick in unoptimised sanitizer builds.
bool haswarp(const _warp& sector, int target) {
  const int16_t* warp = sector.warp.data();
  for (int i = 0; i < kMaxWarps && warp[i] != 0; ++i)
    if (warp[i] == target) return true;
  return false;
}

bool named(const SectorTable& warps, int target) {
  const std::optional<_warp>* slot = warps.data();
  for (const auto* end = slot + warps.size(); slot != end; ++slot)
    if (slot->has_value() && haswarp(**slot, target)) return true;
  return false;
}

int search(SectorTable& warps, Route& route, const _warp* source, int target, int maxrange,
           long* budget) {
  if (budget && --*budget < 0) throw SearchTooLong{};
  route.length = 0;
  if (!source) return kNoRoute;
  if (source->sector == target) return 0;
  if (haswarp(*source, target)) {
    route.node[0] = source->sector;
    route.length = 1;
    return 1;
  }
  if (maxrange < 2) return kNoRoute;
  if (!getsector(warps, target) && !named(warps, target)) return kNoRoute;
  const int16_t here = source->sector;
  addavoid(warps, here);
  int bestdistance = kNoRoute;
  Route bestroute, thisroute;
  for (int i = 0; i < kMaxWarps && source->warp[i] != 0; ++i) {
    const int w = source->warp[i];
    const int range = std::min(maxrange - 1, bestdistance);
    if (avoided(warps, w)) continue;
    const int d = search(warps, thisroute, getsector(warps, w), target, range, budget);
    if (d < bestdistance) {
      bestdistance = d;
      bestroute = thisroute;
    }
  }
  remavoid(warps, here);
  if (bestdistance < 1000) {
    route.node[0] = here;
    std::copy_n(bestroute.node.begin(), bestroute.length, route.node.begin() + 1);
    route.length = bestroute.length + 1;
    return bestdistance + 1;
  }
  return kNoRoute;
}

}  // namespace

int literalroute(SectorTable& warps, _warplist& route, const _warp* source, int target,
                 int maxrange, long* budget) {
  if (maxrange > 30) throw std::invalid_argument("literal route search: range above 30");
  Route found;
  const int d = search(warps, found, source, target, maxrange, budget);
  route.assign(found.node.begin(), found.node.begin() + found.length);
  return d;
}

}  // namespace warpnav::test
