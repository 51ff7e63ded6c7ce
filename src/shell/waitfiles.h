// Start-up before the files exist: warpnav started beside a follower that has not written yet
// waits for the game's files in the terminal instead of ending with "not found".
#pragma once

#include "universe/load.h"

namespace warpnav {

// Whether start-up is to wait: neither data file exists, and an import of the game runs or ran
// here (GAME.lock exists).
bool filescoming(const GameFiles& files);

// Says "Waiting for GAME's files from warpnav-import (Esc gives up)" on standard output and
// waits, reading keys from the terminal `fd` without echo, until a data file exists, no
// interrupted import is left and no import holds the lock; false when Esc or Ctrl-C gave up or
// the terminal is gone. SIGTERM and SIGHUP end the program as they would, the terminal restored.
bool waitforfiles(const GameFiles& files, int fd);

}  // namespace warpnav
