// What differs between two readings of the same game's files, and the line that tells it: for
// every program that follows the files while they run.
#pragma once

#include <string>
#include <vector>

#include "universe/universe.h"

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
UniverseChanges compareuniverses(const Universe& before, const Universe& after);
// The message line after a reload: "Files changed: 3 sectors newly explored, 1 port changed",
// with its line feed.
std::string changesmessage(const UniverseChanges& changes);
// The sectors unexplored in `before` and explored in `after`, in ascending order.
std::vector<int> newlyexplored(const Universe& before, const Universe& after);
// A reader's message as one line: its lines joined, without the start-up's "Exiting."
std::string messageline(std::string message);

}  // namespace warpnav
