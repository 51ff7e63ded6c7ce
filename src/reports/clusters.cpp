// Command 10: the depth-first growth of port groups over the warps, and their listing.
#include "reports/clusters.h"

#include <vector>

#include "platform/console/console.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/walk.h"

namespace warpnav {
int porttest(int sector, const _port* port) {
  const _port* p = getport(port, sector);
  return p && p->equipment < 0 ? 1 : 0;
}

void fillout(SectorTable& warp, const _port* port, SectorTest test, SectorList& list, int c) {
  const _warp* start = getsector(warp, c + 1);
  if (!start) return;
  walkwarps(*start, 0, [&](const _warp& here, int w, int) -> const _warp* {
    const int16_t t = here.warp[static_cast<size_t>(w)];
    const _warp* next = getsector(warp, t);
    if (!next || !test(t, port) || avoided(warp, t)) return nullptr;
    addavoid(warp, here.sector);
    addtolist(list, t, 0, 0);
    return next;  // grown again each time it is found, even when already in the set
  });
}

bool display_cluster(SectorList& list, int start, Pager& n) {
  if (empty(list)) return true;
  cprintf("(%d", start);
  while (!empty(list)) cprintf(" %d", takefirst(list).from);
  cprintf(")\r\n");
  return pageline(n) != Page::stop;
}

void find_clusters(SectorTable& warp, const _port* port, SectorTest test) {
  Pager n{13};
  SectorList list;
  outputwindow();
  cprintf("***  Port groups that buy equipment  ***\r\n");
  bool any = false;
  for (int x = 1; x <= sectorcount(warp); ++x) {
    if (avoided(warp, x)) continue;
    if (test(x, port)) fillout(warp, port, test, list, x - 1);
    any = any || !empty(list);
    if (!display_cluster(list, x, n)) return;
  }
  if (!any) cprintf("No ports to rob.\r\n");
}

}  // namespace warpnav
