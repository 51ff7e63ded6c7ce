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
};

// Replaces every file with its text: each is written to a temporary file in its directory,
// flushed to the disk and closed, the previous file is kept as PATH~, and only when all are
// prepared are they renamed into place. Returns "" on success, else why it failed; then every
// file is as it was and no temporary file is left.
std::string savefiles(const std::vector<OutFile>& files, WriteFaults* faults = nullptr);

}  // namespace warpnav
