// The pocket-depth walk exactly as first written, one walk per pocket: the tests' oracle.
#pragma once

#include <cstdint>
#include <vector>

#include "universe/universe.h"

namespace warpnav::test {

// The steps one walk has taken, kept between walks so that a listing allocates once.
struct LiteralWalkMarks {
  std::vector<uint32_t> walk;  // per sector: the walk that last stepped out of it
  std::vector<uint8_t> taken;  // per sector: which of its two warps that walk left by
  uint32_t current = 0;
};

// Walks from `pocket` through corridor sectors step by step, stopping where it would leave a
// sector by a slot it has left by before; 1 plus the steps taken, 0 when `pocket` is unexplored.
inline int literalpocketdepth(const SectorTable& warps, int pocket, LiteralWalkMarks& marks) {
  const _warp* y = getsector(warps, pocket);
  if (!y) return 0;
  const auto sectors = static_cast<size_t>(sectorcount(warps));
  if (marks.walk.size() != sectors || ++marks.current == 0) {
    marks.walk.assign(sectors, 0);
    marks.taken.assign(sectors, 0);
    marks.current = 1;
  }
  // Records that this walk leaves `sector` by `slot`; false when it already has.
  auto takestep = [&marks](int sector, int slot) {
    const size_t k = static_cast<size_t>(sector - 1);
    if (marks.walk[k] != marks.current) {
      marks.walk[k] = marks.current;
      marks.taken[k] = 0;
    }
    const auto bit = static_cast<uint8_t>(1 << slot);
    if (marks.taken[k] & bit) return false;
    marks.taken[k] |= bit;
    return true;
  };
  int lastwarp = pocket;
  int at = y->warp[0];
  const _warp* whoo = getsector(warps, at);
  int num = 1;
  while (whoo && countwarps(*whoo) == 2) {
    const int slot = whoo->warp[0] != lastwarp ? 0 : whoo->warp[1] != lastwarp ? 1 : 2;
    if (slot < 2 && !takestep(at, slot)) break;
    ++num;
    lastwarp = at;
    at = whoo->warp[static_cast<size_t>(slot)];
    whoo = getsector(warps, at);
  }
  return num;
}

}  // namespace warpnav::test
