// Command 5's class question: the class table, the reply rules, the listing.
#include "reports/classify.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "report_fixtures.h"
#include "shell/commands.h"
#include "shell/session.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::portat;
using test::porttree;
using test::row;

TEST(ClassifyTest, ReplyGivesClass) {
  struct Case {
    const char* reply;
    int cls;
  };
  const Case cases[] = {
      {"1", 1},       {"7", 7},   {" 4", 4},   {"+6", 6},    {"bbs", 1}, {"BBS", 1},
      {"xyz bbs", 1},  // text before the first B or S is ignored
      {"SSB", 4},     {"ssb", 4}, {"S", 3},    {"S S", 5},   {"s1s", 5}, {"sbs and more", 5},
      {"3SS", 3},  // a number wins over letters
      {"B5", 8},      {"", 8},    {"0", 8},    {"xyz", 8},   {"9", 9},   {"-1", -1},
      {"aSSS", 7},    {"bss", 6}, {"0sbb", 3}, {"65537", 1},  // kept in 16 bits
  };
  for (const Case& c : cases) EXPECT_EQ(classofreply(c.reply), c.cls) << '"' << c.reply << '"';
}

// Ports of several classes; the class 1 ports are sectors 3, 8, 20, 41, 77 and 990.
PortTree mixedports() {
  return porttree({portat(2, 5, 5, 5), portat(3, -1, -1, 5), portat(8, 0, 0, 9),
                   portat(20, -4, -4, 4), portat(33, 5, -1, -1), portat(41, -7, 0, 1),
                   portat(77, -1, -1, 1), portat(500, 1, 1, -1), portat(990, -1, -1, 1)});
}

TEST(ClassifyTest, ListsMatchingSectorsInAscendingOrder) {
  PortTree ports = mixedports();
  test::scripted("xyz bbs\r");
  classify(ports.root, 1000);
  EXPECT_EQ(row(11).substr(5, 28), "Port class to find:  xyz bbs") << row(11);
  EXPECT_EQ(row(12), "Scan of class 1 ports.");
  EXPECT_EQ(row(13), "   3       8      20      41      77     990");
  EXPECT_EQ(row(14), "");
}

TEST(ClassifyTest, TenEntriesFillARow) {
  std::vector<_port> list;
  for (int s = 1; s <= 11; ++s) list.push_back(portat(s * 10, 1, 1, -1));
  PortTree ports = porttree(list);
  test::scripted("4\r");
  classify(ports.root, 1000);
  EXPECT_EQ(row(13),
            "  10      20      30      40      50      60      70      80      90     100");
  EXPECT_EQ(row(14), " 110");
}

TEST(ClassifyTest, ClassWithoutPortsPrintsOnlyTheHeading) {
  PortTree ports = mixedports();
  for (const char* reply : {"9\r", "-1\r", "6\r"}) {
    test::scripted(reply);
    classify(ports.root, 1000);
    EXPECT_EQ(row(12).rfind("Scan of class ", 0), 0u) << reply;
    EXPECT_EQ(row(13), "") << reply;
  }
  test::scripted("-1\r");
  classify(ports.root, 1000);
  EXPECT_EQ(row(12), "Scan of class -1 ports.");
}

TEST(ClassifyTest, ListingCoversEverySectorOfALargerUniverse) {
  PortTree ports = porttree({portat(999, -1, -1, 1), portat(1000, -1, -1, 1),
                             portat(1001, -1, -1, 1), portat(1999, -1, -1, 1)});
  test::scripted("bbs\r");
  classify(ports.root, 2000);
  EXPECT_EQ(row(13), " 999    1000    1001    1999");
}

TEST(ClassifyTest, FiveDigitSectorsKeepTheirColumns) {
  // Regression: five-digit numbers in four columns ran into the next entry and the rows drifted.
  std::vector<_port> list;
  for (int s : {7, 9999, 10000, 12345, 19990, 19991, 19992, 19993, 19994, 19995, 20000})
    list.push_back(portat(s, -1, -1, 1));
  PortTree ports = porttree(list);
  test::scripted("1\r");
  classify(ports.root, 20000);
  EXPECT_EQ(row(13),
            "    7    9999   10000   12345   19990   19991   19992   19993   19994   19995");
  EXPECT_EQ(row(14), "20000");
  // Below 10,000 sectors the numbers keep four columns.
  test::scripted("1\r");
  classify(ports.root, 9999);
  EXPECT_EQ(row(13), "   7    9999");
}

// Sectors 1 to `count`, every one with a class 4 port.
PortTree classfour(int count) {
  std::vector<_port> list;
  for (int s = 1; s <= count; ++s) list.push_back(portat(s, 1, 1, -1));
  return porttree(list);
}

// The rows of ten entries of sectors `first` to `last`, as the listing writes them.
std::string entryrows(int first, int last) {
  std::string text;
  for (int s = first; s <= last; ++s) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "%4d    ", s);
    text += entry;
    if ((s - first) % 10 == 9 || s == last) {
      while (text.back() == ' ') text.pop_back();
      if (s != last) text += "\n";
    }
  }
  return text;
}

// A listing longer than the window once scrolled its heading and first rows away: it pages by 13
// rows, the heading the first page's first, and pauses only when another row follows.
TEST(ClassifyTest, PagesOnlyBeyondOneWindow) {
  struct Case {
    int ports;
    std::vector<std::pair<int, int>> pages;  // the sectors each pause shows
    std::pair<int, int> last;                // and the window at the end
  };
  const Case cases[] = {
      {1, {}, {1, 1}},
      {129, {}, {1, 129}},  // the heading and 13 rows: the window is full, nothing scrolls
      {130, {{1, 120}}, {121, 130}},
      {250, {{1, 120}}, {121, 250}},
      {251, {{1, 120}, {121, 250}}, {251, 251}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ports);
    PortTree ports = classfour(c.ports);
    HeadlessBackend& screen = test::scripted("4\r" + std::string(8, ' '));
    EXPECT_TRUE(classify(ports.root, 1000));
    ASSERT_EQ(screen.pages.size(), c.pages.size());
    for (size_t k = 0; k < c.pages.size(); ++k) {
      const auto [first, last] = c.pages[k];
      EXPECT_EQ(test::pagerows(screen.pages[k], 12, 25),
                (k == 0 ? "Scan of class 4 ports.\n" : "") + entryrows(first, last) + "\n")
          << "page " << k;
    }
    const std::string heading = c.pages.empty() ? "Scan of class 4 ports.\n" : "";
    std::string window;
    for (const std::string& line : test::windowrows()) window += line + "\n";
    EXPECT_EQ(window, heading + entryrows(c.last.first, c.last.second) + "\n");
    EXPECT_EQ(kbhit(), 1) << "no pause after the last row";
  }
}

TEST(ClassifyTest, EscOrQAtAPageEndsTheCommand) {
  for (const char* key : {"\x1b", "q", "Q"}) {
    SCOPED_TRACE(key);
    Session s;
    s.universe.warps = test::makewarps("1 2\n2 1\n");
    s.universe.ports = classfour(300);
    HeadlessBackend& screen = test::scripted(std::string("4\r") + key + "1\r ");
    process(5, s);
    ASSERT_EQ(screen.pages.size(), 1u) << "the first page's pause only";
    EXPECT_EQ(test::windowrows(), std::vector<std::string>{});
    EXPECT_EQ(test::row(11).find("Specific sector:"), std::string::npos) << test::row(11);
    EXPECT_EQ(kbhit(), 1) << "nothing more was asked";
  }
}

}  // namespace
}  // namespace warpnav

namespace warpnav {
namespace {

TEST(ClassifyTest, EndToEndCommand5) {
  test::TempDir dir;
  test::writesmalluniverse(dir);
  test::RunResult r = test::runwarpnav(dir.path, {}, " 5\nbbs\n40\n 5\n3ss\n\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 3u);
  // The question comes on the input line again, and the report replaces the class listing.
  EXPECT_NE(test::pagerows(pages[1], 11, 11).find("Specific sector:  40\xC2\xB7"),
            std::string::npos);
  EXPECT_EQ(test::outputrows(pages[1]),
            "**** Report for sector 40  (class 1)\n"
            "\n"
            " Items     Status   Trading % of max\n"
            " -----     ------   ------- --------\n"
            "Fuel Ore   Buying        5      5%\n"
            "Organics   Buying        6      6%\n"
            "Equipment  Selling       7      7%\n"
            "\n"
            "Warps out:       1      2      3     30\n"
            "Warps in:       30\n"
            "\n"
            "\n"
            "\n");
  // An empty reply to the sector question.
  EXPECT_NE(test::pagerows(pages[2], 11, 11).find("Specific sector:  \xC2\xB7"), std::string::npos);
  EXPECT_EQ(test::outputrows(pages[2]), "Illegal sector number." + std::string(13, '\n'));
}

}  // namespace
}  // namespace warpnav
