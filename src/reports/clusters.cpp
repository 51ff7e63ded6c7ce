// Command 10: the depth-first growth of port groups over the warps, the groups, their listing.
#include "reports/clusters.h"

#include <vector>

#include "platform/console/console.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/walk.h"

namespace warpnav {
// The sign of `equipment` alone decides: a negative amount marks a buyer, while zero, a positive
// amount or no port gives 0.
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
    // Marks the sector being left, not `t`, so a member with nowhere further to go stays unmarked
    // and can be reached again from another neighbour.
    addavoid(warp, here.sector);
    addtolist(list, t, 0, 0);
    return next;  // grown again each time it is found, even when already in the set
  });
}

std::vector<PortGroup> findportgroups(SectorTable& warp, const _port* port, SectorTest test) {
  std::vector<PortGroup> groups;
  SectorList list;
  for (int x = 1; x <= sectorcount(warp); ++x) {
    if (avoided(warp, x)) continue;
    if (test(x, port)) fillout(warp, port, test, list, x - 1);
    // With 1 and 2 passing and linked both ways, x = 1 marks 1 and lists 2; x = 2 is unmarked but
    // finds 1 avoided, so the list stays empty and the pair is not repeated.
    if (empty(list)) continue;  // no one-member groups
    PortGroup& group = groups.emplace_back();
    group.reserve(size(list) + 1);
    group.push_back(static_cast<int16_t>(x));
    while (!empty(list)) group.push_back(takefirst(list).from);
  }
  return groups;
}

bool display_cluster(const PortGroup& group, Pager& n) {
  cprintf("(%d", group.front());
  for (size_t i = 1; i < group.size(); ++i) cprintf(" %d", group[i]);
  cprintf(")\r\n");
  return pageline(n) != Page::stop;
}

void find_clusters(SectorTable& warp, const _port* port, SectorTest test) {
  Pager n;
  outputwindow();
  cprintf("***  Port groups that buy equipment  ***\r\n");
  bool any = false;
  // All groups are found before the first is printed, so ending the listing early still leaves
  // every group's marks set.
  for (const PortGroup& group : findportgroups(warp, port, test)) {
    any = true;
    if (!display_cluster(group, n)) return;
  }
  // Also reached when ports pass the test but none has a passing neighbour.
  if (!any) cprintf("No ports to rob.\r\n");
}

}  // namespace warpnav
