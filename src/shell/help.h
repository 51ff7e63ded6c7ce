// The help screen: every command of the table, the keys, how to read the listings, and each
// listing's marks for `?` at its pause.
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
// The marks of command `number`'s listing (2, 3, 4, 6, 9, 10, 13 and 14), at most 80 columns a
// line, under a heading that names the command; empty for a command without marks.
std::vector<HelpLine> marklines(int number);
// Draws marklines(number) in the output window, from its top, for `?` at a page pause.
void showmarks(int number);
// The help screen at a question: the help, paged, and the pause after its last page.
void showquestionhelp();

}  // namespace warpnav
