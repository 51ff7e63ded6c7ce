// Tests of the session-log parser: the rebuilt lines, every record kind and the lines rejected.
#include "logparse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/gamelog_util.h"

namespace warpnav {
namespace {

using test::kListEnd;
using test::kNoticeEnd;
using test::kTextEnd;

// Makes an owned copy, because a string_view does not join to a std::string with `+`; the tests
// build their logs by joining the line-end constants and literals this way.
std::string str(std::string_view s) {
  return std::string(s);
}

// Copies the matching events in the order the parser gave them, so index k of the result is the
// k-th record of that kind in the log. The tests lean on this when they pair results with expected
// values by position.
std::vector<LogEvent> ofkind(const std::vector<LogEvent>& events, LogKind kind) {
  std::vector<LogEvent> out;
  for (const auto& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// `warps.warp` has a fixed room and only its first `count` entries belong to the record; copying
// just those keeps unused slots out of the comparison and gives ints that compare with a plain
// list.
std::vector<int> warpsof(const LogEvent& e) {
  return std::vector<int>(e.warps.warp.begin(), e.warps.warp.begin() + e.warps.count);
}

// Comparing this list with a one-element vector checks two things at once: that exactly one line
// was rejected, and that its text is the expected one. A second rejection following from the same
// bad record fails the test too.
std::vector<std::string> rejectedtexts(const std::vector<LogEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : ofkind(events, LogKind::rejected)) out.push_back(e.text);
  return out;
}

// Takes quantity and percentage side by side for fuel ore, organics and equipment, the order of
// the screen, and regroups them as PortFigures holds them: three quantities, then three
// percentages. A negative quantity means the port buys. figures(-2780, 100, -790, 100, 1100, 100)
// gives {-2780, -790, 1100} and {100, 100, 100}. The casts are needed because a braced initializer
// refuses to narrow an int.
PortFigures figures(int fq, int fp, int oq, int op, int eq, int ep) {
  return PortFigures{
      {static_cast<int16_t>(fq), static_cast<int16_t>(oq), static_cast<int16_t>(eq)},
      {static_cast<int16_t>(fp), static_cast<int16_t>(op), static_cast<int16_t>(ep)}};
}

// The line as the screen showed it, seen through the text of a rejected record line: each raw
// line here rebuilds to a computer warp display with a target that is not a number.
TEST(LogParseTest, LinesAreRebuiltAsTheScreenShowedThem) {
  struct Case {
    const char* what;
    std::string raw;
    std::string shown;
  };
  // The x stands where the first warp belongs, so the line is recognised as a warp display and
  // then refused, and the refusal carries the rebuilt text. A line that parsed would yield only
  // numbers and hide errors in the columns.
  const std::string bad = "Sector 5 has warps to sector(s) :  x";
  // Text lands at a cursor that escapes move without erasing. In the typed correction the 9 is
  // stepped back over, blanked, stepped back over again and replaced by x. In "yy", two columns
  // back puts x on the first y and one forward passes the second, leaving "xy". With "xyz", two
  // back stands on y and the erase takes y and z. The tab case starts at column 33, as the text
  // before it is 33 characters, and moves to column 40, which shows as seven blanks.
  const std::vector<Case> cases = {
      {"colours inside the label and before numbers",
       "\x1b[1;32mSector \x1b[33m5 has \x1b[0mwarps to sector(s) :  \x1b[1;36mx\r\n", bad},
      {"CR ESC[0m LF line end", bad + "\r\x1b[0m\n", bad},
      {"LF CR line end: the CR starts the next line", bad + str(kNoticeEnd), bad},
      {"an asynchronous message clears the prompt it overwrites",
       "Command [TL=00:00:00]:[4] (?=Help)? \r\x1b[K" + bad + "\r\n", bad},
      {"cursor up before the message", "junk\r\x1b[1A\x1b[K" + bad + "\r\n", bad},
      {"a progress bar of backspaces before the text", "|\b/\b-\b\\\b \b" + bad + "\r\n", bad},
      {"backspaces correcting typed text", "Sector 5 has warps to sector(s) :  9\b \bx\r\n", bad},
      {"a tab moves to the next multiple of 8", "Sector 5 has warps to sector(s) :\tx\r\n",
       "Sector 5 has warps to sector(s) :       x"},
      {"cursor back and forward", "Sector 5 has warps to sector(s) :  yy\x1b[2Dx\x1b[1C\r\n",
       "Sector 5 has warps to sector(s) :  xy"},
      {"erase to the end of the line", "Sector 5 has warps to sector(s) :  xyz\x1b[2D\x1b[K\r\n",
       bad},
      {"other escapes: charset, keypad, title", "\x1b(B\x1b=\x1b]0;title\a" + bad + "\r\n", bad},
      {"control characters other than these show nothing", "\a\x0e" + bad + "\x7f\r\n", bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rejectedtexts(parselog(c.raw, 1000)), std::vector<std::string>{c.shown});
  }
}

// The columns follow from the number of digits in the universe's size: the sector takes that many,
// and each warp one more for the blank before it. For 20000 that is 5 and then 6 columns, for 1000
// it is 4 and 5, for 20 it is 2 and 3. Wrong widths would split the same line at other places, so
// the size has to be right before a list is read.
TEST(LogParseTest, InterrogationWarpListInTheUniverseWidth) {
  struct Case {
    int sectors;
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::vector<int>>> want;
  };
  const std::vector<Case> cases = {
      {20000,
       {"    3     1     2     4  8008 12952", "19987  2173  2278 10866"},
       {{3, {1, 2, 4, 8008, 12952}}, {19987, {2173, 2278, 10866}}}},
      {1000,
       {"   3    1    2    4  808  952", "1000   17"},
       {{3, {1, 2, 4, 808, 952}}, {1000, {17}}}},
      {20,
       {" 3  1  2  4 18", "20  1  2  3  4  5  6  7"},
       {{3, {1, 2, 4, 18}}, {20, {1, 2, 3, 4, 5, 6, 7}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sectors);
    // The ": " prompt is what opens a list; the extra line end after the last entry makes the
    // blank line that closes it.
    std::string log = ": " + str(kListEnd);
    for (const auto& l : c.lines) log += l + str(kListEnd);
    log += str(kListEnd) + ": ";
    const auto events = parselog(log, c.sectors);
    const auto warps = ofkind(events, LogKind::warps);
    ASSERT_EQ(warps.size(), c.want.size());
    EXPECT_TRUE(ofkind(events, LogKind::rejected).empty());
    for (size_t k = 0; k < warps.size(); ++k) {
      EXPECT_EQ(warps[k].sector, c.want[k].first);
      EXPECT_EQ(warpsof(warps[k]), c.want[k].second);
      EXPECT_EQ(warps[k].line, static_cast<long>(k) + 2);
    }
  }
}

// After the sector, in the universe's width, each good has a blank, a sign column, five columns of
// quantity, a blank, three columns of percentage and the %. The minus sign therefore stands apart
// from 2520 but touches 12345. The quantity's width stays five whatever the universe's size.
TEST(LogParseTest, InterrogationPortReport) {
  struct Case {
    const char* what;
    int sectors;
    std::string line;
    int sector;
    PortFigures port;
  };
  // Quantities are kept in 16 bits and held at the ends of that range instead of wrapping: -65530
  // becomes -32768, and both 40000 and 32768 become 32767, with the percentages unchanged. A
  // quantity of 0 loses its sign, so "-    0" and "     0" give the same figure. One blank after
  // the last % is accepted.
  const std::vector<Case> cases = {
      {"the game's own line", 20000, "    2 - 2520 100%    850 100% - 2380 100%", 2,
       figures(-2520, 100, 850, 100, -2380, 100)},
      {"a five-digit quantity touching its sign", 20000,
       "   17 -12345  99%  30000   0%      0  50%", 17, figures(-12345, 99, 30000, 0, 0, 50)},
      {"one trailing blank", 1000, " 999   1200  37%    300  81% -   44   0% ", 999,
       figures(1200, 37, 300, 81, -44, 0)},
      {"quantities above 32767 kept as warpnav keeps them", 1000,
       "   5 -65530 100%  40000  80%  32768   1%", 5, figures(-32768, 100, 32767, 80, 32767, 1)},
      {"a port that buys everything", 20, " 9 -   10  10% -   20  20% -   30  30%", 9,
       figures(-10, 10, -20, 20, -30, 30)},
      {"quantities of 0, bought or sold", 20, "20 -    0   0%      0   0%      0 100%", 20,
       figures(0, 0, 0, 0, 0, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto events = parselog(": \r\n" + c.line + "\r\n\r\n: ", c.sectors);
    const auto ports = ofkind(events, LogKind::port);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].sector, c.sector);
    EXPECT_EQ(ports[0].port, c.port);
    EXPECT_TRUE(ofkind(events, LogKind::rejected).empty());
  }
}

// Each line stands in an open list, so it must either be a full record or be reported. `wrongsize`
// separates lines that point to another universe size, through their wider columns or a number
// above 1000, from lines that are malformed at any size. A trailing blank is refused on a warp
// line although a port line may have one; two are refused there as well.
TEST(LogParseTest, ListLinesThatDoNotParseAreRejectedWhole) {
  struct Case {
    const char* what;
    std::string line;
    bool wrongsize;
  };
  const std::vector<Case> cases = {
      {"laid out for 20000 sectors in a 1000-sector universe", "    3     1     2", true},
      {"a warp beyond the universe", "   3    1 1001", true},
      {"a trailing blank on a warp line", "   3    1    2 ", false},
      {"warps not ascending", "   3    2    1", false},
      {"a warp twice", "   3    2    2", false},
      {"eight warps", "   3    1    2    4    5    6    7    8    9", false},
      {"no warps", "   3", false},
      {"a field one column short", "   3   1    2", false},
      {"a leading zero", "   3 0001", false},
      {"sector 0", "   0    1", false},
      {"a letter among the warps", "   3    1    x", false},
      {"a percentage above 100", "   2 - 2520 101%    850 100% - 2380 100%", false},
      {"a sign other than - or blank", "   2 + 2520 100%    850 100% - 2380 100%", false},
      {"a field without its %", "   2 - 2520 100     850 100% - 2380 100%", false},
      {"two goods only", "   2 - 2520 100%    850 100%", false},
      {"two trailing blanks", "   2 - 2520 100%    850 100% - 2380 100%  ", false},
      {"a port beyond the universe", "1001 - 2520 100%    850 100% - 2380 100%", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto events = parselog(": \r\n" + c.line + "\r\n\r\n: ", 1000);
    const auto rejected = ofkind(events, LogKind::rejected);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].line, 2);
    EXPECT_EQ(rejected[0].text, c.line);
    EXPECT_EQ(rejected[0].wrongsize, c.wrongsize);
    // The rejection is the only event, so the good fields ahead of the bad one, such as sector 3
    // and warp 1 in "   3    1    x", do not come out as a shorter record.
    EXPECT_EQ(events.size(), 1u) << "nothing of the line is used";
  }
}

// Outside a list a line that starts with a number is ordinary text. Sector 3 is read after the
// first prompt, the blank line closes the list, and then both "   4    1" and the line about the
// hold pass without a record or a rejection. The next prompt opens a list again, so sector 5
// counts, even though the log ends without a blank line after it.
TEST(LogParseTest, ListsEndAtTheBlankLine) {
  const std::string log =
      ": \r\n   3    1\r\n\r\n   4    1\r\n  12 items in the hold\r\n: \r\n   5    1\r\n";
  const auto events = parselog(log, 1000);
  const auto warps = ofkind(events, LogKind::warps);
  ASSERT_EQ(warps.size(), 2u);
  EXPECT_EQ(warps[0].sector, 3);
  EXPECT_EQ(warps[1].sector, 5);
  EXPECT_TRUE(ofkind(events, LogKind::rejected).empty());
}

TEST(LogParseTest, SectorDisplayInColour) {
  // Only the first display is given a port, so a single portseen event is expected, and it must
  // name sector 123 and not the display that follows. The universe has to be 20000 here, as 18964
  // would be out of range in a smaller one.
  const std::string log = test::sectordisplay(123, {4, 56, 789}, {56}, "Dyson, Class 1 (BBS)") +
                          "\r\n" + test::sectordisplay(18964, {8247, 18963}, {8247});
  const auto events = parselog(log, 20000);
  const auto warps = ofkind(events, LogKind::warps);
  ASSERT_EQ(warps.size(), 2u);
  EXPECT_EQ(warps[0].sector, 123);
  EXPECT_EQ(warpsof(warps[0]), (std::vector<int>{4, 56, 789}));
  EXPECT_EQ(warps[1].sector, 18964);
  EXPECT_EQ(warpsof(warps[1]), (std::vector<int>{8247, 18963}));
  const auto seen = ofkind(events, LogKind::portseen);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].sector, 123);
  EXPECT_TRUE(ofkind(events, LogKind::rejected).empty());
  EXPECT_TRUE(ofkind(events, LogKind::port).empty()) << "a Ports line has no figures";
}

// The issue's own coloured warps line, after a display with optional lines.
TEST(LogParseTest, WarpsLineOfTheGameWithItsColours) {
  // The sector comes from the "Sector  :" line and has to be remembered across the beacon and
  // trader lines, including the indented continuation. The brackets round 8247 are dropped, and
  // the colour changes between bracket, dash and number must not break up the list.
  const std::string log =
      "Sector  : 18965 in uncharted space.\r\x1b[0m\nBeacon  : FedSpace\r\x1b[0m\n"
      "Traders : Someone, w/ 30 ftrs,\r\x1b[0m\n           in Some Ship\r\x1b[0m\n"
      "\x1b[1;32mWarps to Sector(s) \x1b[33m:  \x1b[0;35m(\x1b[1;31m8247\x1b[0;35m)\x1b[32m - "
      "\x1b[1;36m18964\r\x1b[0m\n";
  const auto warps = ofkind(parselog(log, 20000), LogKind::warps);
  ASSERT_EQ(warps.size(), 1u);
  EXPECT_EQ(warps[0].sector, 18965);
  EXPECT_EQ(warpsof(warps[0]), (std::vector<int>{8247, 18964}));
  // The event carries the number of the warps line, the fifth here, not that of the line where the
  // display began.
  EXPECT_EQ(warps[0].line, 5);
}

TEST(LogParseTest, ProbeViewSaysNothingOfTheWarps) {
  // "(unexplored)" at the end of the sector line is what marks the view as a probe's. The Ports
  // line is still believed and gives a portseen event, but the sector does not become the owner of
  // the warps line; otherwise 5 and 6 would be recorded as the warps of 274.
  const std::string log =
      "Sector  : 274 in uncharted space (unexplored).\r\x1b[0m\n"
      "Ports   : Somewhere, Class 2 (BSB)\r\x1b[0m\n"
      "Warps to Sector(s) :  5 - 6\r\x1b[0m\n";
  const auto events = parselog(log, 1000);
  EXPECT_TRUE(ofkind(events, LogKind::warps).empty());
  ASSERT_EQ(ofkind(events, LogKind::portseen).size(), 1u);
  // A warps line that no ordinary display precedes belongs to no sector.
  EXPECT_EQ(rejectedtexts(events), std::vector<std::string>{"Warps to Sector(s) :  5 - 6"});
}

// A screen pause between the parts of a record, printed on its own line or erased on the line.
TEST(LogParseTest, RecordSplitByAScreenPause) {
  const std::string display =
      "Sector  : 77 in uncharted space.\r\x1b[0m\n"
      "Planets : (M) Rock\r\x1b[0m\n";
  const std::string warps = "Warps to Sector(s) :  76 - 78\r\x1b[0m\n";
  // "[Pause]" is seven characters. The first form takes a line of its own, which the open display
  // has to survive. The second goes back to the line's start and erases it; the third steps back
  // seven columns, writes seven blanks and steps back again. In these two the warps text then
  // begins at column 0 of the very line that held the pause.
  for (const std::string& pause : {str("[Pause]\r\n"), str("\x1b[1;33m[Pause]\x1b[0m\r\x1b[K"),
                                   str("[Pause]\b\b\b\b\b\b\b       \b\b\b\b\b\b\b")}) {
    SCOPED_TRACE(pause);
    const auto events = parselog(display + pause + warps, 1000);
    const auto got = ofkind(events, LogKind::warps);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sector, 77);
    EXPECT_EQ(warpsof(got[0]), (std::vector<int>{76, 78}));
    EXPECT_TRUE(ofkind(events, LogKind::rejected).empty());
  }
  // A plot and a Commerce table split the same way.
  const std::string log =
      "The shortest path (3 hops, 9 turns) from sector 1 to sector 4 is:\r\n"
      "1 > 2 >\r\n[Pause]\r\n (3) > 4\r\n" +
      str("Command [TL=00:00:00]:[9] (?=Help)? : P\r\n") +
      " Items     Status  Trading % of max OnBoard\r\n"
      " -----     ------  ------- -------- -------\r\n"
      "Fuel Ore   Buying    2780    100%      75\r\n[Pause]\r\x1b[K"
      "Organics   Buying     790    100%       0\r\n"
      "Equipment  Selling   1100    100%       0\r\n";
  const auto events = parselog(log, 1000);
  ASSERT_EQ(ofkind(events, LogKind::plot).size(), 1u);
  EXPECT_EQ(ofkind(events, LogKind::plot)[0].path, (std::vector<int16_t>{1, 2, 3, 4}));
  ASSERT_EQ(ofkind(events, LogKind::port).size(), 1u);
  EXPECT_EQ(ofkind(events, LogKind::port)[0].sector, 9);
  EXPECT_TRUE(ofkind(events, LogKind::rejected).empty());
}

TEST(LogParseTest, ComputerWarpDisplay) {
  // The middle line mentions a sector but is no record, so it yields no event. In the third, 4 and
  // 56 are valid and only 1789 exceeds 1000: the whole line is refused and flagged as a sign of a
  // wrong universe size.
  const std::string log =
      "Sector 123 has warps to sector(s) :  4 - 56 - 789\r\x1b[0m\n"
      "You have never visited sector 124.\r\x1b[0m\n"
      "Sector 125 has warps to sector(s) :  4 - 56 - 1789\r\x1b[0m\n";
  const auto events = parselog(log, 1000);
  const auto warps = ofkind(events, LogKind::warps);
  ASSERT_EQ(warps.size(), 1u);
  EXPECT_EQ(warps[0].sector, 123);
  EXPECT_EQ(warpsof(warps[0]), (std::vector<int>{4, 56, 789}));
  const auto rejected = ofkind(events, LogKind::rejected);
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0].line, 3);
  EXPECT_TRUE(rejected[0].wrongsize);
}

TEST(LogParseTest, DisplayWarpLinesThatDoNotParse) {
  const std::vector<std::string> bad = {
      "Warps to Sector(s) :  4 - 5 - 6 - 7 - 8 - 9 - 10 - 11",  // eight warps
      "Warps to Sector(s) :  4 - 4",
      "Warps to Sector(s) :  4 -",
      "Warps to Sector(s) :  4 - (5",
      "Warps to Sector(s) :",
      "Warps to Sector(s) :  4, 5",
  };
  // An ordinary display of sector 3 comes first, so that the warps line has an owner and its own
  // form is the only ground for refusing it. A dash at the end does not announce a continuation
  // here, unlike the ">" of a course plot.
  for (const auto& line : bad) {
    SCOPED_TRACE(line);
    const auto events = parselog("Sector  : 3 in uncharted space.\r\n" + line + "\r\n", 1000);
    EXPECT_TRUE(ofkind(events, LogKind::warps).empty());
    EXPECT_EQ(rejectedtexts(events), std::vector<std::string>{line});
  }
  // Seven is the most warps a sector can have, so this is the accepted side of the limit whose
  // other side is the eight-warp line above.
  const auto seven = parselog(
      "Sector  : 3 in uncharted space.\r\nWarps to Sector(s) :  1 - 2 - 4 - 5 - 6 - 7 - 8\r\n",
      1000);
  ASSERT_EQ(ofkind(seven, LogKind::warps).size(), 1u) << "seven warps fit a line";
  EXPECT_EQ(ofkind(seven, LogKind::warps)[0].warps.count, 7);
}

TEST(LogParseTest, CommerceReportAfterDocking) {
  // "Buying" in the table becomes a negative quantity and "Selling" a positive one, the same signs
  // as in the interrogation's port report, so records from both sources can be compared directly.
  const PortFigures port = figures(-2780, 100, -790, 100, 1100, 100);
  auto events = parselog(test::commercereport(2142, port), 20000);
  ASSERT_EQ(ofkind(events, LogKind::port).size(), 1u);
  EXPECT_EQ(ofkind(events, LogKind::port)[0].sector, 2142);
  EXPECT_EQ(ofkind(events, LogKind::port)[0].port, port);

  // Without a prompt, the last sector display names the sector; a probe's display does not.
  const std::string table =
      " Items     Status  Trading % of max OnBoard\r\n"
      "Fuel Ore   Selling   2780     50%      75\r\n"
      "Organics   Buying     790      7%       0\r\n"
      "Equipment  Buying    1100    100%       0\r\n";
  // Sector 13 is the later display but a probe's, so the table has to go to 12. The OnBoard
  // column, 75 in the first row, is read past and does not appear in the figures.
  events = parselog(
      "Sector  : 12 in uncharted space.\r\nWarps to Sector(s) :  1\r\n"
      "Sector  : 13 in uncharted space (unexplored).\r\n" +
          table,
      1000);
  ASSERT_EQ(ofkind(events, LogKind::port).size(), 1u);
  EXPECT_EQ(ofkind(events, LogKind::port)[0].sector, 12);
  EXPECT_EQ(ofkind(events, LogKind::port)[0].port, figures(2780, 50, -790, 7, -1100, 100));

  // Nothing names the sector: the table is rejected at its header.
  events = parselog(table, 1000);
  EXPECT_TRUE(ofkind(events, LogKind::port).empty());
  EXPECT_EQ(rejectedtexts(events),
            std::vector<std::string>{" Items     Status  Trading % of max OnBoard"});
}

TEST(LogParseTest, CommerceTablesThatDoNotParse) {
  // The prompt names sector 5, which leaves the rows as the only cause of failure. A bad row is
  // reported by its own text and ends the table; a table that stops before its third good has no
  // bad row to show, so its header is reported instead.
  const std::string head =
      "Command [TL=00:00:00]:[5] (?=Help)? : P\r\n"
      " Items     Status  Trading % of max OnBoard\r\n";
  struct Case {
    const char* what;
    std::string rows;
    std::string rejected;
  };
  const std::vector<Case> cases = {
      {"a quantity that is not a number", "Fuel Ore   Buying    27x0    100%      75\r\n",
       "Fuel Ore   Buying    27x0    100%      75"},
      {"rows out of order", "Organics   Buying     790    100%       0\r\n",
       "Organics   Buying     790    100%       0"},
      {"a status other than Buying or Selling", "Fuel Ore   Trading   2780    100%      75\r\n",
       "Fuel Ore   Trading   2780    100%      75"},
      {"the table cut short by the prompt",
       "Fuel Ore   Buying    2780    100%      75\r\nCommand [TL=00:00:00]:[5] (?=Help)? \r\n",
       " Items     Status  Trading % of max OnBoard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto events = parselog(head + c.rows, 1000);
    EXPECT_TRUE(ofkind(events, LogKind::port).empty());
    EXPECT_EQ(rejectedtexts(events), std::vector<std::string>{c.rejected});
  }
}

TEST(LogParseTest, SizeFromTheSettingsScreen) {
  struct Case {
    std::string line;
    long size;
  };
  // The parser is told 1000 in each case, and the size event must give the screen's figure
  // regardless. Commas between thousands are optional: "20,000" and "20000" both give 20000.
  const std::vector<Case> cases = {
      {test::settingsline(20000, false), 20000},
      {test::settingsline(5000, true), 5000},
      {" Maximum players 200, sectors 20,000, ports 8,000, planets 4,000.\r\n", 20000},
      {" Maximum players 10, sectors 50000, ports 8000, planets 4000.\r\n", 50000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The size-only pass must find the same event as the full one. The empty line put in front
    // makes the settings line number 2 in both.
    for (bool sizeonly : {false, true}) {
      const auto events = parselog("\r\n" + c.line, 1000, sizeonly);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].kind, LogKind::size);
      EXPECT_EQ(events[0].size, c.size);
      EXPECT_EQ(events[0].line, 2);
    }
  }
  // A full stop is no thousands separator, so the line is refused as a whole and not read as 20
  // sectors. In the size-only pass the same line is silent, since that pass reports no rejections
  // for it.
  const std::string bad = " Maximum players 200, sectors 20.000, ports 8000, planets 4000.";
  EXPECT_EQ(rejectedtexts(parselog(bad + "\r\n", 1000)), std::vector<std::string>{bad});
  EXPECT_TRUE(parselog(bad + "\r\n", 1000, true).empty());
}

TEST(LogParseTest, CoursePlotsWrappedOverLines) {
  const std::string computer =
      "The shortest path (12 hops, 36 turns) from sector 1 to sector 11 is:\r\x1b[0m\n"
      "1 > 3 > (1929) > (794) > 500 > (600) > 700 > 800 > (900) > 1000 > 1100 > (6255) >\r\x1b[0m\n"
      " (11)\r\x1b[0m\n";
  // This form has no hop count; FM and TO give only the two ends to check against. Its path lines
  // also start with numbers behind a ": " prompt, so the parser must take them for the plot before
  // it tries them as warp or port lines.
  const std::string interrogation =
      ": \r\nFM > 1\r\n  TO > 11\r\n1 > 3 > (1929) >\r\n (794) > 11\r\n\r\n: ";
  auto plots = ofkind(parselog(computer, 20000), LogKind::plot);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].path,
            (std::vector<int16_t>{1, 3, 1929, 794, 500, 600, 700, 800, 900, 1000, 1100, 6255, 11}));
  EXPECT_EQ(plots[0].line, 3);
  auto events = parselog(interrogation, 20000);
  plots = ofkind(events, LogKind::plot);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].path, (std::vector<int16_t>{1, 3, 1929, 794, 11}));
  EXPECT_TRUE(ofkind(events, LogKind::rejected).empty()) << "the path is no list line";
  EXPECT_TRUE(ofkind(events, LogKind::warps).empty());
  // The generated form: many lines.
  std::vector<int> path;
  for (int s = 1; s <= 40; ++s) path.push_back(s * 7);
  plots = ofkind(parselog(test::computerplot(path, 6), 1000), LogKind::plot);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].path.size(), 40u);
}

TEST(LogParseTest, PlotsThatDoNotParseAreRejectedOnce) {
  // Two hops from 1 to 3 call for three sectors, the first 1 and the last 3. "1 > 3" has the right
  // ends but one hop; "1 > 2 > 4" has the right count but the wrong end.
  const std::string header = "The shortest path (2 hops, 6 turns) from sector 1 to sector 3 is:";
  struct Case {
    const char* what;
    std::string log;
    std::string rejected;
  };
  // The path with a sector twice has its own header of three hops, so count and ends agree and the
  // repeat alone condemns it. When a part is refused, the remaining " 3" is swallowed without a
  // second report. A plot cut short is reported by the last path line read, or by its header when
  // no path line came.
  const std::vector<Case> cases = {
      {"the hops do not match", header + "\r\n1 > 3\r\n", "1 > 3"},
      {"it ends elsewhere", header + "\r\n1 > 2 > 4\r\n", "1 > 2 > 4"},
      {"a sector twice",
       "The shortest path (3 hops, 6 turns) from sector 1 to sector 3 is:\r\n"
       "1 > 2 > 1 > 3\r\n",
       "1 > 2 > 1 > 3"},
      {"a sector beyond the universe", header + "\r\n1 > 1002 >\r\n 3\r\n", "1 > 1002 >"},
      {"a broken part, whose rest goes with it", header + "\r\n1 > x2 >\r\n 3\r\n", "1 > x2 >"},
      {"no path after the header", header + "\r\nCommand [TL=00:00:00]:[1] (?=Help)? \r\n", header},
      {"the path cut short", header + "\r\n1 > 2 >\r\nCommand [TL=00:00:00]:[1] (?=Help)? \r\n",
       "1 > 2 >"},
      {"a path that never ends", header + "\r\n1 > 2 >\r\n", "1 > 2 >"},
      {"FM without TO", ": \r\nFM > 1\r\nInvalid\r\n", "FM > 1"},
      {"TO that is not a number", ": \r\nFM > 1\r\n  TO > x\r\n", "  TO > x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto events = parselog(c.log, 1000);
    EXPECT_TRUE(ofkind(events, LogKind::plot).empty());
    EXPECT_EQ(rejectedtexts(events), std::vector<std::string>{c.rejected});
  }
}

TEST(LogParseTest, AnyChunkingFindsTheSame) {
  // The log yields seven events: the size, the warps and the seen port of sector 5, its port
  // figures, the plot, the list's warps of sector 3 and the rejected "   4 junk". Losing or
  // doubling any of them shows in the count before the chunks are tried.
  std::string log = test::settingsline(1000, true) + test::sectordisplay(5, {6, 7}, {7}, "X") +
                    test::commercereport(5, figures(-1, 2, 3, 4, 5, 6)) +
                    test::computerplot({5, 6, 8, 9}, 2) + ": \r\n   3    1\r\n   4 junk\r\n\r\n: ";
  const auto whole = parselog(log, 1000);
  ASSERT_EQ(whole.size(), 7u);
  // Small steps cut inside escape sequences, numbers and line ends, so whatever is half read must
  // live in the parser between calls. The comparison covers whole events, line numbers and texts
  // included. The last substr may be shorter than the step, and endlog closes what is still open.
  for (size_t step : {1, 2, 3, 7, 64}) {
    LogParser p = makelogparser(1000);
    for (size_t at = 0; at < log.size(); at += step)
      feedlog(p, std::string_view(log).substr(at, step));
    endlog(p);
    EXPECT_EQ(p.events, whole) << step;
  }
}

TEST(LogParseTest, AnOverlongLineIsNoRecordAndStaysBounded) {
  LogParser p = makelogparser(1000);
  feedlog(p, "Sector 5 has warps to sector(s) :  1");
  // About 400,000 characters arrive without a line end. The text is measured before the line feed
  // comes, because the bound has to hold while the line is still growing.
  for (int k = 0; k < 100000; ++k) feedlog(p, " - 2");
  EXPECT_LE(p.text.size(), 1024u);
  feedlog(p, "\r\n");
  endlog(p);
  ASSERT_EQ(p.events.size(), 1u);
  EXPECT_EQ(p.events[0].kind, LogKind::rejected);
  EXPECT_EQ(p.lines, 1);
}

// A path line cut at the column limit (1024) right after a number, the plot's last sector, must
// not pass for the whole path.
TEST(LogParseTest, AnOverlongLineEndsTheRecordItIsIn) {
  std::string line = " 100";  // then " > 101" and so on, 6 columns each: 1024 ends after 270
  // The first number takes 4 columns and each later one 6, so sector s ends at column 4 + 6 * (s -
  // 100); for 270 that is 4 + 1020 = 1024. The assertion below guards this arithmetic, without
  // which the test would no longer cut at a number's end.
  for (int s = 101; s <= 400; ++s) line += " > " + std::to_string(s);
  ASSERT_EQ(line.substr(1021, 4), "270 ");
  // Sector 1 and then 100 to 270 are 172 sectors, or 171 hops, so the cut line would satisfy the
  // first header's hop count as well as its destination. The second header can check only the
  // destination.
  for (const std::string& head :
       {std::string("The shortest path (171 hops, 513 turns) from sector 1 to sector 270 is:\r\n"),
        std::string(": \r\nFM > 1\r\n  TO > 270\r\n")}) {
    SCOPED_TRACE(head);
    const auto events = parselog(head + "1 >\r\n" + line + "\r\n", 1000);
    EXPECT_TRUE(ofkind(events, LogKind::plot).empty());
    const auto rejected = ofkind(events, LogKind::rejected);
    ASSERT_EQ(rejected.size(), 1u);
    // The long line is the third after the one-line header and "1 >", and the fifth after the
    // prompt, FM, TO and "1 >".
    EXPECT_EQ(rejected[0].line, head.starts_with(":") ? 5 : 3);
  }
}

// Fault: past the column limit every byte rescanned the rest of its piece, so a long line cost
// time quadratic in its length. Each byte is now looked at once or twice, and the result is
// that of a log fed byte by byte (where no piece holds a run to scan).
TEST(LogParseTest, EveryByteIsLookedAtABoundedNumberOfTimes) {
  constexpr size_t kSize = 256 << 10;
  // A fixed seed keeps the random bytes the same from run to run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string random(kSize, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  std::string digits = "\x1b[" + std::string(kSize, '1') + "m";
  // The line end in front closes whatever line the long input left open, so that the record starts
  // on a line of its own.
  const std::string record = "\r\nSector 9 has warps to sector(s) :  1 - 2\r\n";
  const struct {
    const char* what;
    std::string log;
  } cases[] = {
      {"one long line", std::string(kSize, 'x') + record},
      {"a long line overwritten from its start", std::string(kSize, 'x') + "\rSector" + record},
      {"random bytes", random + record},
      {"NULs", std::string(kSize, '\0') + record},
      {"a long control sequence", digits + record},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogParser pieces = makelogparser(1000), bytes = makelogparser(1000);
    for (size_t at = 0; at < c.log.size(); at += 64 << 10)
      feedlog(pieces, std::string_view(c.log).substr(at, 64 << 10));
    // The view points at the loop's own copy of the byte, which is gone after each turn, so
    // feedlog has to copy whatever it keeps.
    for (char b : c.log) feedlog(bytes, std::string_view(&b, 1));
    EXPECT_LE(pieces.examined, 2 * c.log.size());
    // Compared before endlog, so that a difference in the unfinished line shows up and is not
    // cleared away by the closing step.
    EXPECT_EQ(pieces.text, bytes.text);
    endlog(pieces);
    endlog(bytes);
    EXPECT_EQ(pieces.events, bytes.events);
    EXPECT_EQ(pieces.lines, bytes.lines);
    ASSERT_FALSE(pieces.events.empty());
    // The record behind the long input must still be read, which shows that the parser came back
    // to its normal state after the overflow, the stray bytes or the endless sequence.
    EXPECT_EQ(pieces.events.back().kind, LogKind::warps);
  }
}

TEST(LogParseTest, LineCountAndALastLineWithoutLineFeed) {
  EXPECT_EQ(makelogparser(1000).lines, 0);
  LogParser p = makelogparser(1000);
  // Line feeds alone are counted: the three here end a, b and c, whatever carriage returns or
  // colour codes surround them. The sector line has none, so endlog must both count it as the
  // fourth and parse it, or the last record of a log that stops in mid-line would be lost.
  feedlog(p, "a\r\nb\n\rc\r\x1b[0m\nSector 9 has warps to sector(s) :  1");
  endlog(p);
  EXPECT_EQ(p.lines, 4);
  ASSERT_EQ(p.events.size(), 1u);
  EXPECT_EQ(p.events[0].sector, 9);
  EXPECT_EQ(p.events[0].line, 4);
}

}  // namespace
}  // namespace warpnav
