// The program's frame: arguments, the universe loaded before the screen is taken, the loop.
#include "shell/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/backends.h"
#include "shell/commands.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "ui/pause.h"
#include "universe/load.h"

namespace warpnav {
namespace {

void out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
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
  const CommandLine line = parsecommandline(argc, argv, std::getenv("WARPNAV_MAP"));
  if (line.stop) {
    out(line.out);
    std::fputs(line.err.c_str(), stderr);
    return line.status;
  }
  Session session;
  session.files = gamefiles(line.options.game);
  const int sectors = line.options.sectors;

  if (int status = loadsession(session, sectors)) return status;
  setprintfile(session.files.print);

  session.batch = !::isatty(STDIN_FILENO);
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
  commandloop(session);
  shutdownconsole();
  return 0;
}

}  // namespace warpnav
