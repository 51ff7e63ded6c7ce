// Command 13's screens: the questions, one row per bubble, and the sectors and border warps of
// the bubbles behind one gate, paged as every listing.
#include "navigation/bubblescreen.h"

#include <algorithm>
#include <string>

#include "platform/console/console.h"
#include "ui/input.h"
#include "ui/pager.h"
#include "ui/pause.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

constexpr int kCell = 10;  // columns of a sector's cell in the gate's listing
// Entries of a row of border warps stay left of the last column, where the console would wrap.
constexpr int kRowEnd = kScreenWidth - 1;

// 79 columns; every figure ends under the last letter of its heading.
const char* const kHeader =
    " Gate  Sectors  Deepest  Depth  Ports  Backdoors One-way exits Unexplored exits\r\n";

int digits(int n) {
  return static_cast<int>(std::to_string(n).size());
}

// The rows of a listing as they are written: the pager counts each finished one.
struct Rows {
  Pager pager;
  int column = 0;  // columns written in the current row
  // Ends the current row (the console has already wrapped a full one); false once the user has
  // left the listing at its page pause.
  bool end() {
    if (column < kScreenWidth) cputs("\r\n");
    column = 0;
    return pageline(pager) != Page::stop;
  }
};

// The listing's rows, the header at the top of every page.
bool listing(const std::vector<Bubble>& bubbles) {
  Pager pager;
  for (const Bubble& b : bubbles) {
    if (pager.count == 0) {
      textcolor(7);
      cputs(kHeader);
      if (pageline(pager) == Page::stop) return false;
    }
    textcolor(bubblecolour(b));
    cprintf("%5d%9d%9d%7d%7zu%11zu%14zu%17zu\r\n", b.gate, b.size(), b.deepest, b.depth,
            b.ports.size(), b.backdoors.size(), b.oneway_exits.size(), b.unexplored_exits.size());
    textcolor(7);
    if (pageline(pager) == Page::stop) return false;
  }
  return true;
}

// Sectors as command 2 writes its pockets, depth,class:sector, in cells of 10 columns; an entry
// of 10 characters or more takes two, and one that does not fit in its row starts the next.
bool sectorcells(const Bubble& b, const _port* ports, Rows& rows) {
  for (const auto& [sector, depth] : bydepth(b)) {
    const int width = (digits(depth) + 3 + digits(sector)) / kCell * kCell + kCell;
    if (rows.column + width > kScreenWidth && !rows.end()) return false;
    cprintf("%d,", depth);
    if (const _port* port = getport(ports, sector)) {
      textcolor(portclass(*port));
      cprintf("%d", portclass(*port));
      textcolor(7);
    } else {
      cputs("-");
    }
    cprintf(":%-*d", width - digits(depth) - 3, sector);
    rows.column += width;
    if (rows.column == kScreenWidth && !rows.end()) return false;
  }
  return rows.column == 0 || rows.end();
}

// One labelled run of border warps, "x > y" (with "?" after an unexplored target), wrapped.
bool warprow(const char* label, const std::vector<WarpPair>& warps, const char* mark, Rows& rows) {
  cputs(label);
  rows.column = static_cast<int>(std::string(label).size());
  if (warps.empty()) {
    cputs("  none");
    return rows.end();
  }
  for (const auto& [from, to] : warps) {
    const std::string entry = std::to_string(from) + " > " + std::to_string(to) + mark;
    const int width = 2 + static_cast<int>(entry.size());
    // Two blanks before each entry; a row that goes on starts with them too.
    if (rows.column + width > kRowEnd && !rows.end()) return false;
    cputs("  ");
    cputs(entry);
    rows.column += width;
  }
  return rows.end();
}

// The bubbles behind `gate`, or why there are none; false when the user left them at a page pause.
bool gatedetail(const std::vector<Bubble>& bubbles, const _port* ports, int gate) {
  outputwindow();
  clrscr();
  textcolor(7);
  Rows rows;
  bool any = false;
  for (const Bubble& b : bubbles) {
    if (b.gate != gate) continue;
    any = true;
    textcolor(bubblecolour(b));
    cprintf("Gate %d: %d sector%s (depth,class:sector), deepest %d at depth %d.", b.gate, b.size(),
            b.size() == 1 ? "" : "s", b.deepest, b.depth);
    textcolor(7);
    if (!rows.end() || !sectorcells(b, ports, rows) ||
        !warprow("Backdoors:", b.backdoors, "", rows) ||
        !warprow("One-way exits:", b.oneway_exits, "", rows) ||
        !warprow("Unexplored exits:", b.unexplored_exits, "?", rows))
      return false;
  }
  if (!any) cprintf("No bubble in the listing has gate %d.\r\n", gate);
  return true;
}

}  // namespace

int bubblecolour(const Bubble& bubble) {
  if (bubble.gapped()) return 12;
  return bubble.unexplored_exits.empty() ? 10 : 14;
}

void showbubbles(const SectorTable& warps, const _port* ports) {
  const int sectors = sectorcount(warps);
  const int first = promptnumber("Smallest bubble (Enter for 2): ");
  // A universe of fewer sectors than the usual default offers its own size instead.
  const int fallback = bubblesizes(0, 0, sectors).largest;
  const int second = promptnumber("Largest bubble (Enter for " + std::to_string(fallback) + "): ");
  const auto [smallest, largest] = bubblesizes(first, second, sectors);
  outputwindow();
  textcolor(7);
  if (largest < smallest) {
    cprintf("The largest bubble, %d, is below the smallest, %d.\r\n", largest, smallest);
    return;
  }
  if (largest > sectors) {
    cprintf("The largest bubble, %d, is above the universe's %d sectors.\r\n", largest, sectors);
    return;
  }
  const std::vector<Bubble> bubbles = findbubbles(warps, ports, smallest, largest);
  if (bubbles.empty()) {
    cprintf("No bubbles of %d to %d sectors.\r\n", smallest, largest);
    return;
  }
  if (!listing(bubbles)) return;
  // One gate after another, each shown while the next is asked for, until Enter or 0.
  for (;;) {
    window(1, 1, kScreenWidth, screenheight());
    const int gate = promptnumber("Specific gate: ");
    if (gate == 0 || !gatedetail(bubbles, ports, gate)) return;
  }
}

}  // namespace warpnav
