// warpnav-import's run: the universe's size, the existing files, the logs in order, the merge,
// the summary and the writing of GAME.sct and GAME.prt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "merge.h"
#include "writer.h"

namespace warpnav {

struct ImportOptions {
  std::string game;               // base name of GAME.sct and GAME.prt; may hold a directory
  std::vector<std::string> logs;  // session logs, in the order their records apply
  int sectors = 0;                // --sectors (1 to 30000); 0 when not given
  bool plots = false;             // --plots: course plots add warps
  bool dryrun = false;            // --dry-run: the summary only
  // How long to wait for another import's lock on GAME.lock before giving up, and what to do
  // with the one notice that the wait is on (nothing: it goes into the result's err).
  int lockwaitms = 30000;
  std::function<void(const std::string&)> notice;
};

// What a summary counts besides the merge's own figures.
struct SummaryCounts {
  long lines = 0;  // lines read, over `logs` logs
  size_t logs = 1;
  long rejected = 0;  // lines rejected, `wrongsize` of them for a sector beyond the size
  long wrongsize = 0;
  std::vector<std::string> firstrejected;  // the first rejected lines, as shown
};
// The summary an import prints, from "lines read" to "size": one text for the one-shot import
// and for a follower when it ends.
std::string importsummary(const MergeState& m, bool plots, const SummaryCounts& counts, int sectors,
                          const std::string& why);

// What a run gives: the summary (standard output), warnings and errors (standard error), and
// the exit status: 0, or 1 when the import stopped or failed with nothing written.
struct ImportResult {
  int status = 0;
  bool written = false;  // GAME.sct or GAME.prt was replaced
  std::string out;
  std::string err;
};

// Runs the import; `faults` injects write failures in tests. The logs are streamed: memory
// grows with the universe, never with a log. A log named "-" is standard input; a device or a
// directory is refused (a pipe is read once, to its end). It runs under an exclusive lock on
// GAME.lock (a dry run: shared), after finishing an interrupted import that GAME.journal names.
ImportResult runimport(const ImportOptions& options, WriteFaults* faults = nullptr);

// `warpnav-import GAME` without logs: under the lock, finishes an interrupted import of GAME
// (or removes what it left) and says so; status 1 when that fails or the lock cannot be had.
ImportResult finishgame(const ImportOptions& options);

// One write of a follower, made with GAME.lock held: the files read as they are now, `events`
// (warps, port and plot records, in log order) applied on top, and what changed written.
struct RecordsWrite {
  std::string error;  // "" or why nothing was written
  MergeFigures figures;
  std::vector<int> sectors;  // whose warps or port changed, ascending
  bool written = false;      // false also when the records changed nothing
};
RecordsWrite writerecords(const std::string& game, int sectors, bool plots,
                          const std::vector<LogEvent>& events);

// The lines of a warp or port file as warpnav's readers count them (a carriage return before a
// line feed dropped, a Ctrl-Z ends the file, pieces of 79 characters, pieces of fewer than 3
// skipped). False when the file cannot be read.
bool countlines(const std::string& path, long& lines);
// The sectors a warp file holds as warpnav reads it: its counted lines from the first on, the
// k-th holding sector k, up to the first that does not (what follows is never read). False when
// the file cannot be read.
bool countwarplines(const std::string& path, long& lines);

}  // namespace warpnav
