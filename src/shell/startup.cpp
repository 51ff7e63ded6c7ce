// The program's frame: arguments, the universe loaded before the screen is taken, the loop.
#include "shell/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>

#include "platform/backends.h"
#include "shell/commands.h"
#include "shell/menu.h"
#include "ui/pause.h"
#include "universe/load.h"

namespace warpnav {
namespace {

constexpr const char* kUsage =
    "usage: warpnav [--sectors N] [GAME]\n"
    "\n"
    "Loads GAME.prt (ports), GAME.sct (warps) and GAME.not (notes) and answers questions\n"
    "about the game's universe from a menu. GAME defaults to \"kesrun\" and may include a\n"
    "directory. With standard input not a terminal, warpnav runs in batch mode: keys come\n"
    "from standard input and each screen is written to standard output at every pause.\n"
    "\n"
    "options:\n"
    "  --sectors N the universe has N sectors, 1 to 30000 (default 1000)\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

// The value of --sectors: a whole number from 1 to the largest universe, or 0.
int sectorsoption(std::string_view value) {
  if (value.empty() || value.size() > 5) return 0;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxSectors ? n : 0;
}

// Start-up's lines on standard output; one that cannot be written ends the run (status 1).
void out(std::string_view text) {
  if (!writestdout(text)) outputlost(errno);
}

}  // namespace

int loadsession(Session& session, int sectors) {
  out("Initializing, please wait.\n");
  LoadResult r = loaduniverse(session.files, session.universe, sectors, [](LoadStep step) {
    static constexpr const char* kWords[] = {"Ports...", "warps...", "setup...", "notes.\n"};
    out(kWords[static_cast<int>(step)]);
  });
  if (!r.ok()) out(r.message);
  return r.status;
}

void commandloop(Session& session) {
  resetmenu();
  window(1, 1, kScreenWidth, kScreenHeight);
  clrscr();
  while (process(menu(), session)) {
  }
}

int run(int argc, char** argv) {
  Session session;
  bool named = false;
  int sectors = kSectors;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--sectors" || arg.starts_with("--sectors=")) {
      std::string_view value;
      if (arg.size() > 9) {
        value = arg.substr(10);
      } else if (i + 1 < argc) {
        value = argv[++i];
      }
      sectors = sectorsoption(value);
      if (!sectors) {
        std::fprintf(stderr,
                     "warpnav: --sectors needs a number of sectors from 1 to %d, not '%.*s'\n",
                     kMaxSectors, static_cast<int>(value.size()), value.data());
        return 1;
      }
      continue;
    }
    if (arg == "--help") {
      out(kUsage);
      return 0;
    }
    if (arg == "--version") {
      out("warpnav " WARPNAV_VERSION "\n");
      return 0;
    }
    if (!named) {
      session.files = gamefiles(argv[i]);
      named = true;
    }
  }

  if (int status = loadsession(session, sectors)) return status;
  setprintfile(session.files.print);

  session.batch = !::isatty(STDIN_FILENO);
  if (session.batch) {
    setbackend(makebatch());
  } else {
    std::string error;
    auto terminal = maketerminal(error);
    if (!terminal) {
      std::fprintf(stderr, "warpnav: %s\n", error.c_str());
      return 1;
    }
    setbackend(std::move(terminal));
  }
  resetconsole();
  commandloop(session);
  shutdownconsole();
  return 0;
}

int program(int argc, char** argv) {
  int status = 0;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    // A clean end, not an abort: the terminal is given back before the message, and no core.
    shutdownconsole();
    std::fputs("warpnav: out of memory\n", stderr);
    return 1;
  }
  // The last of standard output: a failure to write it must not end the run as a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) outputlost(errno);
  return status;
}

}  // namespace warpnav
