// Session text as the game prints it, written from a universe, for the import's tests and
// benchmarks: interrogation lists, sector displays, Commerce reports, plots, the settings line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "logparse.h"
#include "universe/universe.h"

namespace warpnav::test {

// The line ends of one log: interrogation lists, ordinary game text, some notices.
inline constexpr std::string_view kListEnd = "\r\n";
inline constexpr std::string_view kTextEnd = "\r\x1b[0m\n";
inline constexpr std::string_view kNoticeEnd = "\n\r";

// One line of the interrogation warp list (no line end): the sector and its warps, each right-
// aligned in as many columns as `sectors` has digits.
std::string listwarpline(int sector, const std::vector<int>& warps, int sectors);
// One line of the interrogation port report (no line end).
std::string listportline(int sector, const PortFigures& port, int sectors, bool trailing = false);
// The interrogation warp list of every explored sector of `table`, from its ": " prompt to the
// next; the warps ascending, as the game lists them.
std::string warplist(const SectorTable& table);
// The interrogation port report of every port of `ports`.
std::string portreport(const PortTree& ports, int sectors);
// A sector display on arrival, in colour; targets in `unexplored` in parentheses, and a
// "Ports   :" line when `port` is not empty.
std::string sectordisplay(int sector, const std::vector<int>& warps,
                          const std::vector<int>& unexplored = {}, std::string_view port = "");
// The command prompt in `sector`, a P typed, and the Commerce report of `port`.
std::string commercereport(int sector, const PortFigures& port);
// The settings screen's size line, the sector count with thousands separators if asked.
std::string settingsline(int sectors, bool separators);
// The computer's course plot of `path`, `perline` sectors to a line.
std::string computerplot(const std::vector<int>& path, size_t perline);
// A sector's warps from the table, ascending.
std::vector<int> warpsof(const SectorTable& table, int sector);

}  // namespace warpnav::test
