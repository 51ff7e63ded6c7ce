// Loading a game: its file names, made once from the game name, and the one load of a universe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "universe/universe.h"

namespace warpnav {

// What a reader or the load reports: status 0 for success, else the exit status and the message
// to print.
struct LoadResult {
  int status = 0;
  std::string message;
  // The warp file named a sector above the universe's size (a bigger universe's file, maybe).
  bool beyond = false;
  bool ok() const { return status == 0; }
};

// A line of a data file that its reader skipped or read only in part.
struct SkippedLine {
  std::string file;     // the file as named in GameFiles
  long line = 0;        // 1 for the file's first line
  std::string text;     // the line as read, without its line break
  std::string reading;  // what the reader made of it: "no port", "warps 2 3", ...
};

// The files of one game, named from the game name as typed (a directory may be part of it).
struct GameFiles {
  std::string name;   // the game name as typed
  std::string ports;  // NAME.prt, or the upper-case form found (see gamefiles)
  std::string warps;  // NAME.sct, likewise
  std::string notes;  // NAME.not, likewise
  std::string print;  // NAME.prn, which the page pause appends to
  // The map picture around `sector`: NAME-map-SECTOR.png.
  std::string mappicture(int sector) const;
};
// The files of the game `name`. A data file that does not exist as NAME.prt is looked for as
// NAME.PRT, then with the base name in upper case too (DIR/NAME.PRT), as files copied from DOS
// are named; when none exists the name stays as typed, so that messages name what was typed.
GameFiles gamefiles(const std::string& name);
// The game's name without its directory: "kesrun" for "examples/kesrun".
std::string gamebasename(const std::string& name);

// The steps of a load, announced before each one (start-up writes its progress words there).
enum class LoadStep { ports, warps, setup, notes };

// Reads the port file and balances the tree, reads the warp file, counts the incoming warps and
// sorts the lists, then reads the notes (a missing note file means none). Stops at the first
// failure with its status and message; `universe` is then only partly filled. A warp to a
// sector above `sectors` adds a line suggesting the size the warp file's length points to.
// With `skipped`, every line the readers skip or read only in part is added there, in file order
// (ports, warps, notes).
LoadResult loaduniverse(const GameFiles& files, Universe& universe, int sectors = kSectors,
                        const std::function<void(LoadStep)>& progress = {},
                        std::vector<SkippedLine>* skipped = nullptr);

}  // namespace warpnav
