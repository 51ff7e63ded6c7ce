// Trade routes: adjacent ports joined both ways that trade goods in both directions (command 4).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// 1 when port `one` buys the good (quantity below 0) and port `two` sells it (above 0), else 0:
// fuel ore, organics and equipment. A quantity of 0 neither buys nor sells.
int fmatch(const _port& one, const _port& two);
int omatch(const _port& one, const _port& two);
int ematch(const _port& one, const _port& two);

// Which way a good flows between the two ports of a pair: to the left-hand port `a` (the screen's
// «x« mark: `a` buys, `b` sells), to the right-hand port `b` (»x»), or not at all.
enum class Flow : uint8_t { none, toa, tob };

// The goods of a pair in the order of their marks: fuel ore, organics, equipment.
inline constexpr int kGoodsCount = 3;

// One trade route as the screen lists it: `a` the neighbour (the higher sector, on the left), `b`
// the walked port (on the right), their port classes, each good's flow, and the distance from the
// starting sector to `a` (kNoRoute when none; 0 when it is the starting sector itself), shown only
// when a starting sector was given.
struct TradeRoute {
  int16_t a = 0;
  int16_t b = 0;
  int aclass = 0;
  int bclass = 0;
  std::array<Flow, kGoodsCount> goods{};
  bool hasdistance = false;
  int distance = kNoRoute;
  bool operator==(const TradeRoute&) const = default;
};

// The trade routes of command 4, in its order, for the minimum percentage `perc` (0 to 100), the
// minimum volume `volume` (0 or more) and the starting sector `source` (0 for none, else a
// sector of the table). The first distance search meets the marks as they stand and ends with
// every mark cleared. `oneway`, when given, receives for each route the number of pairs that
// trade one way only (or not at all) met just before it, and one more count for those after the
// last route: the screen erases a line for each.
std::vector<TradeRoute> findtraderoutes(SectorTable& path, const _port* ports, int perc, int volume,
                                        int source, std::vector<int>* oneway = nullptr);

// Command 4: asks for the limits and an optional starting sector, then lists the pairs, with the
// distance from the starting sector to each pair's higher sector when one was given.
void traderoute(SectorTable& path, const _port* ports);

}  // namespace warpnav
