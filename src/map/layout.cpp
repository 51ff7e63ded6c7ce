// The map's layout: the walk that lists the links, and the placement of each sector on the grid.
#include "map/layout.h"

#include <algorithm>
#include <utility>

#include "map/random.h"
#include "platform/console/console.h"
#include "universe/walk.h"

namespace warpnav {

Grid grid{};
std::vector<_pair> onscreen(kSectors + 1);
int16_t baserow = 0, basecol = 0;
int16_t xdim = kGridRows, ydim = kGridCols;

namespace {

constexpr int kCells = kGridRows * kGridCols;
constexpr int kRandomCells = 100;

// Sectors on the grid now, kept by initscreen and tag: the first placement of a map, and a full
// grid, are known without looking at every cell.
int placed = 0;

using Cell = std::pair<int16_t, int16_t>;

// The 1-, 2- and 3-step neighbours of every cell in the order seek tries them, each cell only
// where it first appears: the grid does not change during a seek, so a cell tried again gives
// the same answer, and the first free one is the same.
const std::vector<Cell>& neighbours(int row, int col) {
  static const auto table = [] {
    std::array<std::array<std::vector<Cell>, kGridCols + 1>, kGridRows + 1> t;
    for (int16_t r = 1; r <= kGridRows; ++r)
      for (int16_t c = 1; c <= kGridCols; ++c) {
        std::vector<Cell>& order = t[static_cast<size_t>(r)][static_cast<size_t>(c)];
        auto add = [&](int16_t rr, int16_t cc) {
          if (std::find(order.begin(), order.end(), Cell{rr, cc}) == order.end())
            order.emplace_back(rr, cc);
        };
        for (int a = 0; a < 8; ++a) {
          int16_t rr = r, cc = c;
          godirection(a, rr, cc);
          add(rr, cc);
        }
        for (int b = 0; b < 8; ++b)
          for (int a = 0; a < 8; ++a) {
            int16_t rr = r, cc = c;
            godirection(a, rr, cc);
            godirection(b, rr, cc);
            add(rr, cc);
          }
        for (int d = 0; d < 8; ++d)
          for (int b = 0; b < 8; ++b)
            for (int a = 0; a < 8; ++a) {
              int16_t rr = r, cc = c;
              godirection(a, rr, cc);
              godirection(b, rr, cc);
              godirection(d, rr, cc);
              add(rr, cc);
            }
      }
    return t;
  }();
  return table[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

bool ingrid(int row, int col) {
  return row >= 1 && row <= kGridRows && col >= 1 && col <= kGridCols;
}

bool taken(int row, int col) {
  return grid[static_cast<size_t>(row)][static_cast<size_t>(col)].sectornum != 0;
}

// Whether `sector` has a cell on the current map.
bool hascell(int sector) {
  return sector >= 0 && static_cast<size_t>(sector) < onscreen.size() &&
         onscreen[static_cast<size_t>(sector)].visible;
}

}  // namespace

void initscreen() {
  for (auto& column : grid) column.fill(_vertex{});
  placed = 0;
}

void initsectortoscreen(int sectors) {
  onscreen.resize(static_cast<size_t>(std::max(sectors, kSectors)) + 1);
  for (_pair& p : onscreen) p.visible = 0;
}

void tag(int num, int irow, int jcol) {
  if (num < 0 || static_cast<size_t>(num) >= onscreen.size() || !ingrid(irow, jcol)) return;
  _pair& p = onscreen[static_cast<size_t>(num)];
  if (p.visible || taken(irow, jcol)) return;
  p.visible = 1;
  p.row = static_cast<int16_t>(irow);
  p.col = static_cast<int16_t>(jcol);
  grid[static_cast<size_t>(irow)][static_cast<size_t>(jcol)].sectornum = static_cast<int16_t>(num);
  ++placed;
}

void godirection(int d, int16_t& row, int16_t& col) {
  static constexpr int kAcross[8] = {0, 0, -1, 1, -1, 1, 1, -1};
  static constexpr int kDown[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
  d %= 8;
  if (d < 0) d = -d;
  const int r = row + kAcross[d], c = col + kDown[d];
  if (r >= 1 && r <= kGridRows) row = static_cast<int16_t>(r);
  if (c >= 1 && c <= kGridCols) col = static_cast<int16_t>(c);
}

void seek(int16_t& freerow, int16_t& freecol, int home) {
  const bool full = placed >= kCells;
  if (hascell(home) && !full) {
    const _pair& h = onscreen[static_cast<size_t>(home)];
    for (const auto& [r, c] : neighbours(h.row, h.col))
      if (!taken(r, c)) {
        freerow = r;
        freecol = c;
        return;
      }
  }
  // On a full grid every random cell is taken and only the last one is the result: the numbers
  // of the others are drawn without being looked at.
  int tries = kRandomCells;
  if (full) {
    skipmaprandom(2 * (kRandomCells - 1));
    tries = 1;
  }
  for (int i = 0; i < tries; ++i) {
    const int r = (xdim * maprandom()) / 32768 + 1;
    const int c = (ydim * maprandom()) / 32768 + 1;
    freerow = static_cast<int16_t>(std::clamp(r, 1, kGridRows));
    freecol = static_cast<int16_t>(std::clamp(c, 1, kGridCols));
    if (!taken(freerow, freecol)) return;
  }
}

void findhome(int home, int n) {
  if (placed == 0) {
    baserow = 8;
    basecol = 6;
    tag(n, 8, 6);
    return;
  }
  // A parent that found no cell itself has no neighbourhood to look in.
  if (!hascell(home)) return;
  seek(baserow, basecol, home);
  if (taken(baserow, basecol)) {
    backend().report("FIND:  Seek failed!\n");
    return;
  }
  tag(n, baserow, basecol);
}

void placesectors(SectorTable& warps, const _warp& sector, int dist, int maxdist, SectorList& l) {
  if (dist >= maxdist) return;
  walkwarps(sector, dist, [&](const _warp& here, int w, int d) -> const _warp* {
    const int16_t t = here.warp[static_cast<size_t>(w)];
    if (avoided(warps, t)) return nullptr;
    addtolist(l, here.sector, t, static_cast<int16_t>(d));
    addavoid(warps, here.sector);
    // A sector entered at the distance limit examines nothing: it is not walked into.
    const _warp* next = getsector(warps, t);
    return next && d + 1 < maxdist ? next : nullptr;
  });
}

std::vector<int16_t> layout(SectorTable& warps, const _warp& start, int maxdist) {
  initscreen();
  initsectortoscreen(sectorcount(warps));
  findhome(start.sector, start.sector);
  SectorList links;
  placesectors(warps, start, 0, maxdist, links);
  std::vector<int16_t> failed;
  while (!empty(links)) {
    const _list e = takefirst(links);
    // findhome reports a failure exactly when the parent has a cell and the sector gets none.
    const bool tried = hascell(e.from) && !hascell(e.sector);
    findhome(e.from, e.sector);
    if (tried && !hascell(e.sector) &&
        std::find(failed.begin(), failed.end(), e.sector) == failed.end())
      failed.push_back(e.sector);
  }
  // A sector that failed once may have found a cell from a later parent.
  std::erase_if(failed, [](int16_t s) { return hascell(s); });
  return failed;
}

}  // namespace warpnav
