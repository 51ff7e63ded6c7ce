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
// A reader's message as one line: its lines joined, without the start-up's "Exiting."
std::string messageline(std::string message);

}  // namespace warpnav
