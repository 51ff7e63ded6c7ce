// Pockets and one-way warps: single passes over the sector table, paging by entry count.
#include "reports/pockets.h"

#include <string>

#include "platform/console/console.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

constexpr int kPocketsPerRow = 10;  // ten 8-column entries (130 to a page of 13 rows)
constexpr int kWideCell = 10;       // columns of an entry's cell beyond 1000 sectors
constexpr int kOneWayPerRow = 4;    // four 20-column entries (52 to a page of 13 rows)

int digits(int n) {
  return static_cast<int>(std::to_string(n).size());
}

}  // namespace

// A walk's next step depends only on the step before it (the sector it leads to and the one it
// leaves), so the steps form chains that end or close into a ring. A walk from a step takes the
// steps up to the ring and then the ring once round: 1 plus the count from the next step off the
// ring, the ring's own length on it. The walk under way keeps its unknown steps on `path`, each
// marked with its place, and gives them their counts backwards once it meets an end, a known step
// or one of its own (a ring, from that step to the last).
int pocketdepth(const SectorTable& warps, int pocket, CorridorMarks& marks) {
  const _warp* y = getsector(warps, pocket);
  if (!y) return 0;
  const auto slots = 2 * static_cast<size_t>(sectorcount(warps));
  if (marks.steps.size() != slots) marks.steps.assign(slots, 0);
  std::vector<int32_t>& steps = marks.steps;
  std::vector<uint32_t>& path = marks.path;
  path.clear();
  int lastwarp = pocket;
  int at = y->warp[0];
  const _warp* whoo = getsector(warps, at);
  int32_t after = 0;  // steps taken after the last one on `path`
  while (whoo && countwarps(*whoo) == 2) {
    // The first entry that does not lead straight back; slot 2 is the 0 that ends the list, a
    // last step that can only lead nowhere.
    const int slot = whoo->warp[0] != lastwarp ? 0 : whoo->warp[1] != lastwarp ? 1 : 2;
    if (slot == 2) {
      after = 1;
      break;
    }
    const auto step = static_cast<uint32_t>(2 * (at - 1) + slot);
    const int32_t known = steps[step];
    if (known > 0) {
      after = known;
      break;
    }
    if (known < 0) {
      // Back at a step of this walk: the steps from there on are the ring.
      const auto first = static_cast<size_t>(-known - 1);
      const auto ring = static_cast<int32_t>(path.size() - first);
      for (size_t k = first; k < path.size(); ++k) steps[path[k]] = ring;
      path.resize(first);
      after = ring;
      break;
    }
    path.push_back(step);
    steps[step] = -static_cast<int32_t>(path.size());
    lastwarp = at;
    at = whoo->warp[static_cast<size_t>(slot)];
    whoo = getsector(warps, at);
  }
  for (size_t k = path.size(); k-- > 0;) steps[path[k]] = ++after;
  return 1 + after;
}

std::vector<Pocket> pockets(const SectorTable& warps, const _port* ports) {
  std::vector<Pocket> found;
  CorridorMarks marks;
  for (const auto& slot : warps) {
    if (!slot || slot->warp[1] != 0 || countwarpsin(warps, slot->sector) != 1) continue;
    const _port* port = getport(ports, slot->sector);
    found.push_back(
        Pocket{slot->sector, pocketdepth(warps, slot->sector, marks), port ? portclass(*port) : 0});
  }
  return found;
}

std::vector<std::pair<int, int>> onewaywarps(const SectorTable& list) {
  std::vector<std::pair<int, int>> found;
  for (const auto& slot : list) {
    if (!slot) continue;
    const int s = slot->sector;
    for (int i = 0; i < kMaxWarps && slot->warp[i] != 0; ++i) {
      const int b = slot->warp[i];
      if (!link(s, b, list) || !link(b, s, list)) found.emplace_back(s, b);
    }
  }
  return found;
}

void display_pockets(const SectorTable& warps, const _port* ports) {
  outputwindow();
  textcolor(7);
  // Up to 1000 sectors ten 8-column entries fill a row and the pause comes after 130 of them.
  // Beyond, where four- and five-digit sector numbers would run into each other, entries take
  // 10-column cells: one cell, or two for an entry of 10 or more characters, and an entry that
  // no longer fits in its row starts the next one; the pause then comes after every 13 rows.
  const bool wide = sectorcount(warps) > kSectors;
  Pager pager{wide ? pagelines() : pagelines() * kPocketsPerRow};
  int column = 0;  // wide: columns used in the current row
  bool any = false;
  // Ends a full row; true when the user left the listing at its page's pause.
  auto endrow = [&] {
    column = 0;
    return pageline(pager) == Page::stop;
  };
  for (const Pocket& pocket : pockets(warps, ports)) {
    const int depth = pocket.depth;
    any = true;
    int width = 0;  // wide: the columns of this entry's cells
    if (wide) {
      width = (digits(depth) + 3 + digits(pocket.sector)) / kWideCell * kWideCell + kWideCell;
      if (column + width > kScreenWidth) {
        cprintf("%*s", kScreenWidth - column, "");
        if (endrow()) return;
      }
    }
    cprintf("%d,", depth);
    if (pocket.portclass) {
      textcolor(pocket.portclass);
      cprintf("%d", pocket.portclass);
      textcolor(7);
    } else {
      cprintf("-");
    }
    if (!wide) {
      cprintf(":%-4d", pocket.sector);
      if (pageline(pager) == Page::stop) return;
      continue;
    }
    cprintf(":%-*d", width - digits(depth) - 3, pocket.sector);
    column += width;
    if (column == kScreenWidth && endrow()) return;
  }
  if (!any) cputs("No pockets.\r\n");
}

void onewayd(const SectorTable& list) {
  outputwindow();
  textcolor(7);
  Pager pager{pagelines() * kOneWayPerRow};
  bool any = false;
  for (const auto& [s, b] : onewaywarps(list)) {
    cprintf("%7d ", s);
    textcolor(6);
    cprintf(
        "\xAF"
        "1\xAF ");
    textcolor(7);
    cprintf("%-7d ", b);
    any = true;
    if (pageline(pager) == Page::stop) return;
  }
  if (!any) cputs("No one-way warps.\r\n");
}

}  // namespace warpnav
