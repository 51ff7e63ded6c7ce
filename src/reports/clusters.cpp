// Command 10: the depth-first growth of port groups over the warps, and their listing.
#include "reports/clusters.h"

#include <vector>

#include "platform/console.h"
#include "ui/pager.h"
#include "ui/pause.h"

namespace warpnav {
int porttest(int sector, const _port* port) {
  const _port* p = getport(port, sector);
  return p && p->equipment < 0 ? 1 : 0;
}

void fillout(SectorTable& warp, const _port* port, SectorTest test, SectorList& list, int c) {
  // A group can hold every sector of the universe: one frame per sector on the current chain,
  // each with the warp it examines next, in place of a call per member.
  struct Frame {
    const _warp* sector;
    int w;
  };
  const _warp* start = getsector(warp, c + 1);
  if (!start) return;
  std::vector<Frame> chain{{start, 0}};
  while (!chain.empty()) {
    Frame& f = chain.back();
    if (f.w >= kMaxWarps || f.sector->warp[static_cast<size_t>(f.w)] == 0) {
      chain.pop_back();
      continue;
    }
    const int16_t t = f.sector->warp[static_cast<size_t>(f.w++)];
    const _warp* next = getsector(warp, t);
    if (!next || !test(t, port) || avoided(warp, t)) continue;
    addavoid(warp, f.sector->sector);
    addtolist(list, t, 0, 0);
    // Grown again each time it is found, even when already in the set.
    chain.push_back({next, 0});
  }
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
  for (int x = 1; x <= sectorcount(warp); ++x) {
    if (avoided(warp, x)) continue;
    if (test(x, port)) fillout(warp, port, test, list, x - 1);
    if (!display_cluster(list, x, n)) return;
  }
}

}  // namespace warpnav
