// Tests of the import run end to end: round trips through warpnav's readers, the merge with the
// player's files, the size rules, the summary, dry runs, failures, and the warpnav-import tool.
#include "import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include "generate.h"
#include "test_util.h"
#include "tools/gamelog_util.h"
#include "universe/gamelock.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

using test::kListEnd;
using test::kTextEnd;

// Makes an owning string of a view, so that constants such as kListEnd can be joined to other text
// with +.
std::string str(std::string_view s) {
  return std::string(s);
}

// Every file of a directory with its bytes, but the game's lock file, which the first import
// makes and every later one keeps.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  // The map is keyed by bare file name, so comparing two snapshots finds a changed byte, a missing
  // file and a leftover temporary file or backup alike. Subdirectories are listed by name but not
  // entered.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".lock") continue;
    std::string bytes;
    // Anything that is not a regular file is recorded by name with empty bytes and not opened.
    // This matters for the pipe tests: opening a pipe for reading would block here until a writer
    // came.
    if (e.is_regular_file()) readfile(e.path().string(), bytes);
    out[e.path().filename().string()] = bytes;
  }
  return out;
}

// The defaults stand for an import without options: 0 means no --sectors, and a null `faults`
// means no injected write failure. Members of ImportOptions not set here, such as the lock wait,
// keep their own defaults; a test that needs another value fills the options itself.
ImportResult run(const std::string& game, const std::vector<std::string>& logs, int sectors = 0,
                 bool plots = false, bool dryrun = false, WriteFaults* faults = nullptr) {
  ImportOptions o;
  o.game = game;
  o.logs = logs;
  o.sectors = sectors;
  o.plots = plots;
  o.dryrun = dryrun;
  return runimport(o, faults);
}

// The value of one summary line, "label: value"; -1 when the line is missing.
long figureof(const std::string& summary, const std::string& label) {
  // The label must start the line and be followed by a colon and a space, so the indented list of
  // rejected lines cannot match. Text after the number is allowed: "course plots: 1 (not used:
  // --plots adds their warps)" gives 1. Since -1 stands for a missing line, tests also use it to
  // assert that a figure is not printed.
  std::istringstream in(summary);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(label + ": ")) return readlong(line.substr(label.size() + 2));
  return -1;
}

// Gives the whole line, label included and without its line end, for tests that check the words
// after the figure. A missing line gives an empty string, which then fails the caller's
// comparison.
std::string lineof(const std::string& summary, const std::string& label) {
  std::istringstream in(summary);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(label + ":")) return line;
  return "";
}

// One universe as warpnav holds it in memory: the warp table, with sector s in slot s - 1, and the
// ports. Both expected and imported data take this form, so that they can be compared sector by
// sector.
struct Universe2 {
  SectorTable warps;
  PortTree ports;
};

// Reads BASE.sct and BASE.prt with warpnav's own readers, so an import passes only if the game
// program could load its files. The checks are EXPECT and not ASSERT because an ASSERT may stand
// only in a function that returns void; after a failed read the caller goes on with what was read,
// the failure already recorded.
Universe2 readback(const std::string& base, int sectors) {
  Universe2 u;
  auto w = readwarps(base + ".sct", u.warps, sectors);
  EXPECT_TRUE(w.ok()) << w.message;
  auto p = readports(base + ".prt", u.ports, sectors);
  EXPECT_TRUE(p.ok()) << p.message;
  return u;
}

// Reduces the tree to an ordered map from sector to three amounts and three percentages, in the
// order fuel ore, organics, equipment. Two trees thus compare equal whatever the order of their
// records or the values of their other members.
std::map<int, PortFigures> portsof(const PortTree& ports) {
  std::map<int, PortFigures> out;
  for (const _port& p : ports.records)
    out[p.sector] = {{p.fuelore, p.organics, p.equipment}, {p.fuelperc, p.orgperc, p.equiperc}};
  return out;
}

// Every sector's warps and every port the same in both.
void expectsame(const Universe2& got, const Universe2& want, int sectors) {
  // ASSERT stops at the first sector that differs, so a broken import of 20000 sectors does not
  // print thousands of failures. It leaves only this function: the ports are then not compared,
  // but the calling test goes on.
  for (int s = 1; s <= sectors; ++s)
    ASSERT_EQ(test::warpsof(got.warps, s), test::warpsof(want.warps, s)) << "sector " << s;
  EXPECT_EQ(portsof(got.ports), portsof(want.ports));
}

// Builds a universe from a seed and parses its texts with warpnav's parsers. Equal arguments must
// give equal universes: the merge test calls this twice with seed 3, once for the player's files
// and once for the result it expects.
Universe2 generated(int sectors, uint64_t seed, GeneratedUniverse* texts = nullptr) {
  GeneratorOptions o;
  o.sectors = sectors;
  o.seed = seed;
  GeneratedUniverse g = generate(o);
  Universe2 u;
  EXPECT_TRUE(parsewarps(g.sct, u.warps, sectors, "gen.sct").ok());
  EXPECT_TRUE(parseports(g.prt, u.ports, sectors).ok());
  // The texts are handed over only after both parsers have read them, because the move leaves `g`
  // without its contents.
  if (texts) *texts = std::move(g);
  return u;
}

// A session that shows every sector and port of `u` once, each record kind in turn: the
// interrogation lists, sector displays, the computer's warp display, Commerce reports.
std::string sessionof(const Universe2& u, int sectors) {
  // The settings line comes first and fixes the size, which the sectors shown could not do: the
  // highest ones may have no record. From 1000 sectors up the number is written with a thousands
  // separator, so the round trip covers both spellings.
  std::string log = test::settingsline(sectors, sectors >= 1000);
  std::string list = ": " + str(kListEnd), displays;
  for (int s = 1; s <= sectors; ++s) {
    std::vector<int> w = test::warpsof(u.warps, s);
    // A sector without warps in `u` leaves no record in the session. The import must therefore
    // find it unexplored, and the counts the round trip expects include only the sectors that do
    // have warps.
    if (w.empty()) continue;
    // The remainder by 3 chooses the record kind: sectors 3 and 6 go to the interrogation list, 1
    // and 4 to sector displays, 2 and 5 to the computer's warp line. Each sector appears in just
    // one form, so a parser that missed one form would lose about a third of the universe.
    if (s % 3 == 0) {
      list += test::listwarpline(s, w, sectors) + str(kListEnd);
    } else if (s % 3 == 1) {
      displays += test::sectordisplay(s, w, {w.front()});
    } else {
      displays += "Sector " + std::to_string(s) + " has warps to sector(s) :  ";
      // The separator goes before each warp but the first: warps 5 and 9 give "5 - 9", with no
      // dash left at the end.
      for (size_t k = 0; k < w.size(); ++k) displays += (k ? " - " : "") + std::to_string(w[k]);
      displays += str(kTextEnd);
    }
  }
  // The list is gathered apart from the displays and written whole, since its lines must stand
  // together between two prompts. The displays follow the closing prompt, when the list has ended.
  log += list + str(kListEnd) + ": " + str(kListEnd) + displays;
  std::string report = ": " + str(kListEnd), docks;
  for (const auto& [s, port] : portsof(u.ports)) {
    // Ports at even sectors go to the port list and those at odd ones to Commerce reports;
    // multiples of 4 also set the last argument of listportline. So a port at 6 is listed without
    // it, one at 8 with it, and one at 7 gets a report.
    if (s % 2 == 0)
      report += test::listportline(s, port, sectors, s % 4 == 0) + str(kListEnd);
    else
      docks += test::commercereport(s, port);
  }
  return log + report + str(kListEnd) + ": " + str(kListEnd) + docks;
}

// Counts the filled slots of the table; an unexplored sector is an empty optional. The result is
// also the number of warp records in a session made by sessionof, which shows each such sector
// once.
long explored(const SectorTable& t) {
  return std::count_if(t.begin(), t.end(), [](const auto& slot) { return slot.has_value(); });
}

TEST(ImportTest, RoundTripThroughWarpnavsReaders) {
  // The three sizes lie below, at and above 1000, the size an import assumes when nothing tells
  // it. Were the settings line ignored, 20 and 20000 would fail although 1000 passed.
  for (int sectors : {20, 1000, 20000}) {
    SCOPED_TRACE(sectors);
    const Universe2 want = generated(sectors, 11);
    test::TempDir dir;
    dir.write("session.log", sessionof(want, sectors));
    const ImportResult r = run(dir.file("g"), {dir.file("session.log")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    expectsame(readback(dir.file("g"), sectors), want, sectors);
    // There are no game files before the run, so each sector shown counts as newly explored and
    // each port as added. With one record per sector, the number of records taken is the same as
    // that of sectors explored.
    EXPECT_EQ(figureof(r.out, "sectors newly explored"), explored(want.warps));
    EXPECT_EQ(figureof(r.out, "ports added"), static_cast<long>(want.ports.records.size()));
    EXPECT_EQ(figureof(r.out, "warp records taken"), explored(want.warps));
    EXPECT_EQ(figureof(r.out, "lines rejected"), 0);
    EXPECT_NE(r.out.find("size: " + std::to_string(sectors) + " sectors, from the settings screen"),
              std::string::npos);
    // Exactly one line per sector in each file.
    long lines = 0;
    ASSERT_TRUE(countlines(dir.file("g.sct"), lines));
    EXPECT_EQ(lines, sectors);
    ASSERT_TRUE(countlines(dir.file("g.prt"), lines));
    EXPECT_EQ(lines, sectors);
  }
}

// The player's files are the generated universe; a session then changes a few sectors.
TEST(ImportTest, MergeKeepsWhatTheLogsDoNotMention) {
  GeneratedUniverse texts;
  const Universe2 before = generated(1000, 3, &texts);
  test::TempDir dir;
  dir.write("g.sct", texts.sct);
  dir.write("g.prt", texts.prt);
  dir.write("g.not", texts.notes);
  const std::map<int, PortFigures> ports = portsof(before.ports);
  int unexplored = 0, probed = 0, noport = 0, withport = 0;
  // Finds the first sector of each kind, 0 meaning not found yet. The search starts at 2 because
  // sector 1 gets a display of its own below, and a sector with two roles would blur what is
  // expected. The ASSERT after the loop makes sure that the generated universe offers all four.
  for (int s = 2; s <= 1000; ++s) {
    if (!unexplored && !getsector(before.warps, s)) unexplored = s;
    if (!probed && getsector(before.warps, s)) probed = s;
    if (!noport && !ports.count(s)) noport = s;
    if (!withport && ports.count(s)) withport = s;
  }
  ASSERT_TRUE(unexplored && probed && noport && withport);
  // Amounts and percentages are all different and the signs are mixed, so a swapped column, a lost
  // minus sign or a mix-up of products shows in the comparison.
  const PortFigures port{{-100, 200, -300}, {10, 20, 30}};
  // A probe's view of an explored sector says nothing of its warps.
  const std::string log = test::sectordisplay(unexplored, {1, 2}) + test::sectordisplay(1, {2, 3}) +
                          "Sector  : " + std::to_string(probed) +
                          " in uncharted space (unexplored).\r\n" +
                          test::commercereport(noport, port) + ": \r\n" +
                          test::listportline(withport, port, 1000) + "\r\n\r\n: ";
  dir.write("s.log", log);
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")});
  ASSERT_EQ(r.status, 0) << r.err;

  // The expected universe is generated afresh and then changed by hand in the two sectors the
  // session displays. Every other sector keeps its generated warps, the probed one included, so
  // the comparison below proves both that the new data arrived and that nothing else moved.
  Universe2 want = generated(1000, 3);
  want.warps[static_cast<size_t>(unexplored - 1)] =
      _warp{static_cast<int16_t>(unexplored), {1, 2}, 0};
  want.warps[0] = _warp{1, {2, 3}, 0};
  const Universe2 got = readback(dir.file("g"), 1000);
  EXPECT_FALSE(test::warpsof(got.warps, probed).empty());
  for (int s = 1; s <= 1000; ++s)
    ASSERT_EQ(test::warpsof(got.warps, s), test::warpsof(want.warps, s)) << s;
  std::map<int, PortFigures> wantports = ports;
  wantports[noport] = port;
  wantports[withport] = port;
  EXPECT_EQ(portsof(got.ports), wantports);

  EXPECT_EQ(figureof(r.out, "sectors newly explored"), 1);
  // The generated universe may already give sector 1 just the warps 2 and 3. The display then
  // changes nothing, and the expected count is 0 and not 1.
  const bool samewarps = test::warpsof(before.warps, 1) == std::vector<int>{2, 3};
  EXPECT_EQ(figureof(r.out, "sectors whose warps changed"), samewarps ? 0 : 1);
  EXPECT_EQ(figureof(r.out, "ports added"), 1);
  EXPECT_EQ(figureof(r.out, "ports changed"), 1);
  const auto files = snapshot(dir.path);
  EXPECT_EQ(files.at("g.sct~"), texts.sct) << "the old files kept byte for byte";
  EXPECT_EQ(files.at("g.prt~"), texts.prt);
  EXPECT_EQ(files.at("g.not"), texts.notes) << "the note file is never touched";
  // The six are s.log, g.sct, g.prt, g.not and the two backups ending in a tilde. A temporary file
  // or journal left behind would make it seven; the lock file is not counted, as snapshot skips
  // it.
  EXPECT_EQ(files.size(), 6u);
  EXPECT_NE(r.out.find("written: " + dir.file("g.sct") + ", " + dir.file("g.prt")),
            std::string::npos);

  // The same session again changes nothing and writes nothing: the backups stay.
  const ImportResult again = run(dir.file("g"), {dir.file("s.log")});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("nothing written"), std::string::npos) << again.out;
  EXPECT_EQ(snapshot(dir.path), files);
}

// A later record replaces the earlier one for the same sector and is not joined to it: sector 5
// ends with warp 4 alone after 1, 2 and 3. Order means the order of the arguments, and the second
// import, with the logs exchanged, gives the opposite result.
TEST(ImportTest, LaterLogsWinOverEarlierOnes) {
  test::TempDir dir;
  dir.write("a.log", test::sectordisplay(5, {1, 2, 3}) + test::sectordisplay(6, {1}));
  // Sector 7 stands twice in the same list, first with warp 1 and then with 2 and 3. The rule must
  // hold inside one log as well, so only the second line counts.
  dir.write("b.log", test::sectordisplay(5, {4}) + ": \r\n   7    1\r\n   7    2    3\r\n\r\n: ");
  ASSERT_EQ(run(dir.file("g"), {dir.file("a.log"), dir.file("b.log")}).status, 0);
  Universe2 got = readback(dir.file("g"), 1000);
  EXPECT_EQ(test::warpsof(got.warps, 5), std::vector<int>{4});
  EXPECT_EQ(test::warpsof(got.warps, 6), std::vector<int>{1});
  EXPECT_EQ(test::warpsof(got.warps, 7), (std::vector<int>{2, 3}));
  ASSERT_EQ(run(dir.file("h"), {dir.file("b.log"), dir.file("a.log")}).status, 0);
  got = readback(dir.file("h"), 1000);
  EXPECT_EQ(test::warpsof(got.warps, 5), (std::vector<int>{1, 2, 3}));
}

TEST(ImportTest, CoursePlotsWithAndWithoutPlots) {
  // The plotted course is 1, 3, 7, 4, broken across two lines after a ">". It tells three warps: 1
  // to 3, 3 to 7 and 7 to 4. Sector 4 ends the course, so nothing is learned of its own warps.
  const std::string log = test::sectordisplay(1, {2}) +
                          "The shortest path (3 hops, 9 turns) from sector 1 to sector 4 is:\r\n"
                          "1 > (3) >\r\n (7) > (4)\r\n";
  for (bool plots : {false, true}) {
    SCOPED_TRACE(plots);
    test::TempDir dir;
    dir.write("s.log", log);
    const ImportResult r = run(dir.file("g"), {dir.file("s.log")}, 0, plots);
    ASSERT_EQ(r.status, 0) << r.err;
    const Universe2 got = readback(dir.file("g"), 1000);
    EXPECT_EQ(figureof(r.out, "course plots"), 1);
    // Sectors 3 and 7 are known only from the plot, while sector 1 has a display too. This figure
    // is 2 with or without --plots, because it tells the player what the option would bring.
    EXPECT_EQ(figureof(r.out, "sectors with warps from plots alone"), 2);
    if (plots) {
      // Unlike a display, a plot adds to the warps already known: 3 joins the 2 that the display
      // gave. Newly explored are then 1, 3 and 7, three sectors against the one without --plots.
      EXPECT_EQ(test::warpsof(got.warps, 1), (std::vector<int>{2, 3}));
      EXPECT_EQ(test::warpsof(got.warps, 3), std::vector<int>{7});
      EXPECT_EQ(test::warpsof(got.warps, 7), std::vector<int>{4});
      EXPECT_EQ(figureof(r.out, "warps added from plots"), 3);
      EXPECT_EQ(figureof(r.out, "sectors newly explored"), 3);
    } else {
      EXPECT_EQ(test::warpsof(got.warps, 1), std::vector<int>{2});
      EXPECT_FALSE(getsector(got.warps, 3));
      EXPECT_EQ(lineof(r.out, "course plots"),
                "course plots: 1 (not used: --plots adds their warps)");
      EXPECT_EQ(figureof(r.out, "warps added from plots"), -1);
    }
  }
}

TEST(ImportTest, SizeFromTheLogsTheFilesOrTheDefault) {
  struct Case {
    const char* what;
    std::string log;
    std::string sct;  // existing warp file, "" for none
    int sectors;      // --sectors
    int want;
    std::string why;
  };
  const std::string display = test::sectordisplay(2, {1});
  // The cases fix the order in which a size is chosen: --sectors is named first even where the log
  // agrees, then the settings screen, then the length of the existing file, and last the default
  // of 1000. In the final case the log's 30 beats the file's 20, and the file grows by ten lines.
  const std::vector<Case> cases = {
      {"the settings screen, thousands separated", test::settingsline(5000, true) + display, "", 0,
       5000, "from the settings screen at "},
      {"--sectors, agreeing with the log", test::settingsline(5000, true) + display, "", 5000, 5000,
       "from --sectors"},
      {"the line count of the files", display, test::warpfile({"3 1"}, 20), 0, 20,
       "from the line count of "},
      {"the default", display, "", 0, 1000, "the default"},
      {"the log grows the files", test::settingsline(30, false) + display,
       test::warpfile({"3 1"}, 20), 0, 30, "from the settings screen at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write("s.log", c.log);
    if (!c.sct.empty()) dir.write("g.sct", c.sct);
    const ImportResult r = run(dir.file("g"), {dir.file("s.log")}, c.sectors);
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the start of the reason is compared, since some reasons go on with a path and a line
    // number that differ from run to run.
    EXPECT_NE(lineof(r.out, "size").find("size: " + std::to_string(c.want) + " sectors, " + c.why),
              std::string::npos)
        << r.out;
    long lines = 0;
    ASSERT_TRUE(countlines(dir.file("g.sct"), lines));
    EXPECT_EQ(lines, c.want);
    const Universe2 got = readback(dir.file("g"), c.want);
    EXPECT_EQ(test::warpsof(got.warps, 2), std::vector<int>{1});
    // Where the player had a warp file, its sector 3 must still be there after the file has kept
    // its length or grown. The log says nothing of that sector, so only the merge can have kept
    // it.
    if (!c.sct.empty()) {
      EXPECT_EQ(test::warpsof(got.warps, 3), std::vector<int>{1});
    }
  }
}

// Without a settings screen, the first sector beyond the size is named once, with what to do,
// and the summary counts the lines dropped.
TEST(ImportTest, ASectorBeyondTheSizeIsSaidOnce) {
  test::TempDir dir;
  // The file holds sectors 1 and 2 explored in a universe of 1000, and it is the file that sets
  // the size here. The display of sector 2 at the end of the log changes its warps from 1 to 1 and
  // 3, which proves that records after the rejected ones are still taken.
  dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("s.log", "\r\n" + test::sectordisplay(12345, {12344, 12346}) +
                         test::sectordisplay(23456, {1}) + test::sectordisplay(2, {1, 3}));
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole of standard error is compared, not searched, so a second message for sector 23456
  // would fail the test. The blank line that opens the log shifts the numbering by one, which
  // checks that blank lines are counted in the LOG:LINE position.
  EXPECT_EQ(r.err, "warpnav-import: " + dir.file("s.log") +
                       ":3: sector 12345 is beyond the 1000 sectors of " + dir.file("g") +
                       ": run with --sectors N (the game's size), or let the log show the "
                       "game's settings screen\n");
  EXPECT_NE(r.out.find("lines rejected: 4 (2 do not fit a universe of 1000 sectors)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(figureof(r.out, "sectors newly explored"), 0);
  EXPECT_EQ(figureof(r.out, "sectors whose warps changed"), 1);
}

TEST(ImportTest, SizeConflictsStopBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> logs;
    std::string sct;
    int sectors;
    std::string message;
  };
  const std::string display = test::sectordisplay(2, {1});
  const std::vector<Case> cases = {
      {"the log disagrees with --sectors",
       {test::settingsline(20000, true) + display},
       "",
       1000,
       ":1: the game has 20000 sectors, not the 1000 of the import (from --sectors)"},
      {"two logs disagree",
       {test::settingsline(2000, false), test::settingsline(3000, false)},
       "",
       0,
       "s1.log:1: the game has 3000 sectors, not the 2000 of the import (from the settings screen "
       "at %s0.log:1)"},
      {"one log disagrees with itself",
       {display + test::settingsline(2000, false) + test::settingsline(2001, false)},
       "",
       0,
       "s0.log:5: the game has 2001 sectors, not the 2000 of the import (from the settings screen "
       "at "},
      {"a game bigger than warpnav reads",
       {" Maximum players 9, sectors 40,000, ports 1, planets 1.\r\n"},
       "",
       0,
       ":1: the game has 40000 sectors; warpnav reads 1 to 30000"},
      {"the files hold a sector beyond the size",
       {display},
       test::warpfile({"25 1"}, 30),
       20,
       "names sector 25, beyond the 20 sectors of the import"},
      {"the files warp beyond the size",
       {display},
       test::warpfile({"3 26"}, 30),
       20,
       "names sector 26, beyond the 20 sectors of the import"},
      // Its lines hold sectors 1 and 2 and then end: sector 9 is beyond them.
      {"a warp file warpnav cannot read",
       {display},
       "1 0\n2 9\n",
       0,
       "cannot use %g.sct: WARNING: Sector 2 has a warp to 9, outside 1 to 2!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    std::vector<std::string> logs;
    for (size_t k = 0; k < c.logs.size(); ++k) {
      const std::string name = "s" + std::to_string(k) + ".log";
      dir.write(name, c.logs[k]);
      logs.push_back(dir.file(name));
    }
    if (!c.sct.empty()) dir.write("g.sct", c.sct);
    const auto before = snapshot(dir.path);
    const ImportResult r = run(dir.file("g"), logs, c.sectors);
    EXPECT_EQ(r.status, 1);
    std::string message = c.message;
    // The table is built before any temporary directory exists, so a percent sign in a message
    // stands for its path. Only the first one is replaced, and no message holds more than one.
    if (size_t pc = message.find('%'); pc != std::string::npos)
      message.replace(pc, 1, dir.path + "/");
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    // Besides the unchanged files this shows that no backup, temporary file or journal was made
    // before the conflict was found.
    EXPECT_EQ(snapshot(dir.path), before);
  }
}

TEST(ImportTest, FilesLongerThanTheSizeShrinkOnlyWhenNothingIsLost) {
  test::TempDir dir;
  // Both files have 30 lines, but the sectors used and the warp targets are all 4 or below. The
  // log's size of 20 therefore cuts off only empty lines, and the import goes ahead; a use of
  // sector 25 or a warp to 26 would have stopped it.
  dir.write("g.sct", test::warpfile({"3 1 2"}, 30));
  dir.write("g.prt", test::portfile({"4 -1 1% 2 2% 3 3%"}, 30));
  dir.write("s.log", test::settingsline(20, false) + test::sectordisplay(2, {1}));
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")});
  ASSERT_EQ(r.status, 0) << r.err;
  long lines = 0;
  ASSERT_TRUE(countlines(dir.file("g.sct"), lines));
  EXPECT_EQ(lines, 20);
  const Universe2 got = readback(dir.file("g"), 20);
  EXPECT_EQ(test::warpsof(got.warps, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(portsof(got.ports).size(), 1u);
  EXPECT_NE(lineof(r.out, "size").find(dir.file("g.sct") + " had 30 lines"), std::string::npos);
}

// Fault: a warp file with text after its last sector (a comment, a line another tool appended)
// was sized one line too long and refused: "cannot use g.sct: WARNING: Sector 21 is out of
// place!". Its sectors are the lines that hold 1, 2, ... in order, as warpnav reads it.
TEST(ImportTest, TextAfterTheLastSectorIsNotASector) {
  test::TempDir dir;
  // The file has 21 lines, of which 20 hold sectors. The log shows no settings screen, so the size
  // rests on this count alone, and 21 would make the reader ask for a sector that is not there.
  dir.write("g.sct", test::warpfile({"3 1 2"}, 20) + "# kept by hand\n");
  dir.write("g.prt", test::portfile({}, 20));
  dir.write("s.log", test::sectordisplay(2, {1}));
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Searching backwards from position 0 can match only at the very start, so this is a test of the
  // line's prefix; the path that follows is left open.
  EXPECT_EQ(lineof(r.out, "size").rfind("size: 20 sectors, from the line count of ", 0), 0u)
      << r.out;
  long lines = 0;
  ASSERT_TRUE(countwarplines(dir.file("g.sct"), lines));
  EXPECT_EQ(lines, 20);
  const Universe2 got = readback(dir.file("g"), 20);
  EXPECT_EQ(test::warpsof(got.warps, 2), std::vector<int>{1});
  EXPECT_EQ(test::warpsof(got.warps, 3), (std::vector<int>{1, 2}));
}

// A dry run must go through the reading and merging to print real figures, and stop only before
// the write. So the summary still reports one sector newly explored while the directory stays as
// it was.
TEST(ImportTest, DryRunWritesNothing) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"3 1 2"}, 1000));
  dir.write("s.log", test::sectordisplay(2, {1}));
  const auto before = snapshot(dir.path);
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")}, 0, false, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(figureof(r.out, "sectors newly explored"), 1);
  EXPECT_NE(r.out.find("dry run: nothing written\n"), std::string::npos);
  EXPECT_EQ(snapshot(dir.path), before);
}

// Regression: "g.sct" typed for the game g (tab completion) wrote g.sct.sct and g.sct.prt.
TEST(ImportTest, AFileNameForTheGameNameMeansItsGame) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"3 1 2"}, 1000));
  dir.write("s.log", test::sectordisplay(2, {1}));
  // The ending is dropped from the game name, so the existing g.sct is found and merged. Sector 3,
  // known only from that file, would be missing if the import had started a new game under the
  // longer name.
  const ImportResult r = run(dir.file("g.sct"), {dir.file("s.log")});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text;
  EXPECT_FALSE(readfile(dir.file("g.sct.sct"), text));
  EXPECT_FALSE(readfile(dir.file("g.sct.prt"), text));
  const Universe2 got = readback(dir.file("g"), 1000);
  EXPECT_EQ(test::warpsof(got.warps, 2), std::vector<int>{1});
  EXPECT_EQ(test::warpsof(got.warps, 3), (std::vector<int>{1, 2}));
}

TEST(ImportTest, TheSummaryOneFigureALine) {
  test::TempDir dir;
  // The display takes four lines, as a port line is added to the usual three, so the seven bad
  // lines are 5 to 11 and the last one is 12. That gives 12 lines read and 8 rejected, of which
  // only the one naming 1001 is too big for the size. The port is seen but has no figures, so no
  // port record is taken.
  std::string log = test::sectordisplay(2, {1}, {}, "Port, Class 2 (BSB)");
  for (int k = 0; k < 7; ++k)
    log += "Sector 3 has warps to sector(s) :  1 - x" + std::to_string(k) + "\r\n";
  log += "Sector 4 has warps to sector(s) :  \x1b[1;31m1 - 1001\r\n";
  dir.write("s.log", log);
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")});
  ASSERT_EQ(r.status, 0);
  const std::string l = dir.file("s.log");
  // The whole summary is compared, which fixes the order of the lines and the singular forms "1
  // log" and "1 does not fit". Only the first five rejected lines are listed, x0 to x4, although
  // the count covers all eight.
  EXPECT_EQ(r.out,
            "lines read: 12 (1 log)\n"
            "warp records taken: 1\n"
            "port records taken: 0\n"
            "course plots: 0\n"
            "sectors newly explored: 1\n"
            "sectors whose warps changed: 0\n"
            "ports added: 0\n"
            "ports changed: 0\n"
            "sectors with warps from plots alone: 0\n"
            "sectors showing a port without figures: 1\n"
            "lines rejected: 8 (1 does not fit a universe of 1000 sectors)\n"
            "  " +
                l +
                ":5: Sector 3 has warps to sector(s) :  1 - x0\n"
                "  " +
                l +
                ":6: Sector 3 has warps to sector(s) :  1 - x1\n"
                "  " +
                l +
                ":7: Sector 3 has warps to sector(s) :  1 - x2\n"
                "  " +
                l +
                ":8: Sector 3 has warps to sector(s) :  1 - x3\n"
                "  " +
                l +
                ":9: Sector 3 has warps to sector(s) :  1 - x4\n"
                "size: 1000 sectors, the default: neither the logs nor the files tell\n"
                "written: " +
                dir.file("g.sct") + ", " + dir.file("g.prt") + "\n");
  // A rejected line is shown printable: here the last, were it among the first few.
  dir.write("t.log", "Sector 4 has warps to sector(s) :  \x1b[1;31m1 - 1001\x01\xff\r\n");
  // The colour sequence is gone from the line shown, and the two bytes after 1001 leave a single
  // question mark, so a log cannot send control bytes to the terminal through the summary.
  const ImportResult t = run(dir.file("t"), {dir.file("t.log")}, 0, false, true);
  EXPECT_NE(t.out.find(":1: Sector 4 has warps to sector(s) :  1 - 1001?\n"), std::string::npos)
      << t.out;
}

TEST(ImportTest, LogsThatCannotBeReadOrHoldNoRecords) {
  test::TempDir dir;
  dir.write("good.log", test::sectordisplay(2, {1}));
  dir.write("empty.log", "Command [TL=00:00:00]:[1] (?=Help)? \r\nGoodbye.\r\n");
  std::filesystem::create_directory(dir.file("adir.log"));
  const std::pair<std::string, std::string> bad[] = {
      {dir.file("missing.log"), "cannot read " + dir.file("missing.log") + ": "},
      {dir.file("adir.log"), dir.file("adir.log") + " is not a regular file; nothing written"},
      // Fault: a device was read for ever.
      {"/dev/zero", "/dev/zero is not a regular file; nothing written"},
  };
  // The good log comes first on purpose. Its record must not be written when a later log fails, so
  // one log that cannot be read stops the whole import and no g.sct appears.
  for (const auto& [log, message] : bad) {
    SCOPED_TRACE(log);
    const ImportResult r = run(dir.file("g"), {dir.file("good.log"), log});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("warpnav-import: " + message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("g.sct")));
  }
  // A log without records is only a warning with status 0, unlike one that cannot be read. Alone
  // it leads to no files at all; together with a good log the import goes on and the warning is
  // still given.
  ImportResult r = run(dir.file("g"), {dir.file("empty.log")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "warpnav-import: warning: " + dir.file("empty.log") + " holds no records\n");
  EXPECT_NE(r.out.find("nothing written: the logs hold no records\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("g.sct")));
  r = run(dir.file("g"), {dir.file("empty.log"), dir.file("good.log")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "warpnav-import: warning: " + dir.file("empty.log") + " holds no records\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("g.sct")));
}

TEST(ImportTest, AFailedWriteLeavesTheFilesAndSaysWhy) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"3 1 2"}, 1000));
  dir.write("g.prt", test::portfile({"4 -1 1% 2 2% 3 3%"}, 1000));
  dir.write("s.log", test::sectordisplay(2, {1}) + test::commercereport(2, {{1, 2, 3}, {4, 5, 6}}));
  const auto before = snapshot(dir.path);
  // The injected fault fails the import while it is writing, with new data for both files. The
  // snapshot must then match name for name as well as byte for byte, so temporary files and
  // backups made before the failure have to be gone too.
  WriteFaults faults;
  faults.failat = 9;
  const ImportResult r = run(dir.file("g"), {dir.file("s.log")}, 0, false, false, &faults);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Input/output error; " + dir.file("g.sct") + " and " + dir.file("g.prt") +
                       " are as they were"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("nothing written\n"), std::string::npos);
  EXPECT_EQ(snapshot(dir.path), before);
}

TEST(ImportTest, CountLinesAsWarpnavsReadersDo) {
  struct Case {
    const char* what;
    std::string text;
    long lines;
  };
  // The text with the Ctrl-Z is split into two literals because a \x escape takes every
  // hexadecimal digit that follows: joined, the 3 of "3 0" would become part of the character.
  const std::vector<Case> cases = {
      {"LF", "1 2\n2 1\n", 2},
      {"CR LF, blank lines and a line without its end", "1 2\r\n\r\n\n2 1\r\n3 0", 3},
      {"a Ctrl-Z ends the file",
       "1 2\n2 1\n\x1a"
       "3 0\n",
       2},
      {"a short last line", "1 2\n2 1\n3\n", 2},
      {"a lone CR is a character", "1 2\n2 1\r\r\n", 2},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write("g.sct", c.text);
    long lines = -1;
    ASSERT_TRUE(countlines(dir.file("g.sct"), lines));
    EXPECT_EQ(lines, c.lines);
    // The count is checked against the warp reader itself: it must accept exactly this many
    // sectors and refuse one more. Without both halves a count that is too low or too high could
    // pass. An empty file has no size to try.
    if (lines > 0) {
      SectorTable t;
      EXPECT_TRUE(readwarps(dir.file("g.sct"), t, static_cast<int>(lines)).ok());
      EXPECT_FALSE(readwarps(dir.file("g.sct"), t, static_cast<int>(lines) + 1).ok());
    }
  }
  // A line of more than 79 characters is two lines to the port reader.
  test::TempDir dir;
  // The second line has 16 characters and 70 spaces, 86 in all, so it is read as pieces of 79 and
  // 7. With the lines before and after it this makes 4. The port reader goes by position, so the
  // port written as sector 3 is filed under 4, as the last key shows.
  dir.write("g.prt", "1 0\n2 1 1% 1 1% 1 1%" + std::string(70, ' ') + "\n3 1 1% 1 1% 1 1%\n");
  long lines = 0;
  ASSERT_TRUE(countlines(dir.file("g.prt"), lines));
  EXPECT_EQ(lines, 4);
  PortTree ports;
  ASSERT_TRUE(readports(dir.file("g.prt"), ports, 30).ok());
  EXPECT_EQ(portsof(ports).rbegin()->first, 4);
  EXPECT_FALSE(countlines(dir.file("none.prt"), lines));
}

// ---- the warpnav-import tool

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Where the tool's standard output goes beyond a file, and what its standard input is.
struct ToolIo {
  const char* stdoutpath = nullptr;  // such as /dev/full
  bool closedstdout = false;
  std::string stdinpath;
};

// Runs the built tool in `dir`; a file size limit of `fsize` bytes when not 0. A run that does
// not end within 20 seconds is ended (status -1).
ToolRun runtool(const std::string& dir, const std::vector<std::string>& args, rlim_t fsize = 0,
                const ToolIo& io = {}) {
  // The output files have a directory of their own, so they do not appear in snapshots of `dir`,
  // where tests look for any file the tool made.
  test::TempDir files;
  const std::string out = files.file("out"), err = files.file("err");
  // From here the child must leave only through execv or _exit. A return would run the rest of the
  // test a second time, and a plain exit would flush buffers copied from the parent, printing test
  // output twice.
  pid_t pid = ::fork();
  if (pid == 0) {
    // The change of directory comes before execv, so relative names in `args` are looked up in
    // `dir`. The codes 126 here and 127 after a failed execv differ from the 0, 1 and 2 that the
    // tests expect of the tool.
    if (::chdir(dir.c_str()) != 0) _exit(126);
    int fo = ::open(io.stdoutpath ? io.stdoutpath : out.c_str(), O_WRONLY | O_CREAT, 0600),
        fe = ::open(err.c_str(), O_WRONLY | O_CREAT, 0600);
    ::dup2(fo, 1);
    ::dup2(fe, 2);
    // Descriptor 1 is closed only after the redirection, which would otherwise open it again.
    if (io.closedstdout) ::close(1);
    if (!io.stdinpath.empty()) {
      int fi = ::open(io.stdinpath.c_str(), O_RDONLY);
      ::dup2(fi, 0);
    }
    ::alarm(20);
    // The limit survives execv and holds for every file the tool writes, its redirected output
    // included. Passing it raises SIGXFSZ, which ends a process by default; a write fails with an
    // error instead only when the signal is ignored or handled.
    if (fsize) {
      rlimit limit{fsize, fsize};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // execv takes pointers to non-const characters but does not change them, hence the casts. The
    // pointers refer to the strings in `args`, which outlive the call, and the list must end with
    // a null pointer.
    std::vector<char*> argv{const_cast<char*>(WARPNAV_IMPORT_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(WARPNAV_IMPORT_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ToolRun r;
  // The alarm set in the child stays active across execv, and its signal ends a tool that hangs.
  // Such a run has no exit status and gives -1, so a blocked read fails the test and does not
  // stall it.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The files are read after waitpid, when the tool has ended and its output is complete.
  readfile(out, r.out);
  readfile(err, r.err);
  return r;
}

TEST(ImportToolTest, HelpListsTheOptionsAligned) {
  test::TempDir dir;
  const ToolRun r = runtool(dir.path, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      r.out.starts_with("usage: warpnav-import [--sectors N] [--plots] [--dry-run] GAME LOG...\n"));
  size_t column = 0;
  for (const char* option :
       {"--sectors N", "--plots", "--dry-run", "--follow", "--quiet", "--help"}) {
    // The match begins at the line end, so `at` + 1 is the start of the option's line and `at` + 3
    // the option itself, after two spaces. The description's column is counted from the line
    // start; the first option sets it and the others must agree.
    const size_t at = r.out.find(std::string("\n  ") + option + " ");
    ASSERT_NE(at, std::string::npos) << option;
    const size_t text = r.out.find_first_not_of(' ', at + 3 + std::strlen(option));
    const size_t col = text - (at + 1);
    if (column == 0) column = col;
    EXPECT_EQ(col, column) << option;
  }
}

TEST(ImportToolTest, UsageErrors) {
  test::TempDir dir;
  // The values 0 and 30001 lie just outside the range on either side, and they are given in the
  // two forms, as a separate argument and after an equals sign. The last case shows that a
  // shortened option is not accepted for --plots.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "missing GAME"},
      {{"--sectors", "0", "g", "s.log"}, "--sectors '0': must be a whole number from 1 to 30000"},
      {{"--sectors=30001", "g", "s.log"}, "--sectors '30001'"},
      {{"--sectors"}, "--sectors needs a value"},
      {{"--plot", "g", "s.log"}, "unknown option '--plot'"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    const ToolRun r = runtool(dir.path, args);
    // A usage error is status 2 with the usage lines, as in every program of the suite.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("warpnav-import: " + message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nusage: warpnav-import [--sectors N]"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(snapshot(dir.path).empty());
}

TEST(ImportToolTest, ImportsAndReportsOnStandardOutput) {
  test::TempDir dir;
  dir.write("s.log", test::sectordisplay(2, {1}));
  dir.write("-odd.log", test::sectordisplay(3, {1}));
  // Options and file names may be mixed, and after "--" an argument that begins with a dash is a
  // file name. Both logs must have been read for two sectors to be newly explored.
  const ToolRun r = runtool(dir.path, {"--sectors=20", "--plots", "g", "s.log", "--", "-odd.log"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(figureof(r.out, "sectors newly explored"), 2);
  EXPECT_EQ(lineof(r.out, "size"), "size: 20 sectors, from --sectors");
  const Universe2 got = readback(dir.file("g"), 20);
  EXPECT_EQ(test::warpsof(got.warps, 3), std::vector<int>{1});
  // Below and above 1000 sectors warpnav takes the size from the warp file: the summary asks for
  // no option.
  const ToolRun big = runtool(dir.path, {"--sectors=2000", "big", "s.log"});
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(lineof(big.out, "size"), "size: 2000 sectors, from --sectors");
  // Each game is then loaded by warpnav without a size option. It must find 20 and 2000 from the
  // length of the warp file, which works only if the import wrote a line for every sector, the
  // unexplored ones too.
  for (const auto& [game, size] : {std::pair{"g", "20"}, std::pair{"big", "2000"}}) {
    const test::RunResult loaded = test::runwarpnav(dir.path, {game}, " 0\n");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_NE(loaded.out.find(std::string(size) + " sectors, from the warp file's length\n"),
              std::string::npos)
        << game;
  }
}

// No injection: the file size limit makes the temporary file's write fail, for root too.
TEST(ImportToolTest, AFailingWriteLeavesTheOldFilesByteForByte) {
  test::TempDir dir;
  GeneratedUniverse texts;
  generated(1000, 5, &texts);
  dir.write("g.sct", texts.sct);
  dir.write("g.prt", texts.prt);
  dir.write("s.log", test::sectordisplay(2, {1}));
  const auto before = snapshot(dir.path);
  // The limit is below the size of any warp file of 1000 sectors. Even with the shortest lines,
  // such as "7 0", the file takes 36 + 450 + 5400 + 7 = 5893 bytes, so the write must fail
  // partway. Status 1 shows that the tool reported the failure and was not ended by the signal.
  const ToolRun r = runtool(dir.path, {"g", "s.log"}, 4096);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("g.sct and g.prt are as they were"), std::string::npos) << r.err;
  EXPECT_EQ(snapshot(dir.path), before);
}

// Fault: the help, a dry run's summary and the summary of an import exited with status 0 when
// standard output could not be written.
TEST(ImportToolTest, OutputThatCannotBeWrittenFails) {
  test::TempDir dir;
  dir.write("s.log", test::sectordisplay(2, {1}));
  const struct {
    std::vector<std::string> args;
    std::string message;
    // Tells whether the game's files exist after the run. The summary is printed after the import,
    // so for a real import the files are already in place when the output fails, and the message
    // has to say so.
    bool written;
  } cases[] = {
      {{"--help"}, "warpnav-import: cannot write the help: ", false},
      {{"--dry-run", "g", "s.log"}, "warpnav-import: cannot write the summary: ", false},
      {{"g", "s.log"}, "warpnav-import: cannot write the summary: ", true},
  };
  for (bool closed : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.args[0] + (closed ? " to a closed descriptor" : " to /dev/full"));
      // The files of the run before have to go first. An import that finds its data already merged
      // writes nothing, so the message would differ, and the check that the files exist would
      // prove nothing about this run.
      std::filesystem::remove(dir.file("g.sct"));
      std::filesystem::remove(dir.file("g.prt"));
      ToolIo io;
      if (closed)
        io.closedstdout = true;
      else
        io.stdoutpath = "/dev/full";
      const ToolRun r = runtool(dir.path, c.args, 0, io);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
      // A closed descriptor 1 is the lowest free number, and the next file opened would receive
      // it. Expecting "Bad file descriptor" therefore also shows that no open file had taken the
      // place of standard output when the text was written.
      EXPECT_NE(r.err.find(closed ? "Bad file descriptor" : "No space left on device"),
                std::string::npos)
          << r.err;
      // Compares presence with expectation, so the test fails both when the note is missing after
      // an import and when it appears for the help or a dry run.
      EXPECT_EQ(r.err.find("; the files were written\n") != std::string::npos, c.written) << r.err;
      EXPECT_EQ(std::filesystem::exists(dir.file("g.sct")), c.written);
    }
  }
}

// Fault: a device as a log was read for ever. A pipe and "-" (standard input) are read once, to
// their end.
TEST(ImportToolTest, DevicesAreRefusedPipesAndStandardInputRead) {
  test::TempDir dir;
  dir.write("s.log", test::sectordisplay(2, {1}));
  const ToolRun device = runtool(dir.path, {"g", "/dev/zero"});
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.err, "warpnav-import: /dev/zero is not a regular file; nothing written\n");
  // The same for the game's own files.
  ASSERT_EQ(::symlink("/dev/zero", dir.file("z.sct").c_str()), 0);
  const ToolRun files = runtool(dir.path, {"z", "s.log"});
  EXPECT_EQ(files.status, 1);
  EXPECT_EQ(files.err, "warpnav-import: z.sct is not a regular file; nothing written\n");
  const ToolRun in =
      runtool(dir.path, {"--sectors", "20", "g", "-"}, 0, {.stdinpath = dir.file("s.log")});
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(figureof(in.out, "sectors newly explored"), 1);
  // The figure is put back into the expected text, which leaves the number of lines open and
  // checks only the form of the line and that standard input counts as one log.
  EXPECT_EQ(lineof(in.out, "lines read"),
            "lines read: " + std::to_string(figureof(in.out, "lines read")) + " (1 log)");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs a
  // thread of its own while the tool runs. Closing the descriptor is what gives the tool the end
  // of the file.
  std::thread writer([&] {
    const std::string text = test::sectordisplay(3, {1});
    int fd = ::open(dir.file("fifo").c_str(), O_WRONLY);
    if (fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
      ::close(fd);
  });
  const ToolRun fifo = runtool(dir.path, {"--sectors", "20", "g", "fifo"});
  // The thread refers to `dir` and must be joined before that is destroyed; a std::thread
  // destroyed while joinable ends the program.
  writer.join();
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  // Sector 2 came from standard input in the run before and sector 3 from the pipe, so finding
  // both also shows that the second import kept the first one's data.
  const Universe2 got = readback(dir.file("g"), 20);
  EXPECT_EQ(test::warpsof(got.warps, 2), std::vector<int>{1});
  EXPECT_EQ(test::warpsof(got.warps, 3), std::vector<int>{1});
}

// Fault: a log named with escape sequences put them into the LOG:LINE: lines and the warnings.
TEST(ImportToolTest, FileNamesInMessagesShowControlBytesEscaped) {
  test::TempDir dir;
  const std::string name = "e\x1b]0;owned\x07\xff.log", shown = "e\\x1B]0;owned\\x07\\xFF.log";
  // The only line is a rejected record, so the name appears in both kinds of message: the warning
  // on standard error that the log holds no records, and the LOG:LINE entry in the summary.
  dir.write(name, "Sector 4 has warps to sector(s) :  1 - x\r\n");
  const ToolRun r = runtool(dir.path, {"g", name});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "warpnav-import: warning: " + shown + " holds no records\n");
  EXPECT_NE(r.out.find("  " + shown + ":1: Sector 4"), std::string::npos) << r.out;
  for (const std::string& text : {r.out, r.err}) EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

// The README's worked example: the summary it shows, and what warpnav then reads.
TEST(ImportToolTest, TheWorkedExampleOfTheReadme) {
  std::string readme;
  ASSERT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/README.md", readme));
  const std::string command = "$ build/warpnav-import /tmp/demo examples/demo-session.log\n";
  // The expected output is the README's text between the two commands, so a change to the
  // summary's wording needs the README changed as well. The ASSERTs guard the subtraction below,
  // which would make no sense with a position not found.
  const size_t from = readme.find(command), to = readme.find("$ build/warpnav /tmp/demo");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string shown = readme.substr(from + command.size(), to - from - command.size());
  test::TempDir dir;
  const std::string base = dir.file("demo");
  // Puts the test's own path in place of the README's, 9 being the length of "/tmp/demo". Each
  // search starts again from the beginning, so the loop ends only because `base` does not itself
  // contain that text.
  for (size_t at; (at = shown.find("/tmp/demo")) != std::string::npos;) shown.replace(at, 9, base);
  // The tool runs in the source directory, where the log's relative name is valid as the README
  // gives it, while the game's files go to the temporary directory.
  const ToolRun r = runtool(WARPNAV_SOURCE_DIR, {base, "examples/demo-session.log"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, shown);

  const Universe2 got = readback(base, 500);
  EXPECT_EQ(test::warpsof(got.warps, 1), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(test::warpsof(got.warps, 7), (std::vector<int>{1, 12, 248}));
  EXPECT_EQ(test::warpsof(got.warps, 248), (std::vector<int>{7, 331, 499}));
  EXPECT_FALSE(getsector(got.warps, 300)) << "a probe's view explores nothing";
  EXPECT_FALSE(getsector(got.warps, 13)) << "the garbled line";
  // Sector 300 has a port although it was asserted above to be unexplored: port figures and warps
  // are kept apart, and learning one does not imply the other.
  const std::map<int, PortFigures> want = {{7, {{-2780, 790, -1100}, {100, 62, 41}}},
                                           {12, {{450, -980, -1300}, {88, 30, 100}}},
                                           {300, {{120, 640, -510}, {15, 70, 52}}}};
  EXPECT_EQ(portsof(got.ports), want);

  // With --plots the plotted course's unexplored sectors get their one known warp each.
  const ToolRun plots = runtool(WARPNAV_SOURCE_DIR, {"--plots", base, "examples/demo-session.log"});
  EXPECT_EQ(plots.status, 0);
  // This import goes on top of the files of the first run, so the 11 are only the sectors that the
  // plots add. Sector 250 is known as the target of a warp from 98, which does not make it
  // explored.
  EXPECT_EQ(figureof(plots.out, "sectors newly explored"), 11);
  const Universe2 more = readback(base, 500);
  EXPECT_EQ(test::warpsof(more.warps, 331), std::vector<int>{45});
  EXPECT_EQ(test::warpsof(more.warps, 98), std::vector<int>{250});
  EXPECT_FALSE(getsector(more.warps, 250));
}

// Another import holding the lock: the notice after a second, then the end with status 1 and
// the files untouched.
TEST(ImportTest, ALockHeldTooLongEndsTheImportChangingNothing) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"3 1 2"}, 1000));
  dir.write("s.log", test::sectordisplay(2, {1}));
  GameLock other;
  std::string error;
  LockWait now;
  // A timeout of 0 takes the lock at once or fails. It is held in the same process that then runs
  // the import, so it must conflict between two holders in one process, which ordinary fcntl
  // locks, owned by the process, would not do.
  now.timeoutms = 0;
  ASSERT_EQ(lockgame(dir.file("g"), LockKind::exclusive, now, true, other, error),
            LockResult::held);
  const auto before = snapshot(dir.path);
  ImportOptions o;
  o.game = dir.file("g");
  o.logs = {dir.file("s.log")};
  // The wait of 1200 milliseconds is long enough for the notice given after one second and short
  // enough for a test. The final message rounds it up to 2 seconds.
  o.lockwaitms = 1200;
  const ImportResult r = runimport(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "warpnav-import: waiting for another import of " + o.game +
                       " to finish\nwarpnav-import: another import of " + o.game + " has held " +
                       o.game + ".lock for 2 seconds; nothing written\n");
  EXPECT_EQ(snapshot(dir.path), before);
  // Assigning an empty GameLock gives up the lock held so far. The same options then succeed,
  // which shows that the lock alone had stopped the import.
  other = GameLock{};
  EXPECT_EQ(runimport(o).status, 0);
}

// warpnav-import GAME alone: an interrupted import finished, or nothing to finish.
TEST(ImportToolTest, GameAloneFinishesAnInterruptedImport) {
  test::TempDir dir;
  ToolRun r = runtool(dir.path, {"g"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "nothing to finish: no import of g was interrupted\n");
  EXPECT_TRUE(snapshot(dir.path).empty()) << "no lock file made for a game never imported";
  // Sets up the moment of the interruption by hand: both old files in place, both new ones
  // complete beside them, and a journal that pairs each name with its replacement. The contents
  // are not valid game files, so finishing must only put files in place and not parse them.
  dir.write("g.sct", "old\n");
  dir.write("g.prt", "old ports\n");
  dir.write("g.lock", "");
  dir.write("g.sct.import-new", "new\n");
  dir.write("g.prt.import-new", "new ports\n");
  ASSERT_EQ(writejournal(dir.file("g.journal"), {{"g.sct", "g.sct.import-new", "", false},
                                                 {"g.prt", "g.prt.import-new", "", false}}),
            "");
  r = runtool(dir.path, {"g"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "warpnav-import: finished an interrupted import: g.sct, g.prt\n");
  EXPECT_EQ(r.out, "");
  // Only the two game files may be left. The replacements have taken their places and the journal
  // is gone, so a later run would not try to finish the import again.
  const std::map<std::string, std::string> want = {{"g.sct", "new\n"}, {"g.prt", "new ports\n"}};
  EXPECT_EQ(snapshot(dir.path), want);
}

// Regression: with GAME.lock removed after an interrupted import, "nothing to finish" was said
// while warpnav kept asking for the import to be finished.
TEST(ImportToolTest, GameAloneFinishesAJournalWhoseLockFileHasGone) {
  test::TempDir dir;
  dir.write("g.sct", "old\n");
  dir.write("g.prt", "old ports\n");
  dir.write("g.prt.import-new", "new ports\n");
  // The journal names only the port file, so g.sct must stay as it is. Whether there is something
  // to finish depends on the journal and not on the lock file, which this directory lacks.
  ASSERT_EQ(writejournal(dir.file("g.journal"), {{"g.prt", "g.prt.import-new", "", false}}), "");
  const ToolRun r = runtool(dir.path, {"g"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "warpnav-import: finished an interrupted import: g.prt\n");
  EXPECT_EQ(test::slurp(dir.file("g.prt")), "new ports\n");
  EXPECT_FALSE(pathexists(dir.file("g.journal")));
}

// Regression: a pipe as GAME.lock or GAME.journal held every import up for ever. Each is refused
// with a message, nothing written, the pipe left where it is.
TEST(ImportToolTest, ALockOrJournalThatIsAPipeIsRefusedAtOnce) {
  for (const char* name : {"g.lock", "g.journal"}) {
    for (const bool withlogs : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (withlogs ? " with a log" : " alone"));
      test::TempDir dir;
      dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
      dir.write("g.prt", test::portfile({}));
      dir.write("s.log", test::sectordisplay(5, {1, 2}));
      // When the journal is the pipe, an ordinary lock file stands beside it, as an earlier import
      // would have left it, so that the refusal concerns the journal and nothing else.
      if (std::string(name) == "g.journal") dir.write("g.lock", "");
      ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0600), 0);
      const auto before = snapshot(dir.path);
      const ToolRun r = runtool(dir.path, withlogs ? std::vector<std::string>{"g", "s.log"}
                                                   : std::vector<std::string>{"g"});
      // Opening a pipe for reading waits for a writer, and there is none here. A tool that tried
      // would be ended by the alarm with status -1, so a status of 1 shows that the kind of file
      // was checked without waiting.
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(
          r.err.starts_with(std::string("warpnav-import: ") + name + " is not a regular file"))
          << r.err;
      EXPECT_EQ(snapshot(dir.path), before);
    }
  }
}

}  // namespace
}  // namespace warpnav
