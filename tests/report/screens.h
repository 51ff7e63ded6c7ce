// Test helpers for the report program: running it, reading its JSON with our own parser, and
// reading the same answers off warpnav's batch-mode screens, so that the two can be compared.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/value.h"
#include "test_util.h"

namespace warpnav::test {

// A universe the comparisons run on, written once per test run into a directory of its own: the
// example universe (sectors 0: game "kesrun" of 1000 sectors) or one from the generator with
// `sectors` sectors (game "gen", seed 7).
struct TestUniverse {
  std::string dir;
  std::string game;
  int sectors = 0;
  // "--sectors N" for warpnav and warpnav-report alike.
  std::vector<std::string> size() const { return {"--sectors", std::to_string(sectors)}; }
};
const TestUniverse& testuniverse(int sectors);

// Runs the built warpnav-report with `args` in `dir` (nothing on standard input).
RunResult runreport(const std::string& dir, const std::vector<std::string>& args);

// A JSON text as the result model (numbers must be integers); false with `error` set when the
// text is not one JSON value.
bool parsejson(std::string_view text, Value& out, std::string& error);
// The field `name` of a record value; a null value when it has none or is no record.
const Value& at(const Value& record, std::string_view name);
// The integer of a value, or -1 when it is none; the strings and lists likewise.
long long integer(const Value& v);
std::string text(const Value& v);
const List& list(const Value& v);
// The results of a report document.
const List& results(const Value& doc);
// The integers of a list value (a path, a group).
std::vector<int> ints(const Value& v);

// warpnav-report --format json KIND ARGS GAME on the universe `u`, with its size.
RunResult runjsonreport(const TestUniverse& u, const std::string& kind,
                        const std::vector<std::string>& args);
// The same, which must succeed, parsed; its kind and size must be those asked for.
Value reportjson(const TestUniverse& u, const std::string& kind,
                 const std::vector<std::string>& args);
// commandscreens on the universe `u`.
std::vector<std::string> universescreens(const TestUniverse& u, const std::string& keys);

// warpnav run in batch mode with `keys` typed after the statistics screen's key (command 0 is
// added): the output window (rows 12 to 25) of every page after the statistics screen.
std::vector<std::string> commandscreens(const std::string& dir,
                                        const std::vector<std::string>& args,
                                        const std::string& keys);
// Keys that pass every page of a long listing: Backspaces, which do nothing at "Command: ".
std::string pagekeys(int pages);

// What the screens of the commands show.
struct ScreenPocket {
  int sector = 0, depth = 0, portclass = 0;  // class 0: "-"
};
// Command 2: every "depth,class:sector" entry of its pages, in order.
std::vector<ScreenPocket> screenpockets(const std::vector<std::string>& screens);
// Command 3: every "from »1» to" entry of its pages, in order.
std::vector<std::pair<int, int>> screenoneway(const std::vector<std::string>& screens);
// Command 5: the class of the "Scan of class N ports." line (0 when it has scrolled away) and the
// sector numbers the listing's screen still shows.
struct ScreenClasses {
  int portclass = 0;
  std::vector<int> sectors;
};
ScreenClasses screenclasses(const std::string& screen);
// Command 7: the distance (-1 for "Cannot compute path") and the path shown.
struct ScreenCourse {
  int distance = -1;
  std::vector<int> path;
};
ScreenCourse screencourse(const std::string& screen);
// Command 1: the sector report's parts.
struct ScreenGoods {
  bool buys = false;
  int quantity = 0, percent = 0;
};
struct ScreenSector {
  bool explored = false;
  std::vector<int> warps;
  std::vector<int> incoming;
  int portclass = 0;  // 0: no port block
  ScreenGoods goods[3];
  std::vector<std::string> notes;
};
ScreenSector screensector(const std::string& screen);
// Command 99 (the first screen): explored sectors and ports.
std::pair<int, int> screenstats(const std::string& screen);

// A paged listing's lines, page by page, as its screens show them: a row that does not start a
// line (`startsline` false) is the rest of the line above, wrapped at the screen's edge, and is
// joined to it; rows above a page's first start (a line whose start has scrolled away) are left
// out, and so are empty rows.
std::vector<std::vector<std::string>> screenlines(const std::vector<std::string>& screens,
                                                  bool (*startsline)(std::string_view row));
// Command 4's line: the pair, the goods' letters (f, o, e) that flow to each side, and the distance
// (-1 for "Cannot compute distance.", -2 when no distance is shown). False for another line.
struct ScreenRoute {
  int a = 0, b = 0;
  std::string toa, tob;
  int distance = -2;
};
bool screenroute(const std::string& line, ScreenRoute& out);
// Command 6's line: the counts and distances it shows; the "class 0" pieces as (sector, distance)
// in their order; -1 for a piece not shown (the Starport, the class).
struct ScreenHome {
  int sector = 0, incoming = 0, warps = 0, terra = 0;
  std::vector<std::pair<int, int>> class0;
  int starport = -1, portclass = -1;
};
bool screenhome(const std::string& line, ScreenHome& out);
// Command 9's line: the sector, its distance, the class of its port (0 for pockets and unexplored
// sectors). False for another line.
struct ScreenNear {
  int sector = 0, distance = 0, portclass = 0;
};
bool screennear(const std::string& line, ScreenNear& out);
// Command 10's line "(start member ...)": its sectors; false for another line.
bool screengroup(const std::string& line, std::vector<int>& out);

}  // namespace warpnav::test
