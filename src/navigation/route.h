// Routes over the recorded warps: the route finder, its one-source distance tables, command 7.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// A route: the sectors departed from, in travel order. The first entry is the starting sector,
// the last the one whose warp leads into the target; the target itself is never in it. A route of
// distance d has d entries; distance 0 is the empty route.
using _warplist = std::vector<int16_t>;

// Routes longer than this count as none, however large the range: the longest distance that is
// not the "no route" value. A universe of 1000 sectors has no simple route of 1000 warps, so
// there the bound never bites; bigger universes can have longer routes.
inline constexpr int kLongestRoute = kNoRoute - 1;

// 1 when `target` is in the warp list of `sector`; 0 otherwise and for a null record.
int canwarp(const _warp* sector, int target);
// Gives back every node of a route; the empty route is fine.
void freeroute(_warplist& top);

// The shortest route of at most `maxrange` warps (a direct warp counts whatever the range) from
// `source` (the table's record of the starting sector, or null) to sector `target`, through
// explored sectors not marked on entry. Among equally short routes: the lowest first hop, then
// the lowest second hop, and so on (earliest in each warp list). Returns the distance, or kNoRoute
// with the empty route. Every avoid mark is left as on entry, except that the source's own mark is
// cleared once the search gets past the direct-warp, range and unlisted-target tests. Cost: linear
// in the sectors and warps reached; for an unexplored target, first a pass over the table up to a
// list that names it (none: kNoRoute at once). Per-thread buffers are kept between calls; nothing
// derived from the table is, so tables and marks may change freely between calls.
int findroute(SectorTable& warps, _warplist& route, const _warp* source, int target, int maxrange);

// What findroute(warps, r, source, t, maxrange) returns for every sector t (entry t - 1), given the
// marks as they stand now; the source's own mark makes no difference to any distance.
std::vector<int16_t> distancesfrom(const SectorTable& warps, const _warp* source, int maxrange);

// What findroute(warps, r, getsector(warps, s), target, maxrange) returns for every sector s
// (entry s - 1), given the marks as they stand now; `reverse` must come from this table.
std::vector<int16_t> distancesto(const SectorTable& warps, const ReverseWarps& reverse, int target,
                                 int maxrange);

// Command 7's answer: the distance (kNoRoute when there is no course within its 20 warps) and
// the sectors from `from` to `to` inclusive (empty without a course).
struct Course {
  int distance = kNoRoute;
  std::vector<int> path;
};
// The course command 7 shows from `from` to `to` (any numbers); clears every avoid mark after.
Course course(SectorTable& list, int from, int to);
// Command 7: asks for two sectors and shows the course between them, at most 20 warps.
void plotcourse(SectorTable& list);

}  // namespace warpnav
