// The one table the menu screen and the dispatch both come from, and the commands of the shell.
#include "shell/commands.h"

#include <cerrno>
#include <cstring>

#include "navigation/home.h"
#include "navigation/route.h"
#include "navigation/traderoute.h"
#include "platform/console.h"
#include "platform/process.h"
#include "shell/input.h"
#include "shell/pause.h"

namespace warpnav {
namespace {

void exitcommand(Session& s) {
  freenotes(s.universe.notes);
  cleanup(s.universe.warps, s.universe.ports);
  window(1, 1, kScreenWidth, kScreenHeight);
  clrscr();
}

void traderoutes(Session& s) {
  traderoute(s.universe.warps, s.universe.ports.root);
}
void homesectors(Session& s) {
  findbase(s.universe.warps, s.universe.ports.root, s.universe.notes);
}
void course(Session& s) {
  plotcourse(s.universe.warps);
}

constexpr Command kCommands[] = {
    {0, "Exit ", exitcommand, false},
    {1, "Display sector infomation", nullptr, true},
    {2, "Find pockets", nullptr, true},
    {3, "Find one way warps", nullptr, true},
    {4, "Find trade routes", traderoutes, true},
    {5, "Show ports by class", nullptr, true},
    {6, "Show possible home sectors", homesectors, true},
    {7, "Plot course", course, true},
    {8, "Map area graphically", nullptr, false},
    {9, "Find close features", nullptr, true},
    {10, "Find ports to rob", nullptr, true},
    {11, "Execute KR_XTRN.BAT", runbatchfile, true},
    {12, "Edit note file", nullptr, false},
    {99, nullptr, nullptr, true},
};

}  // namespace

std::span<const Command> commandtable() { return kCommands; }

int process(int choice, Session& session) {
  const Command* command = nullptr;
  for (const auto& c : kCommands)
    if (c.number == choice) command = &c;
  if (command && command->run) command->run(session);
  if (choice == 0) return 0;
  if (!command || command->pause) pause();
  resetavoid(session.universe.warps);
  return 1;
}

void runbatchfile(Session& session) {
  std::string reply = prompt("Parameters:  ");
  // As the DOS shell did: the batch file in the current directory first, then along PATH.
  std::string command = (isexecutable("./KR_XTRN") ? "./KR_XTRN " : "KR_XTRN ") + reply;
  int err = 0;
  int status = withterminalhandedover([&] {
    int rc = runshell(command, session.batch);
    err = errno;
    return rc;
  });
  if (status == -1) backend().report(std::string("Error: : ") + std::strerror(err) + "\n");
}

}  // namespace warpnav
