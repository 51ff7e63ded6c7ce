// Loading a game: its file names, made once from the game name, and the one load of a universe.
#pragma once

#include <array>
#include <functional>
#include <string>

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
LoadResult loaduniverse(const GameFiles& files, Universe& universe, int sectors = kSectors,
                        const std::function<void(LoadStep)>& progress = {});

// What identifies a file's content without reading it: device, inode, size, modification time
// (device and inode only for what is not a regular file); all zero when it does not exist.
struct FileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamps of the warp, port and note files, in that order.
using FilesStamp = std::array<FileStamp, 3>;
FilesStamp stampfiles(const GameFiles& files);

// loaduniverse under GAME.lock held shared, so that no import's write is seen half done. The
// wait for an import's lock lasts at most `waitms`; then the files are read anyway. `notices`
// gets a line for the user when the lock could not be had, and when GAME.journal says that an
// import was interrupted; `stamp` gets the files' stamps as read.
LoadResult loadlocked(const GameFiles& files, Universe& universe, int sectors,
                      const std::function<void(LoadStep)>& progress, std::string& notices,
                      FilesStamp& stamp, int waitms = 2000);

}  // namespace warpnav
