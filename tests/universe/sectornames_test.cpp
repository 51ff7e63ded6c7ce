// The sector list of the messages that tell what changed.
#include "universe/sectornames.h"

#include <gtest/gtest.h>

namespace warpnav {
namespace {

TEST(SectorNamesTest, ThreeByNumberTheRestCounted) {
  const std::pair<std::vector<int>, std::string> cases[] = {
      {{}, ""},
      {{12}, "sector 12"},
      {{12, 40}, "sectors 12 and 40"},
      {{12, 40, 41}, "sectors 12, 40 and 41"},
      {{12, 40, 41, 7}, "sectors 12, 40, 41 and 1 more"},
      {{12, 40, 41, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18},
       "sectors 12, 40, 41 and 17 more"},
  };
  for (const auto& [sectors, want] : cases) EXPECT_EQ(sectornames(sectors), want);
}

}  // namespace
}  // namespace warpnav
