// Fixtures shared by the report suites: colours of screen cells, a small universe on disk.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "test_util.h"
#include "universe/universe.h"

namespace warpnav::test {

// The foreground colour of the screen cell at absolute column x, row y.
inline int colourat(int x, int y) {
  return cellat(x, y).attr & 15;
}

// A small universe for the commands run end to end, written as kesrun.* into `dir`:
// sectors 1-3 a triangle; pocket 10 behind corridor 20, 30 to hub 40 (depth 3, class 4 port);
// one-way warps 2>20, 40>1, 40>2, 40>3, 50>1; class 1 ports at 2 and 40; a note on 2.
inline void writesmalluniverse(const TempDir& dir) {
  dir.write("kesrun.sct", warpfile({"1 2 3", "2 1 3 20", "3 1 2", "10 20", "20 10 30", "30 20 40",
                                    "40 3 1 30 2", "50 1"}));
  dir.write("kesrun.prt", portfile({"2 -100 10% -200 20% 300 30%", "10 500 50% 600 60% -700 70%",
                                    "40 -5 5% -6 6% 7 7%"}));
  dir.write("kesrun.not", "2 home port\n");
}

// The rows of the output window (12 to 25) of a batch-mode page.
inline std::string outputrows(const std::string& page) {
  return pagerows(page, 12, 25);
}

}  // namespace warpnav::test
