// Start-up: options, loading the three files with progress words, the terminal, the command loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "shell/session.h"

namespace warpnav {

// Loads the universe of `session.files` under the game's lock, writing the progress words to
// standard output (after `sizenote` on a line of its own, when there is one). `sectors` 0 takes
// the size from the warp file as it is read (choosefiles), and its note is written in the same
// place; `session.sectors` gets the size read at. Returns 0, or the
// exit status after writing the failure's message; `notices` gets what the user is to be told
// once the screen is up (an import stuck or interrupted).
int loadsession(Session& session, int sectors = kSectors, const std::string& sizenote = {},
                std::string* notices = nullptr);
// The command loop on whatever console backend is installed: runs until command 0. Before each
// menu, and every second at its question, the files are followed (followfiles).
void commandloop(Session& session);
// The whole program: returns its exit status.
int run(int argc, char** argv);
// run() as main calls it: memory running out ends it with status 1 and the terminal restored,
// and a failure to write standard output is not a success.
int program(int argc, char** argv);

}  // namespace warpnav
