// Command 9: the depth-limited search for pockets, ports or unexplored sectors, and its listing.
#include "navigation/nearest.h"

#include <vector>

#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"
#include "universe/walk.h"

namespace warpnav {
namespace {

// "1 warp away", "2 warps away".
const char* warps(int dist) {
  return dist == 1 ? "warp" : "warps";
}

bool ispocket(const SectorTable& warps, const _warp& sector) {
  return countwarpsin(warps, sector.sector) == 1 && countwarps(sector) == 1;
}

}  // namespace

void dealwithit(int type, const SectorTable& list, const _port* ports, const _warp& sector, int d,
                int w, SectorList& l) {
  const int16_t t = sector.warp[static_cast<size_t>(w)];
  const auto dist = static_cast<int16_t>(d + 1);
  switch (type) {
    case kPocket:
      if (const _warp* target = getsector(list, t); target && ispocket(list, *target))
        addtolist(l, t, 0, dist);
      break;
    case kPort:
      if (getport(ports, t)) addtolist(l, t, 0, dist);
      break;
    case kUnexplored:
      addtolist(l, t, 0, dist);
      break;
    default:
      break;
  }
}

void recurseout(SectorTable& list, const _port* port, const _warp& sector, int dist, int maxdist,
                int type, SectorList& l) {
  if (dist >= maxdist) return;
  walkwarps(sector, dist, [&](const _warp& here, int w, int d) -> const _warp* {
    const int t = here.warp[static_cast<size_t>(w)];
    if (avoided(list, t)) return nullptr;
    const _warp* next = getsector(list, t);
    if (!next) {
      if (type == kUnexplored) dealwithit(type, list, port, here, d, w, l);
      return nullptr;
    }
    if (type != kUnexplored) dealwithit(type, list, port, here, d, w, l);
    addavoid(list, here.sector);
    // A sector entered at the depth limit examines nothing and takes no mark.
    return d + 1 < maxdist ? next : nullptr;
  });
}

Nearest findnearest(SectorTable& area, const _port* ports, const _warp& start, int maxdist,
                    int type) {
  Nearest answer;
  answer.here = (type == kPocket && ispocket(area, start)) ||
                (type == kPort && getport(ports, start.sector) != nullptr);
  SectorList found;
  resetavoid(area);
  recurseout(area, ports, start, 0, maxdist, type, found);
  resetavoid(area);
  answer.sectors.reserve(size(found));
  for (const _list& e : found.entries) {
    const _port* p = type == kPort ? getport(ports, e.from) : nullptr;
    answer.sectors.push_back({e.from, e.dist, p ? portclass(*p) : 0});
  }
  return answer;
}

void nearestfeature(SectorTable& area, const _port* ports, int type) {
  Pager pager;
  const int16_t start = promptnumber("Starting sector: ");
  const _warp* from = getsector(area, start);
  if (!from) {
    outputwindow();
    cprintf("You have not explored sector %d.\n\r", start);
    return;
  }
  const int16_t maxdist = promptnumber("Distance to search: ");
  outputwindow();
  const Nearest answer = findnearest(area, ports, *from, maxdist, type);
  if (answer.here) {
    if (type == kPocket)
      cprintf("*** You are in a pocket. (%d)\n\r", start);
    else
      cprintf("*** There in a port in this sector. (%d)\r\n", start);
    if (pageline(pager) == Page::stop) return;
  }
  if (answer.sectors.empty())
    cprintf("Nothing of that kind within %d %s.\n\r", maxdist, warps(maxdist));
  for (const NearSector& e : answer.sectors) {
    if (type == kPocket)
      cprintf("Sector %4d is a pocket, %2d %s away.\r\n", e.sector, e.distance, warps(e.distance));
    else if (type == kPort)
      cprintf("Sector %4d contains a class %d port, %2d %s away.\r\n", e.sector, e.portclass,
              e.distance, warps(e.distance));
    else
      cprintf("Sector %4d is unexplored, %2d %s away.\r\n", e.sector, e.distance,
              warps(e.distance));
    if (pageline(pager) == Page::stop) return;
  }
}

}  // namespace warpnav
