// The one table the menu screen and the dispatch both come from, and the commands of the shell.
#include "shell/commands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "map/view.h"
#include "navigation/bubblescreen.h"
#include "navigation/home.h"
#include "navigation/nearest.h"
#include "navigation/route.h"
#include "navigation/traderoute.h"
#include "navigation/trip.h"
#include "platform/console/console.h"
#include "platform/process/process.h"
#include "reports/classify.h"
#include "reports/clusters.h"
#include "reports/display.h"
#include "reports/pockets.h"
#include "reports/stats.h"
#include "shell/batchfile.h"
#include "shell/editnotes.h"
#include "shell/help.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

void exitcommand(Session& s) {
  freenotes(s.universe.notes);
  cleanup(s.universe.warps, s.universe.ports);
  window(1, 1, kScreenWidth, screenheight());
  clrscr();
}

void sectorreport(Session& s) {
  Universe& u = s.universe;
  int16_t number = promptnumber("Sector number:  ");
  display(number, u.ports.root, u.warps, u.notes);
}

void pockets(Session& s) {
  display_pockets(s.universe.warps, s.universe.ports.root);
}

void onewaywarps(Session& s) {
  onewayd(s.universe.warps);
}

void portsbyclass(Session& s) {
  Universe& u = s.universe;
  // A listing ended at a page pause ends the command: no question follows.
  if (!classify(u.ports.root, sectorcount(u.warps))) return;
  window(1, 1, kScreenWidth, screenheight());
  int16_t number = promptnumber("Specific sector:  ");
  display(number, u.ports.root, u.warps, u.notes);
}

void statscommand(Session& s) {
  stats(s.universe.ports.root, s.universe.warps, s.files);
}

// Command 9: the first character of the reply picks the feature; any other reply runs nothing.
void closefeatures(Session& s) {
  std::string reply = prompt("Port, pOcket, or Unexplored (P/O/U):  ");
  int type = 0;
  switch (reply.empty() ? '\0' : reply[0]) {
    case 'O':
    case 'o':
      type = kPocket;
      break;
    case 'P':
    case 'p':
      type = kPort;
      break;
    case 'U':
    case 'u':
      type = kUnexplored;
      break;
    default:
      return;
  }
  nearestfeature(s.universe.warps, s.universe.ports.root, type);
}

void portstorob(Session& s) {
  find_clusters(s.universe.warps, s.universe.ports.root, porttest);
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
void trips(Session& s) {
  tripcommand(s.universe);
}
void mapcommand(Session& s) {
  domap(s.universe.warps, s.universe.ports.root, s.files);
}
void bubbles(Session& s) {
  showbubbles(s.universe.warps, s.universe.ports.root);
}

constexpr Command kCommands[] = {
    {0, "Exit ", exitcommand, false, "Exit: end warpnav"},
    {1, "Display sector information", sectorreport, true,
     "Display sector information: a sector's port, warps out and in, notes"},
    {2, "Find pockets", pockets, true,
     "Find pockets: dead ends, one warp in and one out, with their depth"},
    {3, "Find one way warps", onewaywarps, true, "Find one way warps: warps that do not lead back"},
    {4, "Find trade routes", traderoutes, true,
     "Find trade routes: neighbouring ports that trade goods both ways"},
    {5, "Show ports by class", portsbyclass, true,
     "Show ports by class: the ports of one class, then a sector's report"},
    {6, "Show possible home sectors", homesectors, true,
     "Show possible home sectors: one warp in, their distances to Terra"},
    {7, "Plot course", course, true, "Plot course: the shortest course between two sectors"},
    {8, "Map area graphically", mapcommand, false,
     "Map area graphically: a map of the sectors around a sector"},
    {9, "Find close features", closefeatures, true,
     "Find close features: the nearest ports, pockets or unexplored sectors"},
    {10, "Find ports to rob", portstorob, true,
     "Find ports to rob: groups of neighbouring ports that buy equipment"},
    {11, "Execute KR_XTRN.BAT", runbatchfile, true,
     "Execute KR_XTRN.BAT: your batch file, with the parameters you type"},
    {12, "Edit note file", editnotecommand, false,
     "Edit note file: your editor ($EDITOR) on the note file, read again after"},
    {13, "Bubbles", bubbles, true,
     "Bubbles: the sectors behind a single gate, with their depth and exits"},
    {14, "Trips", trips, true,
     "Trips: a course through stops, around sectors to avoid, and its equals"},
    {99, nullptr, statscommand, true, "The statistics screen again"},
};

}  // namespace

std::span<const Command> commandtable() {
  return kCommands;
}

int process(int choice, Session& session) {
  const Command* command = nullptr;
  for (const auto& c : kCommands)
    if (c.number == choice) command = &c;
  clearpagestop();
  // While the command runs: F1 (and ? where a number is asked) shows the help screen, and ? at a
  // pause of its listing shows its marks. Both end with it.
  struct Helps {
    explicit Helps(int number) {
      setquestionhelp(showquestionhelp);
      if (!marklines(number).empty()) setpagehelp([number] { showmarks(number); });
    }
    ~Helps() {
      setquestionhelp(nullptr);
      setpagehelp(nullptr);
    }
  } helps(choice);
  bool cancelled = false;
  try {
    if (command && command->run) command->run(session);
  } catch (const Cancelled&) {
    // Esc at one of its questions: straight back to the menu, which draws itself anew.
    cancelled = true;
  }
  if (choice == 0) return 0;
  // A listing left at one of its page pauses returns as after its last page: no further pause.
  // At this pause itself Esc is a key like any other.
  if ((!command || command->pause) && !pagestopped() && !cancelled) pause();
  resetavoid(session.universe.warps);
  return 1;
}

void runbatchfile(Session& session) {
  // As the DOS shell did: the batch file in the current directory first, then along PATH. A
  // missing one is said before its parameters are asked for, not after they were typed.
  const BatchFile batch = findbatchfile(std::getenv("PATH"));
  if (!batch.executable) {
    backend().report(batchfileproblem(batch));
    return;
  }
  std::string reply = prompt("Parameters:  ");
  // The reply is the user's own command line, handed over as typed; the path is quoted because
  // a directory along PATH may hold blanks or the shell's special characters.
  std::string command = shellquote(batch.path) + " " + reply;
  int err = 0;
  // Its output stays on the normal screen until a key: the user wants to read it.
  int status = withterminalhandedover(Handback::afterkey, [&] {
    int rc = runshell(command, session.batch);
    err = errno;
    return rc;
  });
  if (status == -1) backend().report(std::string("Error: : ") + std::strerror(err) + "\n");
}

}  // namespace warpnav
