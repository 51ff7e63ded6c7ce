// The kinds trip and distances: the query read from the options, checked as command 14 checks
// its replies, and the answer of the trip's own search written as fields.
#include "report/trips.h"

#include <string>

#include "navigation/trip.h"

namespace warpnav {
namespace {

// How many other equally short trips a report may ask for, and gives when not asked.
constexpr long long kMostAlternatives = 100;
constexpr int kDefaultAlternatives = 3;
// The largest count JSON readers hold exactly as a number (2^53).
constexpr uint64_t kExactNumbers = uint64_t{1} << 53;

const char* optionof(TripField field) {
  switch (field) {
    case TripField::from:
      return "--from";
    case TripField::to:
      return "--to";
    case TripField::via:
      return "--via";
    case TripField::avoid:
      return "--avoid";
  }
  return "";
}

std::string problem(const TripProblem& p) {
  return std::string(optionof(p.field)) + ": " + p.message;
}

// The sector list of option `name` (empty when absent); false with `error` naming the option.
bool listoption(const Record& query, const char* name, std::vector<int>& sectors,
                std::string& error) {
  if (parsesectors(optionword(query, name), sectors, error)) return true;
  error = std::string("--") + name + ": " + error;
  return false;
}

// The query of a report whose options have passed tripcheck().
TripQuery tripquery(const Record& query) {
  TripQuery q;
  q.from = static_cast<int>(optionnumber(query, "from"));
  q.to = static_cast<int>(optionnumber(query, "to"));
  std::string unused;
  listoption(query, "via", q.via, unused);
  listoption(query, "avoid", q.avoid, unused);
  q.bestorder = optiongiven(query, "best-order");
  q.alternatives = optiongiven(query, "alternatives")
                       ? static_cast<int>(optionnumber(query, "alternatives"))
                       : kDefaultAlternatives;
  return q;
}

Value countvalue(uint64_t count) {
  if (count == kCountLimit) return "more than " + std::to_string(kCountLimit);
  if (count > kExactNumbers) return std::to_string(count);
  return static_cast<long long>(count);
}

}  // namespace

std::string tripcheck(const Record& query, int sectors) {
  TripQuery q;
  q.from = static_cast<int>(optionnumber(query, "from"));
  q.to = static_cast<int>(optionnumber(query, "to"));
  std::string error;
  if (!listoption(query, "via", q.via, error)) return error;
  if (auto p = checkvia(sectors, q.from, q.via)) return problem(*p);
  if (!listoption(query, "avoid", q.avoid, error)) return error;
  if (auto p = checkavoid(sectors, q)) return problem(*p);
  if (const long long k = optionnumber(query, "alternatives"); k > kMostAlternatives)
    return "--alternatives needs a whole number from 0 to " + std::to_string(kMostAlternatives) +
           ", not '" + std::to_string(k) + "'";
  return {};
}

std::string tripcheckloaded(const ReportInput& in) {
  const auto p = checkfrom(in.universe.warps, static_cast<int>(optionnumber(in.query, "from")));
  return p ? problem(*p) : std::string();
}

std::vector<Record> tripkind(ReportInput& in) {
  const TripQuery q = tripquery(in.query);
  Trip trip = plantrip(in.universe.warps, q, &reversewarps(in.universe));
  List alternatives;
  alternatives.reserve(trip.alternatives.size());
  // Each trip's sectors given back once written as a value: the two forms are never all held.
  for (SectorPath& other : trip.alternatives) {
    alternatives.push_back(numberlist(other));
    SectorPath().swap(other);
  }
  Value nocourse;
  if (!trip.found) nocourse = List{trip.legfrom, trip.legto};
  return {Record{
      {"distance", trip.found ? Value(trip.distance) : Value()},
      {"path", numberlist(trip.path)},
      {"count", countvalue(trip.count)},
      {"order", numberlist(trip.order)},
      {"given",
       q.bestorder && q.via.size() >= 2 && trip.given != kNoRoute ? Value(trip.given) : Value()},
      {"alternatives", std::move(alternatives)},
      {"nocourse", std::move(nocourse)},
  }};
}

std::string distancescheck(const Record& query, int sectors) {
  std::vector<int> avoid;
  std::string error;
  if (!listoption(query, "avoid", avoid, error)) return error;
  const auto p = checksectors(sectors, TripField::avoid, avoid);
  return p ? problem(*p) : std::string();
}

std::vector<Record> distanceskind(ReportInput& in) {
  std::vector<int> avoid;
  std::string unused;
  listoption(in.query, "avoid", avoid, unused);
  std::vector<Record> results;
  for (const Reached& r :
       distances(in.universe.warps, static_cast<int>(optionnumber(in.query, "from")),
                 optiongiven(in.query, "reverse"), avoid, &reversewarps(in.universe)))
    results.push_back(Record{{"sector", r.sector}, {"distance", r.distance}});
  return results;
}

}  // namespace warpnav
