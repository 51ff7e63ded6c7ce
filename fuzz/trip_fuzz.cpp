// Fuzz target: the trip's sector lists (--via and --avoid as typed) read and checked, and the
// trip planned over a small ring universe when they make one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/trip.h"
#include "universe/warpfile.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kSectors = 40;

// Sectors 1..40 in a ring, each warping both ways to its neighbours and to the sector 7 on.
const warpnav::SectorTable& ring() {
  static const warpnav::SectorTable table = [] {
    std::string text;
    for (int s = 1; s <= kSectors; ++s) {
      const int next = s % kSectors + 1, back = (s + kSectors - 2) % kSectors + 1;
      const int far = (s + 6) % kSectors + 1, farback = (s + kSectors - 8) % kSectors + 1;
      text += std::to_string(s) + " " + std::to_string(next) + " " + std::to_string(back) + " " +
              std::to_string(far) + " " + std::to_string(farback) + "\n";
    }
    warpnav::SectorTable t;
    if (!warpnav::parsewarps(text, t, kSectors, "ring").ok()) std::abort();
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  warpnav::TripQuery q;
  q.from = data[0] % (kSectors + 2);
  q.to = data[1] % (kSectors + 2);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = text.find('\n');
  const std::string_view via = text.substr(0, split);
  const std::string_view avoid = split == std::string_view::npos ? "" : text.substr(split + 1);
  std::string error;
  if (!warpnav::parsesectors(via, q.via, error)) {
    check(!error.empty());
    return 0;
  }
  if (!warpnav::parsesectors(avoid, q.avoid, error)) return 0;
  for (const std::vector<int>* list : {&q.via, &q.avoid})
    for (int s : *list) check(s >= 0);
  if (warpnav::checktrip(ring(), q)) return 0;
  // The planner's cost grows with the stops: a handful reach every rule.
  if (q.via.size() > 5) return 0;
  q.bestorder = size % 2 == 0;
  q.alternatives = 2;
  const warpnav::Trip trip = warpnav::plantrip(ring(), q);
  if (!trip.found) return 0;
  check(!trip.path.empty() && trip.path.front() == q.from && trip.path.back() == q.to);
  check(static_cast<long>(trip.path.size()) == trip.distance + 1);
  for (int stop : q.via)
    check(std::find(trip.path.begin(), trip.path.end(), stop) != trip.path.end());
  for (int s : trip.path)
    check(s == q.from || s == q.to ||
          std::find(q.avoid.begin(), q.avoid.end(), s) == q.avoid.end());
  return 0;
}
