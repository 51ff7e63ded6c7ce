// Command 8: the questions, the graphics, the stars, the drawing of the laid-out map and its key.
#include "map/view.h"

#include <string>

#include "map/layout.h"
#include "map/random.h"
#include "map/scene.h"
#include "platform/console/console.h"
#include "platform/console/palette.h"
#include "platform/picture/graphics.h"
#include "platform/picture/pngfile.h"
#include "ui/input.h"
#include "ui/pause.h"
#include "universe/codepage.h"
#include "universe/portclass.h"

namespace warpnav {

// Zero until GetDimensions sets them, and xpixel, ypixel and circlesector all read them, so
// nothing on the grid can be placed before it has run.
int16_t xlen = 0, ylen = 0;

namespace {

constexpr int kStars = 750;  // the stars are counted from 1 while below this: 749 of them
constexpr unsigned kOneWayPattern = 0xE1E1;

// Writes the picture on screen as its PNG file and says where, or why not.
void savepicture() {
  const Picture& p = graphpicture();
  std::string error;
  if (writepng(p, p.file, error)) {
    backend().report("Map written to " + p.shownfile + "\n");
  } else {
    backend().report("Cannot write " + p.shownfile + ": " + error + "\n");
    backend().writefailed = true;
  }
}

}  // namespace

void domap(SectorTable& list, const _port* ports, const GameFiles& files) {
  const int16_t number = promptnumber("Sector to map around:  ");
  // No record covers both a number outside the universe and an unexplored sector; the range test
  // below only picks which message fits.
  if (!getsector(list, number)) {
    // Why there is no map, and the pause the command loop leaves to the map itself.
    outputwindow();
    clrscr();
    if (number < 1 || number > sectorcount(list))
      cprintf("Sector %d is not in the universe.", number);
    else
      cprintf("Sector %d is unexplored: it has no warps to map.", number);
    pause();
    return;
  }
  view(list, ports, number, files);
}

void view(SectorTable& warps, const _port* ports, int start, const GameFiles& files) {
  // Looked up before anything is asked, so a start without a record returns with no question and
  // no graphics begun.
  const _warp* from = getsector(warps, start);
  if (!from) return;
  int16_t dist = 0;
  // This starts graphics too, so display() can only be read after it, and `dist` is needed for the
  // file name and the layout.
  GetDimensions(xdim, xlen, ydim, ylen, dist);
  // Graphics are up exactly when the console shows the picture.
  const bool up = display() == Display::picture;
  graphpicture().file = files.mappicture(start, dist);
  graphpicture().shownfile = printablename(graphpicture().file);
  graphpicture().thinlines = 4;  // the warps: one pixel wide where they are not one-way
  // Fills the grid and `onscreen` that drawgrid and mapscene read, so it has to come before both.
  const std::vector<int16_t> unplaced = layout(warps, *from, dist);
  drawgrid(warps, ports);
  if (up) graphpicture().scene = mapscene(warps, ports, start, dist, unplaced);
  // One key ends the map; P saves the picture first and waits again.
  for (;;) {
    const int key = getch();
    // Without a picture on the console P is a key like the others and ends the map.
    if (up && (key == 'p' || key == 'P')) {
      savepicture();
      continue;
    }
    break;
  }
  closegraph();
}

void GetDimensions(int16_t& x, int16_t& xl, int16_t& y, int16_t& yl, int16_t& dist) {
  dist = promptnumber("Max distance to include: ");
  // Despite its name kGridRows counts the cells across: it divides the picture's width, and
  // kGridCols its height.
  x = kGridRows;
  y = kGridCols;
  initgraphics();
  // Needs graphics started for the size. Both divisions drop the remainder: 639 / 17 is 37, and
  // half of that is 18.
  xl = static_cast<int16_t>((getmaxx() / x) / 2);
  yl = static_cast<int16_t>((getmaxy() / y) / 2);
}

void initgraphics() {
  registerbgidriver();
  registerbgifont();
  int driver = kDetect, mode = 0;
  initgraph(driver, mode, "");
  if (const int result = graphresult(); result != kGraphOk) {
    backend().report("Graphics error: " + grapherrormsg(result));
    return;
  }
  for (int i = 1; i < kStars; ++i) {
    static constexpr int kShades[3] = {kDarkGrey, kLightGrey, kWhite};
    // Draws from 0 to 32767 give an index of 0 to 2: 20000 gives 60000 / 32768 = 1, light grey.
    const int colour = kShades[(3 * maprandom()) / 32768];
    const int y = (getmaxy() * maprandom()) / 32768;
    const int x = (getmaxx() * maprandom()) / 32768;
    putpixel(x, y, colour);
  }
  // Set once for the whole map: circlesector passes a cell's centre to outtextxy and relies on the
  // centred text.
  settextstyle(kSmallFont, kHorizDir, 4);
  settextjustify(kCenterText, kCenterText);
}

int16_t xpixel(int i, int j) {
  // With xlen 18, cell 1 is centred at 18 on an odd line and at 36 on an even one.
  return static_cast<int16_t>(j % 2 ? (2 * i - 1) * xlen : 2 * i * xlen);
}

int16_t ypixel(int, int j) {
  return static_cast<int16_t>((2 * j - 1) * ylen);
}

// The arguments come as both across positions, then both down positions, not as two (i, j) pairs.
void connectvertices(int i1, int i2, int j1, int j2, int twoway) {
  const int x1 = xpixel(i1, j1), y1 = ypixel(i1, j1), x2 = xpixel(i2, j2), y2 = ypixel(i2, j2);
  setcolor(kRed);
  if (twoway) {
    setlinestyle(kSolidLine, 0, kNormWidth);
    line(x1, y1, x2, y2);
  } else {
    // The order matters: the black line hollows out the thick red dashes, and the patterned one
    // then shows on the black. Drawn earlier, it would be covered.
    setlinestyle(kDashedLine, 0, kThickWidth);
    line(x1, y1, x2, y2);
    setlinestyle(kSolidLine, 0, kNormWidth);
    setcolor(kBlack);
    line(x1, y1, x2, y2);
    setcolor(kRed);
    setlinestyle(kUserBitLine, kOneWayPattern, kNormWidth);
    line(x1, y1, x2, y2);
  }
  setlinestyle(kSolidLine, 0, kNormWidth);
}

void circlesector(int x, int y, int s, const _port* port, int deadend) {
  const int px = xpixel(x, y), py = ypixel(x, y);
  int xasp = 0, yasp = 0;
  getaspectratio(xasp, yasp);
  // The aspect quotient is a whole number: equal values give 1, so ylen 19 makes a radius of 9,
  // and a ratio of 1.5 still counts as 1.
  const auto xradius = static_cast<int16_t>(((yasp / xasp) * ylen) / 2);
  const _port* p = getport(port, s);
  // With no colour beyond 1 to draw in, a sector with a port looks like one without.
  if (p && getmaxcolor() > 1) {
    setfillstyle(kSolidFill, kLightGrey);
    setcolor(portclass(*p));
    setlinestyle(kSolidLine, 0, kThickWidth);
  } else {
    setfillstyle(kSolidFill, kBlack);
    setcolor(kDarkGrey);
    setlinestyle(kSolidLine, 0, kNormWidth);
  }
  const int h = ylen / 2;
  // drawgrid passes the second warp slot as `deadend`, so a sector listing one warp gets the
  // ellipse and one listing two or more the rectangle.
  if (!deadend) {
    fillellipse(px, py, xradius, h);
    circle(px, py, xradius + 1);
  } else {
    bar(px - xradius, py - h, px + xradius, py + h);
    rectangle(px - xradius, py - h, px + xradius, py + h);
  }
  setcolor(kWhite);
  outtextxy(px, py, std::to_string(s));
}

void drawgrid(const SectorTable& warps, const _port* ports) {
  auto cellof = [](int sector) -> const _pair* {
    // Warp numbers come straight from the records, so the range is checked before indexing; a
    // sector off the map gives null and its warp is not drawn.
    if (sector < 0 || static_cast<size_t>(sector) >= onscreen.size()) return nullptr;
    const _pair& p = onscreen[static_cast<size_t>(sector)];
    return p.visible ? &p : nullptr;
  };
  for (int row = 1; row <= kGridRows; ++row)
    for (int col = 1; col <= kGridCols; ++col) {
      // Cells are indexed from 1, and a sector number of 0 marks an empty one.
      const int s = grid[static_cast<size_t>(row)][static_cast<size_t>(col)].sectornum;
      const _warp* rec = s ? getsector(warps, s) : nullptr;
      if (!rec) continue;
      for (int k = 0; k < countwarps(*rec); ++k) {
        const int w = rec->warp[static_cast<size_t>(k)];
        if (const _pair* to = cellof(w))
          connectvertices(row, to->row, col, to->col, link(w, s, warps));
      }
    }
  // A second pass, because a line drawn after a symbol could run across it and its number.
  for (int row = 1; row <= kGridRows; ++row)
    for (int col = 1; col <= kGridCols; ++col) {
      const int s = grid[static_cast<size_t>(row)][static_cast<size_t>(col)].sectornum;
      if (!s) continue;
      // A sector without a record has no second warp: it gets the ellipse.
      const _warp* rec = getsector(warps, s);
      circlesector(row, col, s, ports, rec ? rec->warp[1] : 0);
    }
}

}  // namespace warpnav
