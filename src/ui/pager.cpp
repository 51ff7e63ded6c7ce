// The page count of a listing, and the pause after each full page.
#include "ui/pager.h"

#include "ui/pause.h"

namespace warpnav {

bool pageline(Pager& pager) {
  if (++pager.count < pager.perpage) return false;
  pause();
  pager.count = 0;
  return true;
}

}  // namespace warpnav
