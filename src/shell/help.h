// The help screen: every command of the table, the keys, and how to read the listings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace warpnav {

// One run of text in one colour; a help line is a few of them.
struct HelpRun {
  uint8_t colour;
  std::string text;
};
using HelpLine = std::vector<HelpRun>;

// The help screen's lines, at most 80 columns each: the commands (from the command table), the
// keys, the marks and colours of the listings, the port classes.
std::vector<HelpLine> helplines();
// Shows the help lines in the output window, paged like a listing (Esc or q at a page pause
// ends it there); the caller's pause follows the last page.
void showhelp();

}  // namespace warpnav
