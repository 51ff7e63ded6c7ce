// Following the files while warpnav runs: the look at them before each menu and every second at
// the menu's question, the new universe taken when they changed, and what changed told.
#pragma once

#include <string>
#include <vector>

#include "shell/session.h"

namespace warpnav {

// What differs between the universe before and the one read now.
struct UniverseChanges {
  long explored = 0;      // sectors unexplored before, explored now
  long unexplored = 0;    // sectors explored before, unexplored now
  long warpschanged = 0;  // sectors explored in both whose warps differ
  long portsadded = 0, portschanged = 0, portsremoved = 0;
  bool notes = false;  // the notes differ
  bool operator==(const UniverseChanges&) const = default;
};
// The sectors behind the first three counts, ascending.
struct ChangedSectors {
  std::vector<int> explored, unexplored, warpschanged;
};
UniverseChanges compareuniverses(const Universe& before, const Universe& after,
                                 ChangedSectors* sectors = nullptr);
// The message line after a reload, with its line feed: "Files changed: 3 sectors newly explored,
// 1 port changed"; with `sectors`, they are named (three at most, the rest counted): "Files
// changed: sectors 12, 40 and 41 newly explored, 1 port added".
std::string changesmessage(const UniverseChanges& changes, const ChangedSectors& sectors = {});

// When the files' stamps differ from the session's, loads them again (see loadlocked): on
// success the session goes on with the new universe, on failure with the one it had, and the
// user is told which on the message line. Nothing when reloading is off or nothing changed;
// returns whether it loaded. Only between commands: nothing may point into the universe.
bool followfiles(Session& session);

}  // namespace warpnav
