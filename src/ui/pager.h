// Listings that wait for a key after every so many lines of output.
#pragma once

namespace warpnav {

// The page count of one listing: `perpage` lines (or entries) to a page.
struct Pager {
  int perpage = 13;
  int count = 0;  // lines since the last pause
};

// Counts one line of a listing; after every `perpage`th the page pause follows. True when it
// paused (the output window is then empty again).
bool pageline(Pager& pager);

}  // namespace warpnav
