// The program's frame: arguments, the universe loaded before the screen is taken, the loop.
#include "shell/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "platform/console/backends.h"
#include "shell/commands.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/reload.h"
#include "shell/waitfiles.h"
#include "ui/pause.h"
#include "universe/load.h"

namespace warpnav {
namespace {

// Start-up's lines on standard output; one that cannot be written ends the run (status 1).
void out(std::string_view text) {
  if (!writestdout(text)) outputlost(errno);
}

}  // namespace

int loadsession(Session& session, int sectors, const std::string& sizenote, std::string* notices) {
  out("Initializing, please wait.\n");
  if (!sizenote.empty()) out(sizenote + "\n");
  session.sectors = sectors;
  std::string told;
  LoadResult r = loadlocked(
      session.files, session.universe, sectors,
      [&](LoadStep step, int read) {
        // The size the warp file gave is known before the first file is read.
        if (step == LoadStep::ports && sectors <= 0) {
          session.sectors = read;
          if (const std::string note = warpnav::sizenote(read); !note.empty()) out(note + "\n");
        }
        static constexpr const char* kWords[] = {"Ports...", "warps...", "setup...", "notes.\n"};
        out(kWords[static_cast<int>(step)]);
      },
      told, session.stamp);
  if (notices) *notices += told;
  if (!r.ok()) out(r.message);
  return r.status;
}

void commandloop(Session& session) {
  resetmenu();
  window(1, 1, kScreenWidth, screenheight());
  clrscr();
  for (;;) {
    followfiles(session);
    // While the question waits for a person, the files are looked at once a second; the
    // message line tells of a change without touching what is being typed.
    setkeyidle([&session] { followfiles(session); });
    const int choice = menu();
    setkeyidle({});
    if (!process(choice, session)) break;
  }
}

int run(int argc, char** argv) {
  const CommandLine line = parsecommandline(argc, argv, std::getenv("WARPNAV_MAP"));
  if (line.stop) {
    out(line.out);
    std::fputs(line.err.c_str(), stderr);
    return line.status;
  }
  Session session;
  // The size, when not given, comes with the load's one read of the warp file.
  GameChoice game = choosefiles(line.options.game, line.options.sectors);
  // Started beside a follower that has not written yet: the files are waited for, in a terminal.
  if (::isatty(STDIN_FILENO) && filescoming(game.files) && waitforfiles(game.files, STDIN_FILENO))
    game = choosefiles(line.options.game, line.options.sectors);
  session.files = game.files;

  session.reload = line.options.reload;
  std::string notices;
  if (int status = loadsession(session, game.sectors, game.sizenote, &notices)) return status;
  setprintfile(session.files.print);

  session.batch = !::isatty(STDIN_FILENO);
  session.noterminal = session.batch && !::isatty(STDERR_FILENO);
  if (session.batch) {
    setbackend(makebatch());
  } else {
    std::string error;
    auto terminal = maketerminal(error, line.options.map);
    if (!terminal) {
      std::fprintf(stderr, "warpnav: %s\n", error.c_str());
      return 1;
    }
    setbackend(std::move(terminal));
  }
  resetconsole();
  if (!notices.empty()) backend().report(notices);
  commandloop(session);
  const bool writefailed = backend().writefailed;
  shutdownconsole();
  // Reported as it happened; the status tells a script that ran the whole session.
  return session.batch && writefailed ? 1 : 0;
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
