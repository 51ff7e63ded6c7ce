// Following the files while warpnav runs: the look at them before each menu and every second at
// the menu's question, the new universe taken when they changed, and what changed told.
#pragma once

#include <string>
#include <vector>

#include "shell/session.h"
#include "universe/changes.h"

namespace warpnav {

// When the files' stamps differ from the session's, loads them again (see loadlocked): on
// success the session goes on with the new universe, on failure with the one it had, and the
// user is told which on the message line. Nothing when reloading is off or nothing changed;
// returns whether it loaded. Only between commands: nothing may point into the universe.
bool followfiles(Session& session);

}  // namespace warpnav
