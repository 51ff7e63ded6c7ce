// Commands 4, 6, 9 and 10 as records: each calls the command's own search for its data.
#include "report/searches.h"

#include <utility>

#include "navigation/home.h"
#include "navigation/nearest.h"
#include "navigation/traderoute.h"
#include "reports/clusters.h"

namespace warpnav {
namespace {

// The goods by the names the sector report gives them, in the order of a route's marks.
constexpr const char* kGoodNames[kGoodsCount] = {"fuelore", "organics", "equipment"};

// Each good carries one mark, so it can be listed under one direction at most; the index of the
// mark picks the name, which is why both arrays must keep the same order. Marks toa, tob, toa give
// ["fuelore", "equipment"] for toa and ["organics"] for tob. No match gives an empty list, not
// null.
Value flowing(const TradeRoute& route, Flow way) {
  List names;
  for (size_t g = 0; g < route.goods.size(); ++g)
    if (route.goods[g] == way) names.emplace_back(kGoodNames[g]);
  return names;
}

// A distance as a number, or null for none.
Value distance(int d) {
  return d == kNoRoute ? Value() : Value(d);
}

// Narrows the option's long long to the int the searches take, with no range test here, so the
// value must already fit.
int option(const Record& query, const char* name) {
  return static_cast<int>(optionnumber(query, name));
}

}  // namespace

// An empty string means no objection: 100 passes, 101 returns the message. The sector count plays
// no part.
std::string routescheck(const Record& query, int) {
  if (const long long p = optionnumber(query, "percent"); p > 100)
    return "--percent needs a percentage from 0 to 100, not '" + std::to_string(p) + "'";
  return {};
}

std::vector<Record> routeskind(ReportInput& in) {
  Universe& u = in.universe;
  std::vector<Record> results;
  for (const TradeRoute& r :
       findtraderoutes(u.warps, u.ports.root, option(in.query, "percent"),
                       option(in.query, "volume"), option(in.query, "from"))) {
    Record result{{"a", r.a},
                  {"b", r.b},
                  {"aclass", r.aclass},
                  {"bclass", r.bclass},
                  {"toa", flowing(r, Flow::toa)},
                  {"tob", flowing(r, Flow::tob)}};
    // Without hasdistance the field is left out altogether; with it, kNoRoute still gives a field,
    // holding null.
    if (r.hasdistance) result.push_back({"distance", distance(r.distance)});
    results.push_back(std::move(result));
  }
  return results;
}

std::vector<Record> homeskind(ReportInput& in) {
  Universe& u = in.universe;
  const Homes homes = findhomes(u.warps, u.ports.root, u.notes, option(in.query, "distance"));
  std::vector<Record> results;
  results.reserve(homes.sectors.size());
  for (const HomeSector& h : homes.sectors) {
    // The "class 0" sectors in the line's order, each as [sector, distance], when in reach.
    List class0;
    // homes.zero2 is the sector's number, 0 for none, and h.zero2 this home's distance to it. The
    // braces matter: List{1234, 5} is the pair [1234, 5], while List(1234, 5) would be 1234 copies
    // of 5.
    if (homes.zero2 && h.zero2 != kNoRoute) class0.push_back(List{homes.zero2, h.zero2});
    if (homes.zero3 && h.zero3 != kNoRoute) class0.push_back(List{homes.zero3, h.zero3});
    // The star port's distance counts only when homes.starport is set, and a port class of 0 is
    // written as null.
    results.push_back(Record{{"sector", h.sector},
                             {"incoming", h.incoming},
                             {"warps", h.warps},
                             {"terra", h.terra},
                             {"class0", std::move(class0)},
                             {"starport", homes.starport ? distance(h.starport) : Value()},
                             {"class", h.portclass ? Value(h.portclass) : Value()}});
  }
  return results;
}

std::vector<Record> nearestkind(ReportInput& in) {
  Universe& u = in.universe;
  const std::string kind = optionword(in.query, "kind");
  // Any word other than "port" and "pocket" ends up as a search for unexplored sectors.
  const int type = kind == "port" ? kPort : kind == "pocket" ? kPocket : kUnexplored;
  // As the command: an unexplored starting sector has nothing around it to list.
  const _warp* from = getsector(u.warps, option(in.query, "from"));
  // Must come before the search, which dereferences `from`; the answer is then an empty result,
  // not an error.
  if (!from) return {};
  const Nearest found =
      findnearest(u.warps, u.ports.root, *from, option(in.query, "distance"), type);
  std::vector<Record> results;
  results.reserve(found.sectors.size());
  for (const NearSector& e : found.sectors) {
    Record result{{"sector", e.sector}, {"distance", e.distance}};
    // Only a port search adds the class, so all records of one answer have the same fields.
    if (type == kPort) result.push_back({"class", e.portclass});
    results.push_back(std::move(result));
  }
  return results;
}

// One record per group that findportgroups() returns with porttest as its test, the group's
// sectors in a single list field.
std::vector<Record> robkind(ReportInput& in) {
  std::vector<Record> results;
  for (const PortGroup& g : findportgroups(in.universe.warps, in.universe.ports.root, porttest))
    results.push_back(Record{{"sectors", numberlist(g)}});
  return results;
}

}  // namespace warpnav
