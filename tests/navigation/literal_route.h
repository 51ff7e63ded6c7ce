// The route finder exactly as first written, a bounded depth-first search: the tests' oracle.
#pragma once

#include "navigation/route.h"

namespace warpnav::test {

// Thrown when a literal search has made more calls than its budget allows.
struct SearchTooLong {};

// The depth-first search over simple paths with a shrinking bound, step by step, marks and all.
// Recursion is as deep as `maxrange`, which must not exceed 30. With a `budget`, every
// call counts against it and SearchTooLong ends the search once it is spent (marks then stay as
// they were at that moment).
int literalroute(SectorTable& warps, _warplist& route, const _warp* source, int target,
                 int maxrange, long* budget = nullptr);

}  // namespace warpnav::test
