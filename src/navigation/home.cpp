// Command 6: the reference sectors from the notes, the candidate rule, the candidates' figures and
// their lines.
#include "navigation/home.h"

#include <array>
#include <vector>

#include "navigation/route.h"
#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/notes.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

constexpr int kTerra = 1;

// One warp in, not exactly one warp out, and every warp out into an explored sector.
bool candidate(const SectorTable& warp, const _warp& sector) {
  if (countwarpsin(warp, sector.sector) != 1) return false;
  const int n = countwarps(sector);
  if (n == 1) return false;
  for (int i = 0; i < n; ++i)
    if (!getsector(warp, sector.warp[static_cast<size_t>(i)])) return false;
  return true;
}

int searched(SectorTable& warp, const _warp& from, int to, int mdist) {
  _warplist route;
  const int d = findroute(warp, route, &from, to, mdist);
  freeroute(route);
  return d;
}

}  // namespace

Homes findhomes(SectorTable& warp, const _port* port, const NoteList& note, int mdist) {
  Homes homes;
  const int zero1 = kTerra;
  homes.zero2 = xrefnote(note, "class 0", 1, 0);
  homes.zero3 = xrefnote(note, "class 0", 1, homes.zero2);
  homes.starport = xrefnote(note, "Stargate", 0, 0);
  if (homes.starport == 0) homes.starport = xrefnote(note, "Starport", 0, 0);
  const std::array<int, 4> refs = {zero1, homes.zero2, homes.zero3, homes.starport};

  // The first candidate's searches may meet marks left from before the command, so they run as
  // searches of their own, clearing the marks as they go; after them no sector is marked, and a
  // table of distances to each reference sector answers every later candidate.
  bool first = true;
  std::array<std::vector<int16_t>, 4> to;
  for (int s = 1; s <= sectorcount(warp); ++s) {
    const _warp* c = getsector(warp, s);
    if (!c || !candidate(warp, *c)) continue;
    std::array<int, 4> dist{kNoRoute, kNoRoute, kNoRoute, kNoRoute};
    if (first) {
      first = false;
      dist[0] = searched(warp, *c, zero1, mdist);
      if (homes.zero2) dist[1] = searched(warp, *c, homes.zero2, mdist);
      resetavoid(warp);
      if (homes.zero3) dist[2] = searched(warp, *c, homes.zero3, mdist);
      resetavoid(warp);
      if (homes.starport) dist[3] = searched(warp, *c, homes.starport, mdist);
      resetavoid(warp);
      const ReverseWarps reverse = reversewarps(warp);
      for (size_t k = 0; k < refs.size(); ++k)
        if (refs[k]) to[k] = distancesto(warp, reverse, refs[k], mdist);
    } else {
      for (size_t k = 0; k < refs.size(); ++k)
        if (refs[k]) dist[k] = to[k][static_cast<size_t>(s - 1)];
    }
    if (dist[0] == kNoRoute) continue;
    const _port* p = getport(port, s);
    homes.sectors.push_back({static_cast<int16_t>(s), countwarpsin(warp, s), countwarps(*c),
                             dist[0], dist[1], dist[2], dist[3], p ? portclass(*p) : 0});
  }
  return homes;
}

void findbase(SectorTable& warp, const _port* port, const NoteList& note) {
  Pager pager;
  const int mdist = promptnumber("Max distance to allow:  ");
  outputwindow();
  const Homes homes = findhomes(warp, port, note, mdist);
  for (const HomeSector& h : homes.sectors) {
    cprintf("Sector %4d (%d\xAE %d\xAF)", h.sector, h.incoming, h.warps);
    cprintf(", %d to Terra", h.terra);
    if (homes.zero2 && h.zero2 != kNoRoute) cprintf(", %d to %d", h.zero2, homes.zero2);
    if (homes.zero3 && h.zero3 != kNoRoute) cprintf(", %d to %d", h.zero3, homes.zero3);
    if (homes.starport && h.starport != kNoRoute) cprintf(", %d to Starport", h.starport);
    if (h.portclass) cprintf(", class %d", h.portclass);
    cputs(".\n\r");
    if (pageline(pager) == Page::stop) return;
  }
  if (homes.sectors.empty())
    cprintf("No home sectors within %d %s.\n\r", mdist, mdist == 1 ? "warp" : "warps");
}

}  // namespace warpnav
