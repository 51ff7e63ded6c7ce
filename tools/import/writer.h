// The warp and port file lines the import writes, and the replacement of files on disk that
// never leaves a file half-written.
#pragma once

#include <string>
#include <vector>

#include "logparse.h"
#include "merge.h"

namespace warpnav {

// "   3    1    2    4 8008": the sector and its warps ascending, "%4d" each; "   5 0" when
// unexplored. Ends with a line feed.
std::string warpline(int sector, const WarpList& warps);
// "   2 -2520 100%  850 100% -2380 100%": per good the sign ("-": buys), the quantity and the
// percentage; "  12 0" without a port. Ends with a line feed.
std::string portline(int sector, const PortSlot& port);
// The whole warp or port file: one line for every sector 1..N (`warps` or `ports` index N).
std::string warptext(const std::vector<WarpList>& warps);
std::string porttext(const std::vector<PortSlot>& ports);

// A file to write: its path and its whole new content.
struct OutFile {
  std::string path;
  std::string text;
};

// For tests: the step numbered `failat` (counting from 0) fails with `error` instead of making
// its system call; `steps` counts the steps made. `nolinks` acts as a file system without hard
// links does.
struct WriteFaults {
  int failat = -1;
  int error = 5;  // EIO
  bool nolinks = false;
  int steps = 0;
  // The step numbered `stopat` stops the writer dead, as a kill would: nothing is undone after it.
  int stopat = -1;
  bool stopped = false;
};

// Replaces every file with its text: each is written to a temporary file in its directory,
// flushed to the disk and closed, the previous file is kept as PATH~, and only when all are
// prepared are they renamed into place. A file that is a symbolic link keeps it: the file it
// leads to is replaced, in its own directory. With `journal` (the caller holds the game's lock)
// the temporary files are named there, synced, before the first rename, and the journal is
// removed at the end. Returns "" on success, else why it failed; then every file is as it was
// and no temporary file is left.
std::string savefiles(const std::vector<OutFile>& files, WriteFaults* faults = nullptr,
                      const std::string& journal = "");

// Where a symbolic link leads, followed to the end (the path itself when it is none).
std::string resolvelink(const std::string& path);

// One file of the journal: the file replaced, its new text's temporary file, the link to the old
// file (empty: none), and whether the old file is to be renamed to PATH~ (no hard links there).
struct JournalEntry {
  std::string path, tmp, bak;
  bool renameold = false;
  bool operator==(const JournalEntry&) const = default;
};
inline constexpr const char* kJournalHeader = "warpnav-import journal 1";
// The largest journal: one this import writes is far smaller, so a bigger one is refused unread.
inline constexpr size_t kMaxJournal = 16384;

// Writes the journal whole (a temporary file, synced, renamed into place, its directory synced).
std::string writejournal(const std::string& journal, const std::vector<JournalEntry>& entries,
                         WriteFaults* faults = nullptr);
// Reads a journal's text; false when it is not one.
bool readjournal(const std::string& text, std::vector<JournalEntry>& entries);
// Under the game's lock: finishes the import a journal names (every rename it had not made) and
// removes the journal, then removes the temporary files an import stopped earlier left beside
// `paths`. `done` says what was found, "" for nothing. Returns "" or why it failed. The journal's
// names are relative to its own directory; an entry that is not one of `paths` (where their links
// lead) with its own temporary names, a journal that is not a regular file or is larger than
// kMaxJournal, are refused with nothing changed and the journal kept.
std::string finishimport(const std::string& journal, const std::vector<std::string>& paths,
                         std::string& done);

}  // namespace warpnav
