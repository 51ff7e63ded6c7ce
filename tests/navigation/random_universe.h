// Small random sector tables for the differential tests, from a seeded std::mt19937.
#pragma once

#include <random>

#include "universe/universe.h"

namespace warpnav::test {

// The shape of a random universe.
struct UniverseShape {
  const char* name;
  int minsectors, maxsectors;
  double explored;         // share of explored sectors
  int minwarps, maxwarps;  // warps per explored sector (at most 7, distinct unless `repeats`)
  double twoway;           // chance that a warp gets its way back (when there is room)
  bool sorted = true;      // lists sorted as the reader leaves them; else in drawn order
  bool repeats = false;    // a list may name a sector twice, or the sector itself
};

// A table of the shape with incoming counts set (counting repeats, as the reader does).
SectorTable randomuniverse(const UniverseShape& shape, std::mt19937& rng);

// Marks up to `count` random explored sectors (addavoid: only those with warps in take one).
void randommarks(SectorTable& warps, int count, std::mt19937& rng);

// A number in low..high.
int pick(std::mt19937& rng, int low, int high);

}  // namespace warpnav::test
