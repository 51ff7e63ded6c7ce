// Command 6: the reference sectors from the notes, the candidate rule, one line per candidate.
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

void findbase(SectorTable& warp, const _port* port, const NoteList& note) {
  Pager pager{13};
  const int mdist = promptnumber("Max distance to allow:  ");
  outputwindow();
  const int zero1 = kTerra;
  const int zero2 = xrefnote(note, "class 0", 1, 0);
  const int zero3 = xrefnote(note, "class 0", 1, zero2);
  int starp = xrefnote(note, "Stargate", 0, 0);
  if (starp == 0) starp = xrefnote(note, "Starport", 0, 0);
  const std::array<int, 4> refs = {zero1, zero2, zero3, starp};

  // The first candidate's searches may meet marks left from before the command, so they run as
  // searches of their own, clearing the marks as they go; after them no sector is marked, and a
  // table of distances to each reference sector answers every later candidate.
  bool first = true, any = false;
  std::array<std::vector<int16_t>, 4> to;
  for (int s = 1; s <= sectorcount(warp); ++s) {
    const _warp* c = getsector(warp, s);
    if (!c || !candidate(warp, *c)) continue;
    std::array<int, 4> dist{kNoRoute, kNoRoute, kNoRoute, kNoRoute};
    if (first) {
      first = false;
      dist[0] = searched(warp, *c, zero1, mdist);
      if (zero2) dist[1] = searched(warp, *c, zero2, mdist);
      resetavoid(warp);
      if (zero3) dist[2] = searched(warp, *c, zero3, mdist);
      resetavoid(warp);
      if (starp) dist[3] = searched(warp, *c, starp, mdist);
      resetavoid(warp);
      const ReverseWarps reverse = reversewarps(warp);
      for (size_t k = 0; k < refs.size(); ++k)
        if (refs[k]) to[k] = distancesto(warp, reverse, refs[k], mdist);
    } else {
      for (size_t k = 0; k < refs.size(); ++k)
        if (refs[k]) dist[k] = to[k][static_cast<size_t>(s - 1)];
    }
    if (dist[0] == kNoRoute) continue;
    any = true;

    cprintf("Sector %4d (%d\xAE %d\xAF)", s, countwarpsin(warp, s), countwarps(*c));
    cprintf(", %d to Terra", dist[0]);
    if (zero2 && dist[1] != kNoRoute) cprintf(", %d to %d", dist[1], zero2);
    if (zero3 && dist[2] != kNoRoute) cprintf(", %d to %d", dist[2], zero3);
    if (starp && dist[3] != kNoRoute) cprintf(", %d to Starport", dist[3]);
    if (const _port* p = getport(port, s)) cprintf(", class %d", portclass(*p));
    cputs(".\n\r");
    if (pageline(pager) == Page::stop) return;
  }
  if (!any) cprintf("No home sectors within %d %s.\n\r", mdist, mdist == 1 ? "warp" : "warps");
}

}  // namespace warpnav
