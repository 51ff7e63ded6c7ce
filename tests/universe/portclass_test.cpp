// Port classes: the pattern of goods bought and sold as a class number.
#include "universe/portclass.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace warpnav {
namespace {

TEST(PortClassTest, ClassTableFromQuantities) {
  struct Case {
    int fuelore, organics, equipment, cls;
  };
  // The eight patterns, then quantities of 0, which count as bought.
  const Case cases[] = {
      {-1, -1, 5, 1}, {-1, 5, -1, 2}, {5, -1, -1, 3},  {5, 5, -1, 4},       {5, -1, 5, 5},
      {-1, 5, 5, 6},  {5, 5, 5, 7},   {-1, -1, -1, 8}, {0, 0, 0, 8},        {0, 5, -3, 2},
      {1, 0, 0, 3},   {0, 0, 1, 1},   {0, 1, 1, 6},    {-2310, 2310, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portclass(test::portat(1, c.fuelore, c.organics, c.equipment)), c.cls)
        << c.fuelore << " " << c.organics << " " << c.equipment;
  }
}

}  // namespace
}  // namespace warpnav
