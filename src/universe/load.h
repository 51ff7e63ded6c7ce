// Loading a game: its file names, made once from the game name, and the one load of a universe.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "universe/text.h"
#include "universe/universe.h"

namespace warpnav {

// What a reader or the load reports: status 0 for success, else the exit status and the message
// to print.
struct LoadResult {
  int status = 0;
  std::string message;
  // The warp file named a sector above the universe's size (a bigger universe's file, maybe).
  bool beyond = false;
  // The warp file ended before the universe's last sector (a smaller universe's file, maybe).
  bool early = false;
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
  // The map picture around `sector` to `distance` warps: NAME-map-SECTOR-dDISTANCE.png, so that
  // maps of one sector at two distances are two files.
  std::string mappicture(int sector, int distance) const;
};
// The files of the game `name`. A data file that does not exist as NAME.prt is looked for as
// NAME.PRT, then with the base name in upper case too (DIR/NAME.PRT), as files copied from DOS
// are named; when none exists the name stays as typed, so that messages name what was typed.
GameFiles gamefiles(const std::string& name);
// The game's name without its directory: "kesrun" for "examples/kesrun".
std::string gamebasename(const std::string& name);

// The game a name typed on a command line means: the name itself, or, when it is one of the
// game's own files (kesrun.sct, as tab completion gives it; .prt and .not too, in either case)
// that exists while kesrun.sct.sct does not, the name without that extension.
std::string gamename(const std::string& typed);

// The game a program's command line names and the size its universe is read at.
struct GameChoice {
  GameFiles files;
  int sectors = kSectors;
  // "500 sectors, from the warp file's length" when the warp file gave a size other than the
  // default ("1 sector, ..."), else empty.
  std::string sizenote;
};
// The game `typed` means (gamename) and its size: `sectors` when given (not 0); else the number
// of sectors the warp file holds (countsectorlines: its lines hold sectors 1 to K in order, and
// what follows is not read) when that is 1 to the largest universe; else 1000. A warp beyond K
// is then refused by the reader, so a cut-off file is never read as a smaller game unawares.
// Every program that reads a game calls this with its command line's name and --sectors.
GameChoice choosegame(const std::string& typed, int sectors);
// The same without the read of the warp file: without --sectors, `sectors` is 0, for the load to
// take the size from the warp file as it reads it (loaduniverse); `sizenote` is then empty.
GameChoice choosefiles(const std::string& typed, int sectors);
// The line start-up prints for a universe of `sectors` sized by the warp file (GameChoice).
std::string sizenote(int sectors);

// The steps of a load, announced before each one (start-up writes its progress words there).
enum class LoadStep { ports, warps, setup, notes };

// Reads the port file and balances the tree, reads the warp file, counts the incoming warps and
// sorts the lists, then reads the notes (a missing note file means none). `sectors` 0 is the size
// choosegame gives without --sectors, taken from the same read of the warp file that loads it;
// `progress` is told the size the files are read at (a universe's size is its warps' count). Stops
// at the first failure with its status and message; `universe` is then only partly filled. A warp
// to a sector above `sectors` adds a line suggesting the size the warp file's length points to, and
// so does a warp file that ends early; a game with neither data file says how to make one.
// With `skipped`, every line the readers skip or read only in part is added there, in file order
// (ports, warps, notes). With `stamp`, the files' stamps as the readers opened them are put
// there (stampfiles' for a file not reached).
using LoadProgress = std::function<void(LoadStep, int sectors)>;
using FilesStamp = std::array<FileStamp, 3>;
LoadResult loaduniverse(const GameFiles& files, Universe& universe, int sectors = kSectors,
                        const LoadProgress& progress = {},
                        std::vector<SkippedLine>* skipped = nullptr, FilesStamp* stamp = nullptr);

// The stamps of the warp, port and note files, in that order (see FileStamp).
FilesStamp stampfiles(const GameFiles& files);

// loaduniverse under GAME.lock held shared, so that no import's write is seen half done. The
// wait for an import's lock lasts at most `waitms`; then the files are read anyway. `notices`
// gets a line for the user when the lock could not be had, and when GAME.journal says that an
// import was interrupted; `stamp` gets the files' stamps as read. With `sectors` 0, a load done
// again under a lock that appeared meanwhile keeps the size the first read found.
// With `skipped`, the lines the readers skip are added there, as loaduniverse adds them.
LoadResult loadlocked(const GameFiles& files, Universe& universe, int sectors,
                      const LoadProgress& progress, std::string& notices, FilesStamp& stamp,
                      int waitms = 2000, std::vector<SkippedLine>* skipped = nullptr);

}  // namespace warpnav
