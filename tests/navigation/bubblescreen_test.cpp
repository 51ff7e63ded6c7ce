// Command 13 on the headless screen: the questions, the listing and its colours and pages, the
// bubbles of one gate, and what a wrong size says.
#include "navigation/bubblescreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "test_util.h"
#include "ui/pager.h"

namespace warpnav {
namespace {

using test::makeports;
using test::makewarps;

// The worked example of the bubbles (see bubbles_test.cpp): gate 2's {5, 6, 7, 8} solid, gate
// 3's {9, 10, 11} with an unexplored exit, gate 4's {12, 13} with a backdoor.
const char* const kExample =
    "1 2 4 14\n2 1 3 5 6\n3 2 4 9 14 60\n4 1 3 12\n5 2 6\n6 2 5 7\n7 6 8\n8 3 7\n9 3 10 11\n"
    "10 9 11\n11 9 10 50\n12 4 13\n13 12\n14 1 3 13\n";
// Class 6 at 7, class 5 at 10.
const char* const kExamplePorts =
    "7 -100 50% 100 50% 100 50%\n"
    "10 100 50% -100 50% 100 50%\n";

const std::string kHeader =
    " Gate  Sectors  Deepest  Depth  Ports  Backdoors One-way exits Unexplored exits";

struct Universe13 {
  SectorTable warps;
  PortTree ports;
};

Universe13 example() {
  return {makewarps(kExample, 100), makeports(kExamplePorts, 100)};
}

HeadlessBackend& run(const Universe13& u, const std::string& keys) {
  HeadlessBackend& screen = test::scripted(keys);
  window(1, 1, kScreenWidth, kScreenHeight);
  clearpagestop();
  showbubbles(u.warps, u.ports.root);
  return screen;
}

TEST(BubbleScreenTest, ListsTheBubblesUnderTheirHeadings) {
  const Universe13 u = example();
  run(u, "\r\r\r");
  EXPECT_EQ(test::windowtext(), kHeader +
                                    "\n"
                                    "    2        4        8      3      1          0             1"
                                    "                0\n"
                                    "    3        3       10      2      1          0             0"
                                    "                1\n"
                                    "    4        2       13      2      0          1             0"
                                    "                0\n");
  EXPECT_EQ(test::row(11).find("Specific gate: "), 5u);
  // The defaults are 2 and 100: sizes 2 to 3 list gate 6's bubble instead of gate 2's.
  run(u, "2\r3\r\r");
  EXPECT_EQ(test::row(15),
            "    6        2        8      2      1          0             1"
            "                0");
}

TEST(BubbleScreenTest, RowsInTheColoursOfTheirBorders) {
  const Universe13 u = example();
  run(u, "\r\r\r");
  struct Row {
    int y, colour;
  };
  for (const Row& r : {Row{12, 7}, Row{13, 10}, Row{14, 14}, Row{15, 12}}) {
    for (int x = 1; x <= 79; ++x) {
      if (cellat(x, r.y).ch == ' ') continue;
      ASSERT_EQ(cellat(x, r.y).attr, r.colour) << r.y << " " << x;
    }
  }
}

TEST(BubbleScreenTest, TheBubblesOfOneGate) {
  const Universe13 u = example();
  struct Case {
    const char* gate;
    std::string text;
    int colour;  // of the first row
  };
  const Case cases[] = {
      {"2",
       "Gate 2: 4 sectors (depth,class:sector), deepest 8 at depth 3.\n"
       "1,-:5     1,-:6     2,6:7     3,-:8\n"
       "Backdoors:  none\n"
       "One-way exits:  8 > 3\n"
       "Unexplored exits:  none\n",
       10},
      {"3",
       "Gate 3: 3 sectors (depth,class:sector), deepest 10 at depth 2.\n"
       "1,-:9     2,5:10    2,-:11\n"
       "Backdoors:  none\n"
       "One-way exits:  none\n"
       "Unexplored exits:  11 > 50?\n",
       14},
      {" 4",
       "Gate 4: 2 sectors (depth,class:sector), deepest 13 at depth 2.\n"
       "1,-:12    2,-:13\n"
       "Backdoors:  14 > 13\n"
       "One-way exits:  none\n"
       "Unexplored exits:  none\n",
       12},
      {"6", "No bubble in the listing has gate 6.\n", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    HeadlessBackend& screen = run(u, std::string("\r\r") + c.gate + "\r\r");
    EXPECT_EQ(test::windowtext(), c.text);
    EXPECT_EQ(cellat(1, 12).attr, c.colour);
    EXPECT_TRUE(screen.pages.empty());  // the command loop's pause shows it
  }
  // The port class in its own colour, the rest of the cell in 7.
  run(u, "\r\r2\r\r");
  EXPECT_EQ(cellat(23, 13), (Cell{'6', 6}));
  EXPECT_EQ(cellat(21, 13).attr, 7);
  // No reply, or 0: the listing stays as it was.
  for (const char* reply : {"\r", "0\r", "x\r"}) {
    run(u, std::string("\r\r") + reply);
    EXPECT_EQ(test::row(12), kHeader) << reply;
  }
}

TEST(BubbleScreenTest, AGateWithTwoBubbles) {
  const Universe13 u{makewarps("1 2\n2 1 3 5\n3 2 4\n4 3\n5 2 6\n6 5\n", 20), {}};
  run(u, "\r\r2\r\r");
  EXPECT_EQ(test::windowtext(),
            "Gate 2: 2 sectors (depth,class:sector), deepest 4 at depth 2.\n"
            "1,-:3     2,-:4\n"
            "Backdoors:  none\n"
            "One-way exits:  none\n"
            "Unexplored exits:  none\n"
            "Gate 2: 2 sectors (depth,class:sector), deepest 6 at depth 2.\n"
            "1,-:5     2,-:6\n"
            "Backdoors:  none\n"
            "One-way exits:  none\n"
            "Unexplored exits:  none\n");
}

// Gate 2 and its bubble 3, 4, 5, each with seven unexplored warps (one back to the gate or to
// each other): the exits wrap into a second and third row, each entry after two blanks, never past
// column 79.
TEST(BubbleScreenTest, LongRunsOfWarpsWrap) {
  const Universe13 u{makewarps("1 2\n2 1 3\n"
                               "3 2 4 101 102 103 104 105\n"
                               "4 3 5 106 107 108 109 110\n"
                               "5 4 111 112 113 114 115 116\n",
                               200),
                     {}};
  run(u, "1\r\r2\r\r");
  const std::vector<std::string> rows = test::windowrows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[4].rfind("Unexplored exits:  3 > 101?  3 > 102?", 0), 0u) << rows[4];
  EXPECT_EQ(rows[5].rfind("  4 > 10", 0), 0u) << rows[5];
  EXPECT_EQ(rows[6].rfind("  5 > 11", 0), 0u) << rows[6];
  EXPECT_EQ(rows[6].substr(rows[6].size() - 8), "5 > 116?") << rows[6];
  std::string joined;
  for (size_t i = 4; i < rows.size(); ++i) {
    EXPECT_LE(rows[i].size(), 79u) << rows[i];
    joined += rows[i];
  }
  for (int t = 101; t <= 116; ++t)
    EXPECT_NE(joined.find(" > " + std::to_string(t) + "?"), std::string::npos) << t;
}

// Gates 2 to 31 along a chain, each with a pendant sector 100 + k: 30 bubbles of one sector, and
// 12 with the header to a page.
Universe13 chainofpendants() {
  std::string text = "1 2\n";
  for (int k = 2; k <= 31; ++k) {
    text += std::to_string(k) + " " + std::to_string(k - 1) + " " + std::to_string(100 + k);
    if (k < 31) text += " " + std::to_string(k + 1);
    text += "\n" + std::to_string(100 + k) + " " + std::to_string(k) + "\n";
  }
  return {makewarps(text, 200), {}};
}

TEST(BubbleScreenTest, PagesOfThirteenRowsEachUnderTheHeader) {
  const Universe13 u = chainofpendants();
  HeadlessBackend& screen = run(u, "1\r1\r  \r");
  ASSERT_EQ(screen.pages.size(), 2u);
  for (const std::string& page : screen.pages) {
    EXPECT_EQ(test::pagerows(page, 12, 12), kHeader);
    EXPECT_EQ(test::pagerows(page, 25, 25), "");
  }
  EXPECT_EQ(test::pagerows(screen.pages[0], 13, 13).substr(0, 5), "    2");
  EXPECT_EQ(test::pagerows(screen.pages[0], 24, 24).substr(0, 5), "   13");
  EXPECT_EQ(test::pagerows(screen.pages[1], 13, 13).substr(0, 5), "   14");
  const std::vector<std::string> last = test::windowrows();
  ASSERT_EQ(last.size(), 7u);
  EXPECT_EQ(last[0], kHeader);
  EXPECT_EQ(last[6].substr(0, 5), "   31");
  EXPECT_FALSE(pagestopped());
}

// After a gate's bubbles the question comes again, the bubbles still shown, until Enter or 0; a
// gate of no bubble says so and asks again too.
TEST(BubbleScreenTest, AsksForAnotherGateUntilEnterOrZero) {
  const Universe13 u = example();
  struct Case {
    std::string gates;  // the replies to "Specific gate: "
    const char* shown;  // the output window's first row at the end
  };
  const Case cases[] = {
      {"2\r3\r\r", "Gate 3: 3 sectors (depth,class:sector), deepest 10 at depth 2."},
      {"4\r0\r", "Gate 4: 2 sectors (depth,class:sector), deepest 13 at depth 2."},
      {"2\r9\r\r", "No bubble in the listing has gate 9."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gates);
    HeadlessBackend& screen = run(u, "\r\r" + c.gates + "x");
    EXPECT_TRUE(screen.pages.empty());
    EXPECT_EQ(test::row(12), c.shown);
    EXPECT_EQ(test::row(11).find("Specific gate: "), 5u);
    EXPECT_EQ(getch(), 'x') << "every reply was asked for";
  }
}

TEST(BubbleScreenTest, LeftAtAPagePause) {
  const Universe13 u = chainofpendants();
  for (const char* key : {"\x1b", "q", "Q"}) {
    HeadlessBackend& screen = run(u, std::string("1\r1\r") + key + "26\r");
    EXPECT_EQ(screen.pages.size(), 1u) << key;
    EXPECT_TRUE(pagestopped()) << key;
    EXPECT_EQ(test::row(11).find("Specific gate"), std::string::npos) << key;
  }
}

TEST(BubbleScreenTest, WhatTheSizesSay) {
  const Universe13 u = example();
  struct Case {
    const char* keys;
    std::string text;
  };
  const Case cases[] = {
      {"5\r\r", "No bubbles of 5 to 100 sectors.\n"},
      {"5\r3\r", "The largest bubble, 3, is below the smallest, 5.\n"},
      {"\r1\r", "The largest bubble, 1, is below the smallest, 2.\n"},
      {"\r-4\r", "The largest bubble, -4, is below the smallest, 2.\n"},
      {"\r101\r", "The largest bubble, 101, is above the universe's 100 sectors.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessBackend& screen = run(u, c.keys);
    EXPECT_TRUE(screen.pages.empty());
    EXPECT_EQ(test::windowtext(), c.text);
  }
  // Gate 2's bubble alone.
  run(u, "4\r4\r\r");
  EXPECT_EQ(test::windowrows().size(), 2u);
  EXPECT_EQ(test::row(13).substr(0, 5), "    2");
  // A smallest below 1 is 1: gate 7's {8} and gate 12's {13}, inside bubbles of two.
  run(u, "-5\r1\r\r");
  ASSERT_EQ(test::windowrows().size(), 3u);
  EXPECT_EQ(test::row(13).substr(0, 5), "    7");
  EXPECT_EQ(test::row(14).substr(0, 5), "   12");
}

TEST(BubbleScreenTest, TheQuestions) {
  const Universe13 u = example();
  // A size that is said ends the command, the question and its reply still on the input line.
  run(u, "\r1\r");
  EXPECT_EQ(test::row(11).find("Largest bubble (Enter for 100): 1·"), 5u);
  run(u, "x\r1\r");
  EXPECT_EQ(test::windowtext(), "The largest bubble, 1, is below the smallest, 2.\n");
  // A universe smaller than 100 sectors offers its own size.
  const Universe13 small{makewarps("1 2\n2 1 3\n3 2 4\n4 3\n", 20), {}};
  run(small, "\r30\r");
  EXPECT_EQ(test::row(11).find("Largest bubble (Enter for 20): 30"), 5u);
  EXPECT_EQ(test::windowtext(), "The largest bubble, 30, is above the universe's 20 sectors.\n");
  run(small, "\r\r\r");
  EXPECT_EQ(test::row(13).substr(0, 5), "    2");
}

}  // namespace
}  // namespace warpnav
