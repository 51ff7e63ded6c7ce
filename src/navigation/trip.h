// Trips: the shortest course from a start through stops (in the order given or the best one) to
// a destination around avoided sectors, how many courses are as short, and command 14.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// The most stops a trip may have: the best order is searched exactly over their subsets.
inline constexpr int kMaxStops = 16;
// SectorPath counts saturate here; a count of this value means this many or more.
inline constexpr uint64_t kCountLimit = UINT64_MAX;

// Reads a list of sector numbers separated by blanks or commas (any run of them is one
// separator; a blank text is the empty list). A piece that is not all digits gives false with
// `error` saying which; a number too large for an int reads as INT_MAX.
bool parsesectors(std::string_view text, std::vector<int>& sectors, std::string& error);
// Reads one sector number the same way: exactly one number, or false with `error`.
bool parsesector(std::string_view text, int& sector, std::string& error);

// What a trip is asked for. Sector numbers are as typed: checktrip() says whether they make one.
struct TripQuery {
  int from = 0;
  int to = 0;
  std::vector<int> via;    // the stops, in the order given
  std::vector<int> avoid;  // sectors no course enters (the start may be one)
  bool bestorder = false;  // visit the stops in the order that makes the trip shortest
  int alternatives = 3;    // how many other equally short trips to give, at most
};

// The part of a query that is wrong, and what to tell the user.
enum class TripField { from, to, via, avoid };
struct TripProblem {
  TripField field;
  std::string message;  // one sentence, no line break
};

// The checks of each part in the order they are asked: the start must be an explored sector of
// the universe; the destination a sector of it; the stops sectors of it, at most 16, none twice
// and none the start; the avoided sectors sectors of it, no stop and not the destination among
// them. Each check takes only the parts before it into account; all but the first need only the
// universe's size.
std::optional<TripProblem> checkfrom(const SectorTable& warps, int from);
// The first of `list` that is no sector of a universe of `sectors` sectors, as `field`'s problem.
std::optional<TripProblem> checksectors(int sectors, TripField field, std::span<const int> list);
std::optional<TripProblem> checkto(int sectors, int to);
std::optional<TripProblem> checkvia(int sectors, int from, std::span<const int> via);
std::optional<TripProblem> checkavoid(int sectors, const TripQuery& query);
// All four, in that order: the first problem, or none.
std::optional<TripProblem> checktrip(const SectorTable& warps, const TripQuery& query);

// A course as every sector passed, in travel order, the start and the destination included.
using SectorPath = std::vector<int16_t>;

// The answer to a trip query. Every leg (start to the first stop, stop to stop, the last stop to
// the destination) is a shortest course along recorded warps, in their direction, that enters no
// avoided sector; a leg may pass other stops.
struct Trip {
  bool found = false;
  int distance = kNoRoute;  // warps of the whole trip
  // The first shortest trip: each leg the one with the lowest first hop, then the lowest second
  // hop, and so on (the earliest entry of each warp list), as findroute chooses.
  SectorPath path;
  // The stops as visited, and where in `path` each leg ends (each stop, then the destination).
  std::vector<int> order;
  std::vector<size_t> legends;
  // Every shortest trip with the stops in this order: the legs' counts multiplied, saturating at
  // kCountLimit.
  uint64_t count = 0;
  // With the best order: the distance of the order given (kNoRoute when it has no course).
  int given = kNoRoute;
  // Up to `alternatives` other trips as short, distinct, the next ones after `path` when trips
  // are compared sector by sector in the same way.
  std::vector<SectorPath> alternatives;
  // No course: the leg that has none (of the order given when no order has one).
  int legfrom = 0, legto = 0;
};

// Plans the trip of a query that checktrip() accepts. The best order is exact: a search over the
// subsets of the stops with the legs' distances; among equally short orders the one that comes
// first when the orders are compared stop by stop, a stop being earlier the earlier it stands in
// the list given (so an order given that is already shortest is kept).
// `back`, when given, is reversewarps(warps) made before (the universe's own); else it is made
// for the call.
Trip plantrip(const SectorTable& warps, const TripQuery& query, const ReverseWarps* back = nullptr);

// The distances of the trip's legs from one sector: entry s is the fewest warps from `from` to
// sector s (entry 0 unused), or -1 when no course reaches s; `avoid` as in TripQuery. The
// searches plantrip() runs, one per leg's start.
std::vector<int16_t> legdistances(const SectorTable& warps, int from, std::span<const int> avoid);

// A sector and its distance from (or to) another.
struct Reached {
  int16_t sector;
  int distance;
};
// Every sector that a course reaches from `from` (with `reverse`: every sector from which a
// course reaches `from`), `from` itself first at distance 0, nearest first and then by number.
// Courses enter no sector of `avoid`; `from` may be one. `from` must be a sector of the universe.
// `back` as for plantrip (only `reverse` reads it).
std::vector<Reached> distances(const SectorTable& warps, int from, bool reverse,
                               std::span<const int> avoid, const ReverseWarps* back = nullptr);

// Command 14: asks for the start, the destination, the stops, the sectors to avoid and (with two
// or more stops) whether to find the best order, and shows the trip.
void tripcommand(const Universe& universe);

}  // namespace warpnav
