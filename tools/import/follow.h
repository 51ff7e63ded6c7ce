// warpnav-import --follow: a session log read as it grows, its records written to the game's
// files at most once a second, each write under the game's lock.
#pragma once

#include <string>

namespace warpnav {

struct FollowOptions {
  std::string game;  // base name of GAME.sct and GAME.prt
  std::string log;   // the one log followed
  int sectors = 0;   // --sectors; 0: the log's settings screen, else the files, else 1000
  bool plots = false;
  bool quiet = false;  // no line per write on standard error
  int pollms = 250;    // how often to look at the log where inotify cannot tell
  int lockwaitms = 30000;
};

struct MergeFigures;
// The line a write of the follower shows after its time: "+3 sectors, 1 port changed".
std::string followline(const MergeFigures& figures);

// Follows the log until SIGINT or SIGTERM, then writes what is pending; returns the exit status
// (0, or 1 when the size cannot be settled or a settings screen contradicts it).
int runfollow(const FollowOptions& options);

}  // namespace warpnav
