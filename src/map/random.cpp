// The linear congruential generator behind the stars and the map's random cells.
#include "map/random.h"

namespace warpnav {
namespace {

constexpr uint32_t kMultiplier = 22695477u, kIncrement = 1u;

uint32_t& state() {
  static uint32_t s = 1;
  return s;
}

}  // namespace

int maprandom() {
  state() = state() * kMultiplier + kIncrement;
  return static_cast<int>((state() >> 16) & 0x7FFF);
}

void skipmaprandom(uint32_t count) {
  // n steps of s -> a s + c are one step of s -> A s + C; square the step while halving n.
  uint32_t a = kMultiplier, c = kIncrement, bigA = 1, bigC = 0;
  for (; count; count >>= 1) {
    if (count & 1) {
      bigA *= a;
      bigC = bigC * a + c;
    }
    c *= a + 1;
    a *= a;
  }
  state() = state() * bigA + bigC;
}

void resetmaprandom() {
  state() = 1;
}

}  // namespace warpnav
