// Fixtures of the map suites: the pseudo-random generator written out from its definition.
#pragma once

#include <cstdint>

namespace warpnav::test {

// The generator as defined (multiplier 22695477, increment 1, state from 1, bits 16 to 30),
// written apart from the code under test, to check it against.
struct Lcg {
  uint32_t state = 1;
  int next() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

}  // namespace warpnav::test
