// The command loop's dispatch: what every number does around its command.
#include "shell/commands.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "test_util.h"

namespace warpnav {
namespace {

Session smallsession() {
  Session s;
  s.universe.warps = test::makewarps("1 2\n2 1 3\n3 1\n", 5);
  s.universe.ports = test::makeports("2 -1 1% 2 2% 3 3%\n", 5);
  s.universe.notes = {{2, "note\n"}};
  return s;
}

TEST(ProcessTest, ZeroReleasesEverythingAndClearsTheWholeScreen) {
  Session s = smallsession();
  auto& b = test::scripted("");
  window(1, 1, 80, 25);
  cputs("menu text\r\n");
  window(1, 12, 80, 25);
  cputs("output");
  EXPECT_EQ(process(0, s), 0);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(test::row(y), "") << y;
  EXPECT_EQ(getsector(s.universe.warps, 1), nullptr);
  EXPECT_EQ(s.universe.ports.root, nullptr);
  EXPECT_TRUE(s.universe.notes.empty());
  EXPECT_TRUE(b.pages.empty());  // no pause after command 0
}

TEST(ProcessTest, OtherNumbersPauseAndClearEveryMark) {
  for (int number : {50, -3, 99}) {
    Session s = smallsession();
    auto& b = test::scripted(" ");
    addavoid(s.universe.warps, 1);
    addavoid(s.universe.warps, 3);
    EXPECT_EQ(process(number, s), 1) << number;
    EXPECT_EQ(b.pages.size(), 1u) << number;
    for (int sector = 1; sector <= 5; ++sector) EXPECT_EQ(avoided(s.universe.warps, sector), 0);
  }
}

}  // namespace
}  // namespace warpnav
