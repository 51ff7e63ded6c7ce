// The command line: one table of options, the parser over it, and the usage and help texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/pictureview.h"
#include "universe/text.h"
#include "universe/universe.h"

namespace warpnav {

// What the command line sets.
struct Options {
  std::string game = "kesrun";  // the game name, the first argument that is not an option
  int sectors = kSectors;
  PictureMode map = PictureMode::automatic;  // how the terminal draws the map
  bool help = false;
  bool version = false;
};

// The outcome of reading the command line: run with `options`, or stop with `status` after
// writing `out` to standard output and `err` to standard error (help, version, an error).
struct CommandLine {
  Options options;
  bool stop = false;
  int status = 0;
  std::string out;
  std::string err;
};

// Reads argv[1..argc-1]. Options may come before or after the game name; "--" ends them. The
// first of --help, --version or an error stops the reading there. `mapdefault` is the value of
// WARPNAV_MAP (null when unset), which --map overrides.
CommandLine parsecommandline(int argc, const char* const* argv, const char* mapdefault = nullptr);
// The one-line synopsis, "usage: warpnav [-h] ...", with its line feed.
std::string usageline();
// The full --help text: the synopsis, what the program does, every option aligned.
std::string helptext();

}  // namespace warpnav
