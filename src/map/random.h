// The map's pseudo-random numbers: one sequence for the whole run, never seeded.
#pragma once

#include <cstdint>

namespace warpnav {

// The next number from 0 to 32767: the state goes to state x 22695477 + 1 (32 bits, starting at
// 1) and the number is its bits 16 to 30. Every map continues the sequence of the one before.
int maprandom();
// Draws `count` numbers without looking at them, in time logarithmic in `count`.
void skipmaprandom(uint32_t count);
// Starts the sequence again from its first number (for tests only).
void resetmaprandom();

}  // namespace warpnav
