// Pockets and one-way warps: single passes over the sector table, paging by entry count.
#include "reports/pockets.h"

#include "platform/console.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

constexpr int kPocketsPerPage = 130;  // 13 rows of ten 8-column entries
constexpr int kOneWayPerPage = 52;    // 13 rows of four 20-column entries

// Records that the current walk leaves `sector` by warp slot `slot` (0 or 1); false when it
// already has, which means the walk has closed into a ring and would go round for ever.
bool takestep(CorridorMarks& marks, int sector, int slot) {
  const size_t k = static_cast<size_t>(sector - 1);
  if (marks.walk[k] != marks.current) {
    marks.walk[k] = marks.current;
    marks.taken[k] = 0;
  }
  const auto bit = static_cast<uint8_t>(1 << slot);
  if (marks.taken[k] & bit) return false;
  marks.taken[k] |= bit;
  return true;
}

}  // namespace

int pocketdepth(const SectorTable& warps, int pocket, CorridorMarks& marks) {
  const _warp* y = getsector(warps, pocket);
  if (!y) return 0;
  const auto sectors = static_cast<size_t>(sectorcount(warps));
  if (marks.walk.size() != sectors || ++marks.current == 0) {
    marks.walk.assign(sectors, 0);
    marks.taken.assign(sectors, 0);
    marks.current = 1;
  }
  int lastwarp = pocket;
  int at = y->warp[0];
  const _warp* whoo = getsector(warps, at);
  int num = 1;
  while (whoo && countwarps(*whoo) == 2) {
    // The first entry that does not lead straight back; slot 2 is the 0 that ends the list.
    const int slot = whoo->warp[0] != lastwarp ? 0 : whoo->warp[1] != lastwarp ? 1 : 2;
    if (slot < 2 && !takestep(marks, at, slot)) break;
    ++num;
    lastwarp = at;
    at = whoo->warp[slot];
    whoo = getsector(warps, at);
  }
  return num;
}

void display_pockets(const SectorTable& warps, const _port* ports) {
  outputwindow();
  textcolor(7);
  CorridorMarks marks;
  Pager pager{kPocketsPerPage};
  for (const auto& slot : warps) {
    if (!slot || slot->warp[1] != 0 || countwarpsin(warps, slot->sector) != 1) continue;
    cprintf("%d,", pocketdepth(warps, slot->sector, marks));
    if (const _port* port = getport(ports, slot->sector)) {
      textcolor(portclass(*port));
      cprintf("%d", portclass(*port));
      textcolor(7);
    } else {
      cprintf("-");
    }
    cprintf(":%-4d", slot->sector);
    if (pageline(pager) == Page::stop) return;
  }
}

void onewayd(const SectorTable& list) {
  outputwindow();
  textcolor(7);
  Pager pager{kOneWayPerPage};
  for (const auto& slot : list) {
    if (!slot) continue;
    const int s = slot->sector;
    for (int i = 0; i < kMaxWarps && slot->warp[i] != 0; ++i) {
      const int b = slot->warp[i];
      if (link(s, b, list) && link(b, s, list)) continue;
      cprintf("%7d ", s);
      textcolor(6);
      cprintf(
          "\xAF"
          "1\xAF ");
      textcolor(7);
      cprintf("%-7d ", b);
      if (pageline(pager) == Page::stop) return;
    }
  }
}

}  // namespace warpnav
