// Random sector tables: explored share, warps per sector, two-way share, order of the lists.
#include "navigation/random_universe.h"

#include <algorithm>
#include <vector>

namespace warpnav::test {

int pick(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// Sector s sits at index s - 1. Sector 1 is explored even at a share of 0.
SectorTable randomuniverse(const UniverseShape& shape, std::mt19937& rng) {
  const int n = pick(rng, shape.minsectors, shape.maxsectors);
  SectorTable t = makesectortable(n);
  std::bernoulli_distribution explored(shape.explored), back(shape.twoway);
  for (int s = 1; s <= n; ++s)
    if (s == 1 || explored(rng)) t[static_cast<size_t>(s - 1)] = _warp{static_cast<int16_t>(s)};

  auto add = [&](_warp& from, int to) {
    int k = countwarps(from);
    if (k == kMaxWarps) return false;
    if (!shape.repeats && (to == from.sector || std::count(from.warp.begin(), from.warp.end(), to)))
      return false;
    from.warp[static_cast<size_t>(k)] = static_cast<int16_t>(to);
    return true;
  };
  for (auto& slot : t) {
    if (!slot) continue;
    // Without repeats a sector has only n - 1 others to name, so a table of 3 allows at most 2.
    const int want = std::min(pick(rng, shape.minwarps, shape.maxwarps), n - 1);
    // Ways back from earlier sectors count towards `want` and can exceed it; 50 failed or repeated
    // draws may leave the list short.
    for (int tries = 0; countwarps(*slot) < want && tries < 50; ++tries) {
      const int to = pick(rng, 1, n);
      if (!add(*slot, to)) continue;
      if (back(rng))
        if (auto& other = t[static_cast<size_t>(to - 1)]; other && other->sector != slot->sector)
          add(*other, slot->sector);
    }
  }
  // Counting waits until the lists are final, since a later sector can still add a way back to an
  // earlier one.
  for (auto& slot : t) {
    if (!slot) continue;
    const int k = countwarps(*slot);
    for (int i = 0; i < k; ++i)
      if (_warp* to = getsector(t, slot->warp[static_cast<size_t>(i)])) ++to->incoming;
    // Sorting the unused zeros too would move them to the front, where a 0 ends the list.
    if (shape.sorted) std::sort(slot->warp.begin(), slot->warp.begin() + k);
  }
  return t;
}

void randommarks(SectorTable& warps, int count, std::mt19937& rng) {
  // Repeated or unmarkable draws are not replaced.
  for (int i = 0; i < count; ++i) addavoid(warps, pick(rng, 1, sectorcount(warps)));
}

}  // namespace warpnav::test
