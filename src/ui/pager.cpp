// The page count of a listing, the pause after each full page, and the way out of a listing.
#include "ui/pager.h"

#include "platform/console/console.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

bool stopped = false;

}  // namespace

Page pageline(Pager& pager) {
  if (++pager.count < pager.perpage) return Page::same;
  pager.count = 0;
  const KeyEvent key = pause();
  if (key.code == kEscape || key.code == 'q' || key.code == 'Q') {
    stopped = true;
    return Page::stop;
  }
  return Page::next;
}

bool pagestopped() {
  return stopped;
}

void clearpagestop() {
  stopped = false;
}

}  // namespace warpnav
