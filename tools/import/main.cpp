// warpnav-import: reads captured session logs and writes or updates GAME.sct and GAME.prt.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "follow.h"
#include "import.h"
#include "universe/codepage.h"
#include "universe/load.h"
#include "universe/text.h"

namespace {

// Turns the command line into one set of import options and hands it to one of three jobs:
// following a growing log, importing the given logs, or finishing an interrupted import when no
// log is named. Arguments are parsed completely before a job starts, so a usage error returns 2
// with no file touched. The follower's return value becomes the exit status directly. The other
// two jobs return the same result type, so a single tail prints the summary and the errors and
// picks the status.
constexpr std::string_view kUsage =
    "usage: warpnav-import [--sectors N] [--plots] [--dry-run] GAME LOG...\n"
    "       warpnav-import [--sectors N] [--plots] [--quiet] --follow GAME LOG\n"
    "       warpnav-import GAME\n"
    "Reads captured game session logs and writes or updates GAME.sct and GAME.prt,\n"
    "keeping the previous files as GAME.sct~ and GAME.prt~. The note file is never\n"
    "touched. GAME may be given as one of its files (mygame.sct). One import of a\n"
    "game runs at a time (GAME.lock); with GAME alone, an import that was interrupted\n"
    "(GAME.journal) is finished.\n"
    "\n"
    "  --sectors N   the universe's size, 1 to 30000 (default: the size the logs\n"
    "                show, else the line count of the existing files, else 1000)\n"
    "  --plots       add the warps that course plots show to the warp lists\n"
    "  --dry-run     print the summary and write nothing\n"
    "  --follow      read LOG as it grows and write the files as its records come,\n"
    "                at most once a second, until Ctrl-C (SIGINT), SIGTERM or\n"
    "                SIGHUP; then the summary\n"
    "  --quiet       with --follow: no line on standard error for each write\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "A LOG of - is standard input.\n"
    "\n"
    "Exit status: 0 when done (a follower: when stopped by a signal with all its\n"
    "records written), 1 when the import stopped and nothing was written (or the\n"
    "summary could not be written: the message says whether the files were),\n"
    "2 for a usage error.\n"
    "The whole story: man warpnav-import\n"
    "(in the source tree: man ./docs/warpnav-import.1).\n";

// WARPNAV_VERSION has to be a string literal macro, because it is joined to its neighbours by
// literal concatenation.
constexpr std::string_view kVersion = "warpnav-import " WARPNAV_VERSION "\n";

// A usage error: the message and the usage lines, status 2 (as in every program of the suite;
// 1 is an import that stopped).
int fail(const std::string& message) {
  // The arguments named may hold any byte: shown escaped.
  const std::string shown = warpnav::printablename(message);
  // Cuts the text just before the description, leaving the three usage lines. If that word were
  // reworded in kUsage, find would return npos and each usage error would print the whole help.
  const std::string_view usage = kUsage.substr(0, kUsage.find("Reads "));
  std::fprintf(stderr, "warpnav-import: %s\n%.*sTry 'warpnav-import --help'.\n", shown.c_str(),
               static_cast<int>(usage.size()), usage.data());
  return 2;
}

// Accepts decimal digits only, so signs and blanks are refused. On failure value may already hold
// a partial number, so callers must not use it then.
bool parsesectors(std::string_view text, int& value) {
  // Five digits bound the number at 99999, so the sum below cannot overflow an int. Leading zeros
  // count towards the five: 00030 gives 30, while 000030 is refused.
  if (text.empty() || text.size() > 5) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 30000;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then shows as a failed write with a message, not as a killed process.
  std::signal(SIGXFSZ, SIG_IGN);
  warpnav::ImportOptions options;
  bool onlyfiles = false, follow = false, quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The empty test must come before arg[0] is read. A lone dash is an operand, since it names
    // standard input as a log.
    if (onlyfiles || arg.empty() || arg == "-" || arg[0] != '-') {
      if (options.game.empty())
        options.game = arg;
      else
        options.logs.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyfiles = true;
    } else if (arg == "--help" || arg == "-h") {
      // Acts at once, so arguments after it are never examined.
      if (warpnav::writeoutput(kUsage)) return 0;
      std::fprintf(stderr, "warpnav-import: cannot write the help: %s\n", std::strerror(errno));
      return 1;
    } else if (arg == "--version" || arg == "-V") {
      if (warpnav::writeoutput(kVersion)) return 0;
      std::fprintf(stderr, "warpnav-import: cannot write the version: %s\n", std::strerror(errno));
      return 1;
    } else if (arg == "--plots") {
      options.plots = true;
    } else if (arg == "--dry-run") {
      options.dryrun = true;
    } else if (arg == "--follow") {
      follow = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--sectors" || arg.starts_with("--sectors=")) {
      std::string_view value;
      if (arg == "--sectors") {
        if (i + 1 >= argc) return fail("--sectors needs a value");
        // Takes the next argument whatever it looks like: in "--sectors --plots" the value is
        // "--plots", which parsesectors then refuses.
        value = argv[++i];
      } else {
        // 10 is the length of "--sectors=".
        value = arg.substr(10);
      }
      if (!parsesectors(value, options.sectors))
        return fail("--sectors '" + std::string(value) +
                    "': must be a whole number from 1 to 30000");
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  // Checked only after the loop, because options and operands may come in any order.
  if (options.game.empty()) return fail("missing GAME");
  if (follow) {
    if (options.dryrun) return fail("--dry-run and --follow cannot go together");
    if (options.logs.size() != 1)
      return fail(options.logs.empty()
                      ? "missing LOG: --follow follows one session log"
                      : "--follow follows one LOG, not " + std::to_string(options.logs.size()));
    warpnav::FollowOptions f;
    f.game = warpnav::gamename(options.game);
    f.log = options.logs.front();
    f.sectors = options.sectors;
    f.plots = options.plots;
    f.quiet = quiet;
    return warpnav::runfollow(f);
  }
  // Text passed here reaches standard error while the job still runs, whereas r.err is printed
  // only after it returns.
  options.notice = [](const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  };
  warpnav::ImportResult r =
      options.logs.empty() ? warpnav::finishgame(options) : warpnav::runimport(options);
  const bool shown = warpnav::writeoutput(r.out);
  // Saved at once, because the fwrite below may change errno before the message uses it.
  const int err = errno;
  std::fwrite(r.err.data(), 1, r.err.size(), stderr);
  // A summary that could not be shown overrides r.status, so the exit status is 1 even after a
  // successful import.
  if (!shown) {
    // The files are what the user came for: say whether they were written all the same.
    std::fprintf(stderr, "warpnav-import: cannot write the summary: %s%s\n", std::strerror(err),
                 r.written ? "; the files were written" : "");
    return 1;
  }
  return r.status;
}
