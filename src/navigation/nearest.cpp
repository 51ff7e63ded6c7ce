// Command 9: the breadth-first search for pockets, ports or unexplored sectors within a depth, and
// its listing.
#include "navigation/nearest.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

// "1 warp away", "2 warps away".
const char* warps(int dist) {
  return dist == 1 ? "warp" : "warps";
}

// One warp in and one out. An avoid mark left from before (the stored count's sign) is no part of
// the count.
bool ispocket(const SectorTable& warps, const _warp& sector) {
  return std::abs(countwarpsin(warps, sector.sector)) == 1 && countwarps(sector) == 1;
}

}  // namespace

Nearest findnearest(const SectorTable& area, const _port* ports, const _warp& start, int maxdist,
                    int type) {
  Nearest answer;
  answer.here = (type == kPocket && ispocket(area, start)) ||
                (type == kPort && getport(ports, start.sector) != nullptr);
  if (type < kPocket || type > kUnexplored) return answer;
  // Breadth first, one depth at a time: the first time a sector is met is at its fewest warps.
  const int sectors = sectorcount(area);
  std::vector<char> met(static_cast<size_t>(sectors) + 1, 0);
  met[static_cast<size_t>(start.sector)] = 1;
  std::vector<const _warp*> depth{&start}, next;
  for (int d = 1; d <= maxdist && !depth.empty(); ++d) {
    const auto dist = static_cast<int16_t>(d);
    next.clear();
    for (const _warp* here : depth) {
      for (int w = 0, n = countwarps(*here); w < n; ++w) {
        const int t = here->warp[static_cast<size_t>(w)];
        if (t < 1 || t > sectors || met[static_cast<size_t>(t)]) continue;
        met[static_cast<size_t>(t)] = 1;
        const auto sector = static_cast<int16_t>(t);
        const _warp* target = getsector(area, t);
        if (!target) {
          // An unexplored sector ends the way: it is listed, never gone on from.
          if (type == kUnexplored) answer.sectors.push_back({sector, dist, 0});
          continue;
        }
        if (type == kPocket && ispocket(area, *target)) answer.sectors.push_back({sector, dist, 0});
        if (type == kPort)
          if (const _port* p = getport(ports, t))
            answer.sectors.push_back({sector, dist, portclass(*p)});
        next.push_back(target);
      }
    }
    std::swap(depth, next);
  }
  // Found depth by depth, so sorting each sector's number within its distance is enough.
  std::stable_sort(
      answer.sectors.begin(), answer.sectors.end(), [](const NearSector& x, const NearSector& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.sector < y.sector;
      });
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
