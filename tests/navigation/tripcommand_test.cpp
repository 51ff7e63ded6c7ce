// Command 14 on a scripted console: its questions, its refusals, the trip's rows and colours,
// rows wrapped between sectors and paged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/trip.h"
#include "platform/console/console.h"
#include "test_util.h"
#include "ui/pager.h"

namespace warpnav {
namespace {

// Command 14 on a universe of these warps.
void runtrip(SectorTable warps) {
  Universe u;
  u.warps = std::move(warps);
  tripcommand(u);
}

using test::makewarps;

// 1 to 4 by two ways of two warps (through 2 or 3), 4 to 5; 5 back to 1 one way; 6 unexplored.
constexpr const char* kSquare = "1 2 3\n2 4\n3 4\n4 5\n5 1 6\n";

// The console's cells of row `y` from column `x` on, `n` of them, as their colours.
std::vector<int> colours(int x, int y, int n) {
  std::vector<int> out;
  for (int k = 0; k < n; ++k) out.push_back(cellat(x + k, y).attr & 15);
  return out;
}

// Refusals end the command at once: the message alone in the output window, the input line still
// showing the question it answers (so no later question was asked).
TEST(TripCommandTest, RefusalsEndTheCommandAtTheQuestionTheyAnswer) {
  struct Case {
    const char* keys;
    const char* question;  // the start of row 11 after the frame's "╚═══╡"
    const char* message;
  };
  const Case cases[] = {
      {"x\r", "From: x", "Not a sector number: x"},
      {"\r", "From: ", "No sector given."},
      {"1 2\r", "From: 1 2", "One sector, not a list: 1 2"},
      {"0\r", "From: 0", "Sector 0 is not in the universe: it has sectors 1 to 6."},
      {"6\r", "From: 6", "Sector 6 is unexplored: no warps out of it are known."},
      {"1\r7\r", "To: 7", "Sector 7 is not in the universe: it has sectors 1 to 6."},
      {"1\r5\r2,x\r", "Through (blank for none): 2,x", "Not a sector number: x"},
      {"1\r5\r2 1\r", "Through (blank for none): 2 1", "Sector 1 is the start."},
      {"1\r5\r2,3,2\r", "Through (blank for none): 2,3,2", "Sector 2 is a stop twice."},
      {"1\r5\r9\r", "Through (blank for none): 9",
       "Sector 9 is not in the universe: it has sectors 1 to 6."},
      {"1\r5\r2 3\r3\r", "Avoid (blank for none): 3", "Sector 3 is to be avoided."},
      {"1\r5\r\r4 5\r", "Avoid (blank for none): 4 5", "Sector 5 is to be avoided."},
      {"1\r5\r\r-4\r", "Avoid (blank for none): -4", "Not a sector number: -4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::scripted(c.keys);
    const SectorTable t = makewarps(kSquare, 6);
    runtrip(t);
    EXPECT_EQ(test::windowrows(), std::vector<std::string>{c.message});
    // Columns 6 on: the question, the reply, the field's dots after it.
    EXPECT_TRUE(test::row(11).substr(5).starts_with(c.question + std::string("\u00b7")))
        << test::row(11);
  }
  // More than 16 stops, in a bigger universe.
  std::string stops;
  for (int s = 2; s <= 18; ++s) stops += std::to_string(s) + " ";
  test::scripted("1\r5\r" + stops + "\r");
  runtrip(makewarps(kSquare, 30));
  EXPECT_EQ(test::windowrows(), std::vector<std::string>{"Too many stops: 17 (at most 16)."});
}

TEST(TripCommandTest, TheTripItsCountAndTheOthersAsShort) {
  test::scripted("1\r4\r5\r\r");
  runtrip(makewarps(kSquare, 6));
  EXPECT_EQ(test::windowrows(), (std::vector<std::string>{
                                    "Distance:  6",
                                    "1\u00bb2\u00bb4\u00bb5\u00bb1\u00bb2\u00bb4",
                                    "4 courses of this length.",
                                    "1\u00bb2\u00bb4\u00bb5\u00bb1\u00bb3\u00bb4",
                                    "1\u00bb3\u00bb4\u00bb5\u00bb1\u00bb2\u00bb4",
                                    "1\u00bb3\u00bb4\u00bb5\u00bb1\u00bb3\u00bb4",
                                }));
  // The stop (5) and the destination in colour 14, arrows in 2; in the others the sectors where
  // they leave the first trip in 11.
  EXPECT_EQ(colours(1, 13, 13), (std::vector<int>{7, 2, 7, 2, 7, 2, 14, 2, 7, 2, 7, 2, 14}));
  EXPECT_EQ(colours(1, 15, 13), (std::vector<int>{7, 2, 7, 2, 7, 2, 14, 2, 7, 2, 11, 2, 14}));
  EXPECT_EQ(colours(1, 16, 13), (std::vector<int>{7, 2, 11, 2, 7, 2, 14, 2, 7, 2, 7, 2, 14}));
  EXPECT_EQ(colours(1, 17, 13), (std::vector<int>{7, 2, 11, 2, 7, 2, 14, 2, 7, 2, 11, 2, 14}));
  EXPECT_EQ(currentattr(), 7);

  // One stop: no question about the order. Avoiding 2 leaves one course.
  test::scripted("1\r4\r5\r2\r");
  runtrip(makewarps(kSquare, 6));
  EXPECT_EQ(test::windowrows(), (std::vector<std::string>{
                                    "Distance:  6",
                                    "1\u00bb3\u00bb4\u00bb5\u00bb1\u00bb3\u00bb4",
                                    "1 course of this length.",
                                }));
  // The same sector as start and destination.
  test::scripted("4\r4\r\r\r");
  runtrip(makewarps(kSquare, 6));
  EXPECT_EQ(test::windowrows(),
            (std::vector<std::string>{"Distance:  0", "4", "1 course of this length."}));
}

// A list longer than the input line runs on into the output window as it is typed; the trip
// is written on a cleared window, with nothing of the reply left beside it.
TEST(TripCommandTest, ALongListTypedLeavesNothingInTheWindow) {
  std::string avoid;
  for (int k = 0; k < 45; ++k) avoid += "6,";
  test::scripted("1\r5\r\r" + avoid + "\r");
  runtrip(makewarps(kSquare, 6));
  EXPECT_EQ(test::windowrows(),
            (std::vector<std::string>{"Distance:  3", "1\u00bb2\u00bb4\u00bb5",
                                      "2 courses of this length.", "1\u00bb3\u00bb4\u00bb5"}));
}

TEST(TripCommandTest, TheBestOrderSaysWhatItSaves) {
  // A ring 1 > 2 > 3 > 4 > 1 with 1 > 3 one way.
  const SectorTable ring = makewarps("1 2 3\n2 3\n3 4\n4 1\n", 4);
  struct Case {
    const char* keys;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"1\r1\r4,3\r\ry\r",
       {"Best order: 3 4, 3 warps fewer than the order given.", "Distance:  3",
        "1\u00bb3\u00bb4\u00bb1", "1 course of this length."}},
      {"1\r1\r4,3\r\rn\r",
       {"Distance:  6", "1\u00bb3\u00bb4\u00bb1\u00bb3\u00bb4\u00bb1", "1 course of this length."}},
      {"1\r1\r3,4\r\rY\r",
       {"The order given is the best one.", "Distance:  3", "1\u00bb3\u00bb4\u00bb1",
        "1 course of this length."}},
      // From 2 through 1 and 4 to 3: 4 first takes 2 + 1 + 1 warps, 1 first 3 + 2 + 2.
      {"2\r3\r1 4\r\ry\r",
       {"Best order: 4 1, 3 warps fewer than the order given.", "Distance:  4",
        "2\u00bb3\u00bb4\u00bb1\u00bb3", "1 course of this length."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::scripted(c.keys);
    runtrip(ring);
    EXPECT_EQ(test::windowrows(), c.rows);
  }
  // No order has a course (4 is unexplored: a dead end): the first leg of the order given that
  // has none.
  const SectorTable dead = makewarps("1 2 3\n2 1\n3 1 4\n", 4);
  test::scripted("1\r1\r4 2\r\ry\r");
  runtrip(dead);
  EXPECT_EQ(test::windowrows(),
            (std::vector<std::string>{"No course from 1 to 1", "No course for the leg 4 > 2"}));
  // One way only, 1 > 2 > 3 > 4: through 3 and 2 in that order there is no course.
  const SectorTable oneway = makewarps("1 2\n2 3\n3 4\n", 4);
  test::scripted("1\r4\r3 2\r\ry\r");
  runtrip(oneway);
  EXPECT_EQ(
      test::windowrows(),
      (std::vector<std::string>{"Best order: 2 3; the order given has no course.", "Distance:  3",
                                "1\u00bb2\u00bb3\u00bb4", "1 course of this length."}));
  test::scripted("1\r4\r3 2\r\rn\r");
  runtrip(oneway);
  EXPECT_EQ(test::windowrows(),
            (std::vector<std::string>{"No course from 1 to 4", "No course for the leg 3 > 2"}));
}

TEST(TripCommandTest, ACountBeyondTheLargestSaysMoreThan) {
  std::string text;
  for (int i = 0; i < 64; ++i) {
    const int a = 3 * i + 1;
    text += std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + 2) + "\n" +
            std::to_string(a + 1) + " " + std::to_string(a + 3) + "\n" + std::to_string(a + 2) +
            " " + std::to_string(a + 3) + "\n";
  }
  // The course and the three others take four pages.
  auto& b = test::scripted("1\r193\r\r\r" + std::string(10, ' '));
  runtrip(makewarps(text, 193));
  std::string all;
  for (const std::string& page : b.pages) all += test::pagerows(page, 12, 24) + "\n";
  all += test::windowtext();
  EXPECT_NE(all.find("\nmore than 18446744073709551615 courses of this length.\n"),
            std::string::npos)
      << all;
}

// A long trip: rows end after an arrow, numbers are never split, a full row is no empty one,
// and after every 13 rows the page pause; Esc there ends the listing.
TEST(TripCommandTest, LongTripsWrapBetweenSectorsAndPage) {
  std::string text;
  const int n = 3000;
  for (int s = 1000; s < n; ++s) text += std::to_string(s) + " " + std::to_string(s + 1) + "\n";
  const SectorTable chain = makewarps(text, n);
  auto& b = test::scripted("1000\r3000\r\r\r" + std::string(20, ' '));
  runtrip(chain);
  // 2000 warps of five characters and the destination: 10004 characters, 125 full rows and one
  // of 4, with "Distance:" and the count: 128 rows, nine pauses, the last page 11 rows.
  ASSERT_EQ(b.pages.size(), 9u);
  std::string course;
  for (size_t p = 0; p < b.pages.size(); ++p) {
    std::vector<std::string> rows;
    for (int y = 12; y <= 24; ++y) rows.push_back(test::pagerows(b.pages[p], y, y));
    for (const std::string& r : rows) ASSERT_FALSE(r.empty()) << "page " << p;
    for (size_t k = p == 0 ? 1 : 0; k < rows.size(); ++k) course += rows[k];
  }
  std::vector<std::string> last = test::windowrows();
  ASSERT_EQ(last.size(), 11u);
  for (size_t k = 0; k + 1 < last.size(); ++k) course += last[k];
  EXPECT_EQ(last.back(), "1 course of this length.");
  std::string want;
  for (int s = 1000; s < n; ++s) want += std::to_string(s) + "\u00bb";
  EXPECT_EQ(course, want + "3000");

  // Esc at the first page pause: nothing more is written.
  test::scripted("1000\r3000\r\r\r\x1b");
  runtrip(chain);
  EXPECT_TRUE(test::windowrows().empty());
  EXPECT_TRUE(pagestopped());
  clearpagestop();
}

}  // namespace
}  // namespace warpnav
