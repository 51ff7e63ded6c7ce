// The statistics screen: game name, the warp file's date of last change, and the two counts.
#include "reports/stats.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>

#include "platform/console/console.h"
#include "shell/commands.h"
#include "test_util.h"
#include "universe/portfile.h"

namespace warpnav {
namespace {

constexpr const char* kProgress = "Initializing, please wait.\nPorts...warps...setup...notes.\n";

// Sets the file's time of last change to the given UTC date and time.
void touch(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  timeval times[2] = {{timegm(&t), 0}, {timegm(&t), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// A universe of `explored` explored sectors (1 to explored, in a ring) and `ports` (up to 1000)
// ports at distinct sectors.
void writeuniverse(const test::TempDir& dir, const std::string& name, int explored, int ports) {
  std::vector<std::string> warps, portlines;
  for (int s = 1; s <= explored; ++s)
    warps.push_back(std::to_string(s) + " " + std::to_string(s % explored + 1));
  for (int k = 0; k < ports; ++k)
    portlines.push_back(std::to_string(k * 7 % 1000 + 1) + " -" + std::to_string(k + 1) +
                        " 1% 2 3% 4 5%");
  dir.write(name + ".sct", test::warpfile(warps));
  dir.write(name + ".prt", test::portfile(portlines));
}

// The first screen of a batch run: what follows the start-up progress words.
std::string firstpage(const test::RunResult& r) {
  EXPECT_EQ(r.out.rfind(kProgress, 0), 0u) << r.out;
  auto pages = r.pages();
  if (pages.empty()) return "";
  return pages[0].rfind(kProgress, 0) == 0 ? pages[0].substr(std::string(kProgress).size())
                                           : pages[0];
}

TEST(StatsTest, Counts) {
  EXPECT_EQ(nwarps(makesectortable()), 0);
  EXPECT_EQ(nwarps(test::makewarps("1 2\n2 1\n999 1000\n1000 999\n")), 4);
  EXPECT_EQ(nwarps(test::makewarps("1 2\n2 1\n", 30000)), 2);
  int c = 0;
  nports(nullptr, c);
  EXPECT_EQ(c, 0);
  PortTree ports = test::makeports("5 1 1% 1 1% 1 1%\n9 1 1% 1 1% 1 1%\n700 1 1% 1 1% 1 1%\n");
  nports(ports.root, c);
  EXPECT_EQ(c, 3);
  // Adds to what is there.
  nports(ports.root, c);
  EXPECT_EQ(c, 6);
  // The unbalanced chain of a large universe is counted without recursing per record.
  std::string text;
  for (int s = 1; s <= kMaxSectors; ++s) text += std::to_string(s) + " 1 1% 1 1% 1 1%\n";
  PortTree chain;
  ASSERT_TRUE(parseports(text, chain, kMaxSectors).ok());
  c = 0;
  nports(chain.root, c);
  EXPECT_EQ(c, kMaxSectors);
}

TEST(StatsTest, ScreenInTheOutputWindow) {
  test::TempDir dir;
  writeuniverse(dir, "game", 2, 1);
  touch(dir.file("game.sct"), 1993, 7, 4, 12, 0);
  test::scripted("");
  Session s;
  s.files = gamefiles(dir.file("game"));
  ASSERT_TRUE(loaduniverse(s.files, s.universe).ok());
  // Not cleared and no colour of its own: the text shows in the colour the menu left.
  gotoxy(1, 20);
  cputs("left over");
  textcolor(3);
  stats(s.universe.ports.root, s.universe.warps, s.files);
  // The game's name without the directory it was given with.
  EXPECT_EQ(test::row(12), "Stats for game GAME as of 7/4/1993");
  EXPECT_EQ(test::row(13), "");
  EXPECT_EQ(test::row(14), "You have explored 2 sectors and 1 ports.");
  EXPECT_EQ(test::row(20), "left over");
  EXPECT_EQ(cellat(1, 12).attr, 3);
  EXPECT_EQ(wherey(), 4);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(s.files.name, dir.file("game"));
}

TEST(StatsTest, WarpFileGoneSinceStartUp) {
  test::TempDir dir;
  HeadlessBackend& console = test::scripted("");
  Session s;
  s.files = gamefiles(dir.file("gone"));
  s.universe.warps = test::makewarps("1 2\n2 1\n");
  stats(nullptr, s.universe.warps, s.files);
  EXPECT_EQ(console.reports, "Cannot open output file.\n");
  for (int y = 12; y <= 25; ++y) EXPECT_EQ(test::row(y), "") << y;
}

TEST(StatsTest, FirstScreenOfABatchRun) {
  struct Case {
    std::vector<std::string> args;
    std::string file;  // base name of the three files
    int year, month, day, hour, minute;
    const char* tz;
    int explored, ports;
    const char* line;
  };
  const Case cases[] = {
      {{}, "kesrun", 1993, 7, 4, 12, 0, "TZ=UTC", 523, 287, "Stats for game KESRUN as of 7/4/1993"},
      // Local time: 23:30 on 4 July in UTC is already 5 July ten hours east.
      {{"kesrun"},
       "kesrun",
       1993,
       7,
       4,
       23,
       30,
       "TZ=XYZ-10",
       1,
       0,
       "Stats for game KESRUN as of 7/5/1993"},
      // The files keep the name as typed; only the line shows it in upper case.
      {{"Game2", "extra"},
       "Game2",
       2021,
       12,
       25,
       8,
       0,
       "TZ=UTC",
       1000,
       1000,
       "Stats for game GAME2 as of 12/25/2021"},
      {{"my game"},
       "my game",
       2000,
       1,
       1,
       0,
       0,
       "TZ=UTC",
       0,
       0,
       "Stats for game MY GAME as of 1/1/2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::TempDir dir;
    writeuniverse(dir, c.file, c.explored, c.ports);
    touch(dir.file(c.file + ".sct"), c.year, c.month, c.day, c.hour, c.minute);
    test::RunResult r = test::runwarpnav(dir.path, c.args, " 0\n", {c.tz});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string page = firstpage(r);
    EXPECT_EQ(test::pagerows(page, 12, 14), std::string(c.line) + "\n\nYou have explored " +
                                                std::to_string(c.explored) + " sectors and " +
                                                std::to_string(c.ports) + " ports.")
        << page;
    // The pause follows the statistics screen.
    EXPECT_NE(test::pagerows(page, 11, 11).find("[Press any key]"), std::string::npos) << page;
  }
}

TEST(StatsTest, Command99ShowsTheScreenAgain) {
  test::TempDir dir;
  writeuniverse(dir, "game", 10, 3);
  touch(dir.file("game.sct"), 1999, 3, 9, 12, 0);
  test::RunResult r = test::runwarpnav(dir.path, {"game"}, " 99\n 0\n", {"TZ=UTC"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 14),
            "Stats for game GAME as of 3/9/1999\n\nYou have explored 10 sectors and 3 ports.");
}

}  // namespace
}  // namespace warpnav
