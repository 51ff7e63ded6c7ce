// Game statistics: the warp file's date of last change from the file system, and two counts.
#include "reports/stats.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/console/console.h"
#include "ui/pause.h"

namespace warpnav {

int nwarps(const SectorTable& warps) {
  int count = 0;
  for (const auto& slot : warps)
    if (slot) ++count;
  return count;
}

void nports(const _port* ports, int& c) {
  portsinorder(ports, [&c](const _port*) { ++c; });
}

void stats(const _port* ports, const SectorTable& warps, const GameFiles& files) {
  outputwindow();
  // The game's name without its directory, in upper case for the line only: the files keep the
  // name as typed (or as found) on a case-sensitive system.
  std::string shown = gamebasename(files.name);
  for (char& ch : shown)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  std::FILE* f = std::fopen(files.warps.c_str(), "r");
  if (!f) {
    backend().report("Cannot open output file.\n");
    return;
  }
  struct stat st {};
  std::tm when{};
  time_t mtime = 0;
  if (::fstat(fileno(f), &st) == 0) mtime = st.st_mtime;
  localtime_r(&mtime, &when);
  cprintf("Stats for game %s as of %u/%u/%u\r\n\r\n", shown.c_str(),
          static_cast<unsigned>(when.tm_mon + 1), static_cast<unsigned>(when.tm_mday),
          static_cast<unsigned>(when.tm_year + 1900));
  std::fclose(f);
  cprintf("You have explored %d sectors and ", nwarps(warps));
  int c = 0;
  nports(ports, c);
  cprintf("%d ports.\r\n", c);
}

}  // namespace warpnav
