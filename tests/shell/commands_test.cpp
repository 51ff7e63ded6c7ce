// The command loop's dispatch: what every number does around its command.
#include "shell/commands.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "shell/help.h"
#include "test_util.h"
#include "ui/pause.h"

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

// Esc at any of a command's questions goes straight back to the menu: no pause, nothing run,
// nothing typed into the line, every mark cleared.
TEST(ProcessTest, EscAtAnyQuestionCancelsItsCommand) {
  struct Case {
    int command;
    std::string before;      // the replies to the questions before the one Esc answers
    std::string row12 = "";  // what the command showed before that question
  };
  const Case cases[] = {
      {1, ""},        {4, ""},       {4, "50\r"},
      {4, "50\r0\r"}, {5, ""},       {5, "1\r", "Scan of class 1 ports."},
      {6, ""},        {7, ""},       {7, "1\r"},
      {8, ""},        {8, "1\r"},    {9, ""},
      {9, "P\r"},     {9, "P\r1\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " after '" + c.before + "'");
    Session s = smallsession();
    auto& b = test::scripted(c.before + "ab\x1b");
    window(1, 1, 80, 25);
    addavoid(s.universe.warps, 2);
    EXPECT_EQ(process(c.command, s), 1);
    EXPECT_TRUE(b.pages.empty()) << b.pages.front();
    EXPECT_EQ(avoided(s.universe.warps, 2), 0);
    EXPECT_EQ(test::row(11).find("ab\u2190"), std::string::npos) << test::row(11);
    EXPECT_EQ(test::row(12), c.row12) << "nothing more of the command ran";
  }
}

// The worked example of the bubbles (tests/navigation/bubbles_test.cpp) and its two ports.
const char* const kBubbles =
    "1 2 4 14\n2 1 3 5 6\n3 2 4 9 14 60\n4 1 3 12\n5 2 6\n6 2 5 7\n7 6 8\n8 3 7\n9 3 10 11\n"
    "10 9 11\n11 9 10 50\n12 4 13\n13 12\n14 1 3 13\n";
const char* const kBubblePorts = "7 -100 50% 100 50% 100 50%\n10 100 50% -100 50% 100 50%\n";

// Command 13 through the dispatch: the listing, a gate's bubbles, Enter, and the pause after them.
TEST(ProcessTest, ThirteenListsTheBubblesThenOneGate) {
  Session s;
  s.universe.warps = test::makewarps(kBubbles, 100);
  s.universe.ports = test::makeports(kBubblePorts, 100);
  HeadlessBackend& screen = test::scripted("\r\r4\r\r ");
  window(1, 1, kScreenWidth, kScreenHeight);
  EXPECT_EQ(process(13, s), 1);
  ASSERT_EQ(screen.pages.size(), 1u);
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 12),
            "Gate 4: 2 sectors (depth,class:sector), deepest 13 at depth 2.");
  // The question came again and Enter ended the command: its pause shows the gate still.
  EXPECT_EQ(test::pagerows(screen.pages[0], 11, 11).find("Specific gate: "), 5u);
}

// ? at a pause of a listing shows its command's marks, then the same page again; the commands
// without marks take ? as any key.
TEST(ProcessTest, QuestionMarkAtAPauseShowsTheListingsMarksThenThePageAgain) {
  for (int number : {2, 3, 4, 6, 9, 10, 13, 14}) EXPECT_FALSE(marklines(number).empty()) << number;
  for (int number : {0, 1, 5, 7, 8, 11, 12, 99}) EXPECT_TRUE(marklines(number).empty()) << number;
  std::string ring;
  for (int k = 1; k <= 100; ++k)
    ring += std::to_string(k) + " " + std::to_string(k % 100 + 1) + "\n";
  Session s;
  s.universe.warps = test::makewarps(ring, 100);
  // Page 1, ? there, a key at the marks, the page again, then page 2 and the command's pause.
  HeadlessBackend& screen = test::scripted("?  ?  ");
  window(1, 1, kScreenWidth, kScreenHeight);
  EXPECT_EQ(process(3, s), 1);
  ASSERT_EQ(screen.pages.size(), 6u);
  EXPECT_EQ(test::pagerows(screen.pages[1], 12, 12), "Command 3's marks (any key: the page again)");
  EXPECT_NE(screen.pages[1].find("a warp from 10 to 20, and none from 20 back to 10"),
            std::string::npos)
      << screen.pages[1];
  EXPECT_EQ(screen.pages[2], screen.pages[0]) << "the same page again";
  EXPECT_NE(screen.pages[3], screen.pages[0]);
  // At the command's own pause too; after it the marks are gone with the command.
  EXPECT_EQ(test::pagerows(screen.pages[4], 12, 12), "Command 3's marks (any key: the page again)");
  EXPECT_EQ(screen.pages[5], screen.pages[3]);
  HeadlessBackend& after = test::scripted("?");
  EXPECT_EQ(pause().code, '?');
  EXPECT_EQ(after.pages.size(), 1u) << "? was a key like any other";
}

// F1 at any question, ? at one that takes a number: the help screen, then the question again
// with what was typed.
TEST(ProcessTest, HelpAtAQuestionComesBackToItWithWhatWasTyped) {
  for (const std::string& help : {std::string("\0;", 2), std::string("?")}) {
    SCOPED_TRACE(help[0]);
    Session s = smallsession();
    // 2, the help (q ends it at its first page pause), then Enter: sector 2, whose note shows.
    HeadlessBackend& screen = test::scripted("2" + help + "q\r ");
    window(1, 1, kScreenWidth, kScreenHeight);
    EXPECT_EQ(process(1, s), 1);
    ASSERT_EQ(screen.pages.size(), 2u);
    EXPECT_EQ(test::pagerows(screen.pages[0], 12, 12),
              "Help: Esc or q leaves it at once, any other key turns the page");
    EXPECT_NE(test::pagerows(screen.pages[1], 11, 11).find("Sector number:  2"), std::string::npos)
        << screen.pages[1];
    EXPECT_NE(screen.pages[1].find("note"), std::string::npos) << screen.pages[1];
  }
}

}  // namespace
}  // namespace warpnav
