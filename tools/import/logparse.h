// Session-log parser: rebuilds each line of a captured game session as the screen showed it and
// finds the game's records in it (warp and port lists, displays, reports, plots, the size).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// A sector's warps as a record gives them: `count` targets (1 to 7) in the order printed.
struct WarpList {
  std::array<int16_t, kMaxWarps> warp{};
  int count = 0;
  bool operator==(const WarpList&) const = default;
};

// A port's figures for fuel ore, organics and equipment: the quantity, negative when the port
// buys the good, kept in 16 bits as warpnav keeps it, and the percentage.
struct PortFigures {
  std::array<int16_t, 3> quantity{};
  std::array<int16_t, 3> percent{};
  bool operator==(const PortFigures&) const = default;
};

enum class LogKind : uint8_t {
  warps,     // an explored sector's whole warp list: `sector`, `warps`
  port,      // a port's figures: `sector`, `port`
  plot,      // a course plot: `path`, its first sector to its last
  size,      // the settings screen: the universe has `size` sectors
  portseen,  // a sector display names a port in `sector` (no figures)
  rejected,  // a line that starts like a record but does not parse: `text`
};

// One thing found in a log. `line` is the line (from 1) that completed the record, or the
// line rejected.
struct LogEvent {
  LogKind kind = LogKind::rejected;
  long line = 0;
  int sector = 0;
  WarpList warps;
  PortFigures port;
  std::vector<int16_t> path;
  long size = 0;
  // rejected: a sector outside 1..N, or a list laid out for a universe of another size;
  // `sector` is then the first number of the line above N (0 when none is).
  bool wrongsize = false;
  std::string text;
  bool operator==(const LogEvent&) const = default;
};

// The parser's state between pieces of a log; only `events` and `lines` are for callers.
struct LogParser {
  int sectors = kSectors;        // N: records must fit 1..N; lists are N's digit count wide
  bool sizeonly = false;         // look for the settings screen only (while N is not known)
  bool takesize = false;         // N is a guess: the first settings screen sets it (a new game)
  std::vector<LogEvent> events;  // found so far, in log order; the caller may drain it
  long lines = 0;                // lines ended so far
  size_t examined = 0;           // bytes looked at, counted once per look: the reading's work

  // The line being rebuilt: its visible text, the cursor column, an escape sequence.
  std::string text;
  size_t column = 0;
  bool overlong = false;
  bool partial = false;
  int esc = 0;
  std::array<int, 2> param{};
  int nparam = 0;
  // What the game is showing: an interrogation list, a sector display, the current sector.
  bool inlist = false;
  int display = 0;
  bool probe = false;
  int here = 0;
  // A record that spans lines (a plot, a Commerce table), and the line that started it.
  int open = 0;
  long openline = 0;
  std::string opentext;
  long from = 0, to = 0, hops = -1;
  std::vector<int16_t> path;
  int rows = 0;
  PortFigures figures;
};

// A parser for a universe of `sectors` (1 to 30000) sectors.
LogParser makelogparser(int sectors, bool sizeonly = false);
// Reads the next bytes of the log; a line may be split anywhere between calls.
void feedlog(LogParser& p, std::string_view bytes);
// Ends the log: a last line without a line feed counts, an unfinished record is rejected.
void endlog(LogParser& p);
// The events of a whole log text.
std::vector<LogEvent> parselog(std::string_view log, int sectors, bool sizeonly = false);

}  // namespace warpnav
