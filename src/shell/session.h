// What one run of warpnav holds: the game's files, the universe, and how it talks to the user.
#pragma once

#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

struct Session {
  // The game name as typed and the files named from it (the three data files, the print file),
  // set from the command line at start-up.
  GameFiles files;
  Universe universe;
  // Batch mode: keys come from standard input, so child programs must not read it.
  bool batch = false;
  // Batch mode with no terminal on standard error either: nothing to start an editor on.
  bool noterminal = false;
  // The universe's size, for every load of the run.
  int sectors = kSectors;
  // Whether the files are looked at between commands and loaded again when they changed, and
  // their stamps as last read.
  bool reload = true;
  FilesStamp stamp{};
};

}  // namespace warpnav
