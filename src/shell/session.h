// What one run of warpnav holds: the game name, the universe, and how it talks to the user.
#pragma once

#include <string>

#include "universe/universe.h"

namespace warpnav {

struct Session {
  // The game name as typed: the base of the three file names (and of the print file).
  std::string name = "kesrun";
  Universe universe;
  // Batch mode: keys come from standard input, so child programs must not read it.
  bool batch = false;
};

// The data file names of a game.
inline std::string portfilename(const std::string& name) {
  return name + ".prt";
}
inline std::string warpfilename(const std::string& name) {
  return name + ".sct";
}
inline std::string notefilename(const std::string& name) {
  return name + ".not";
}

}  // namespace warpnav
