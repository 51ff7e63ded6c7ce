// Listings that wait for a key after every so many lines of output, and can be left there.
#pragma once

#include "ui/pause.h"

namespace warpnav {

// The page count of one listing: `perpage` lines (or entries) to a page, by default the lines of
// the output window's page.
struct Pager {
  int perpage = pagelines();
  int count = 0;  // lines since the last pause
};

// What became of a listing's line: the page goes on, the page pause went on to a new page (the
// output window is empty again), or the user ended the listing there with Esc or q (the window
// is empty as well, and the listing must return at once).
enum class Page { same, next, stop };

// Counts one line of a listing; after every `perpage`th the page pause follows.
Page pageline(Pager& pager);

// True when a listing was ended at a page pause since the last clearpagestop(): the command loop
// then leaves out its own pause, as after the listing's last page.
bool pagestopped();
void clearpagestop();

}  // namespace warpnav
