// The graphics state and the drawing of lines, shapes and stroked text on the picture.
#include "platform/picture/graphics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/console/console.h"
#include "platform/console/palette.h"

namespace warpnav {
namespace {

constexpr int kWidth = 640, kHeight = 480;

struct GraphState {
  Picture picture;
  bool up = false;
  int result = kGraphOk;
  std::string why;  // the display's reason when it cannot show pictures
  int colour = kWhite;
  int style = kSolidLine;
  unsigned pattern = 0xFFFF;
  int thickness = kNormWidth;
  int fillpattern = kSolidFill;
  int fillcolour = kWhite;
  int font = kDefaultFont, direction = kHorizDir, size = 1;
  int hjust = kLeftText, vjust = kTopText;
};

GraphState& gs() {
  static GraphState s;
  return s;
}

// The 16-pixel pattern of each line style, its first pixel in the high bit.
unsigned stylepattern(int style, unsigned user) {
  switch (style) {
    case kDottedLine:
      return 0xCCCC;
    case kCenterLine:
      return 0xFC78;
    case kDashedLine:
      return 0xF8F8;
    case kUserBitLine:
      return user & 0xFFFF;
    default:
      return 0xFFFF;
  }
}

void plot(int x, int y, int colour) {
  Picture& p = gs().picture;
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
      static_cast<uint8_t>(colour & 15);
}

// Bresenham from (x1, y1) to (x2, y2), both ends drawn; the pattern runs from the first end. A
// thick line is three lines side by side across its main direction.
void drawline(int x1, int y1, int x2, int y2, unsigned pattern, int thickness, int colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool across = dx >= -dy;  // mostly horizontal: thickness goes up and down
  int err = dx + dy;
  for (int i = 0;; ++i) {
    if (pattern & (0x8000u >> (i % 16))) {
      plot(x1, y1, colour);
      if (thickness > 1) {
        if (across) {
          plot(x1, y1 - 1, colour);
          plot(x1, y1 + 1, colour);
        } else {
          plot(x1 - 1, y1, colour);
          plot(x1 + 1, y1, colour);
        }
      }
    }
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Whether (dx, dy) from the centre lies in the ellipse of radii a and b; the half-pixel rounding
// makes a radius-r circle reach exactly r pixels along the axes.
bool inellipse(int dx, int dy, int a, int b) {
  if (a < 0 || b < 0 || std::abs(dx) > a || std::abs(dy) > b) return false;
  const int64_t aa = int64_t{a} * a + a, bb = int64_t{b} * b + b;
  return int64_t{dx} * dx * bb + int64_t{dy} * dy * aa <= aa * bb;
}

// Inside the ellipse with a neighbour outside it: its one-pixel edge.
bool onedge(int dx, int dy, int a, int b) {
  return inellipse(dx, dy, a, b) && (!inellipse(dx - 1, dy, a, b) || !inellipse(dx + 1, dy, a, b) ||
                                     !inellipse(dx, dy - 1, a, b) || !inellipse(dx, dy + 1, a, b));
}

int fillcolour() {
  return gs().fillpattern == kEmptyFill ? kBlack : gs().fillcolour;
}

// The stroked font: each glyph on a grid 5 units wide (0-4) and 7 high (0-6, downwards), as
// strokes of points "uv" separated by blanks; '|' starts a new stroke.
struct Glyph {
  char ch;
  const char* strokes;
};
constexpr Glyph kGlyphs[] = {
    {'0', "10 30 41 45 36 16 05 01 10"},
    {'1', "11 20 26|16 36"},
    {'2', "01 10 30 41 42 06 46"},
    {'3', "00 40 22 32 43 45 36 16 05"},
    {'4', "36 30 04 44"},
    {'5', "40 00 02 32 43 45 36 16 05"},
    {'6', "30 10 01 05 16 36 45 44 33 03"},
    {'7', "00 40 41 16"},
    {'8', "10 30 41 42 33 13 02 01 10|13 04 05 16 36 45 44 33"},
    {'9', "43 13 02 01 10 30 41 45 36 16"},
    {'-', "13 33"},
    {'+', "13 33|22 24"},
    {'.', "25 26"},
    {'?', "01 10 30 41 42 23 24|26"},
    {' ', ""},
};
constexpr int kAdvance = 6;  // units from one character to the next
constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

const char* strokesof(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.ch == c) return g.strokes;
  return strokesof('?');
}

// Units to pixels at the current size (size 4 is one pixel per unit).
int scaled(int units) {
  return (units * gs().size + 2) / 4;
}

// The text's extent along its direction and across it.
int textlength(std::string_view text) {
  if (text.empty()) return 0;
  return scaled(kAdvance * static_cast<int>(text.size()) - (kAdvance - kGlyphWidth) - 1) + 1;
}
int textdepth() {
  return scaled(kGlyphHeight - 1) + 1;
}

}  // namespace

int registerbgidriver() {
  return 0;
}
int registerbgifont() {
  return 0;
}

void initgraph(int& driver, int& mode, std::string_view) {
  GraphState& s = gs();
  closegraph();  // a failed start leaves no graphics up
  if (driver == kDetect) {
    driver = kVga;
    mode = kVgaHi;
  } else if (driver != kVga) {
    s.result = driver = kGraphInvalidDriver;
    return;
  } else if (mode != kVgaHi) {
    s.result = driver = kGraphInvalidMode;
    return;
  }
  s.why.clear();
  if (!backend().canshowpictures(s.why)) {
    s.result = driver = kGraphNotDetected;
    return;
  }
  s = GraphState{};
  s.picture.width = kWidth;
  s.picture.height = kHeight;
  s.picture.pixels.assign(static_cast<size_t>(kWidth) * kHeight, kBlack);
  s.up = true;
  showpicture(s.picture);
}

int graphresult() {
  int r = gs().result;
  gs().result = kGraphOk;
  return r;
}

std::string grapherrormsg(int code) {
  switch (code) {
    case kGraphOk:
      return "No error";
    case kGraphNoInit:
      return "Graphics not initialized";
    case kGraphNotDetected:
      return gs().why.empty() ? "No display for pictures" : gs().why;
    case kGraphInvalidDriver:
      return "Invalid graphics driver";
    case kGraphInvalidMode:
      return "Invalid graphics mode";
    case kGraphError:
      return "Invalid graphics parameter";
    case kGraphInvalidFont:
      return "Invalid font";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void closegraph() {
  if (!gs().up) return;
  gs().up = false;
  showtext();
}

int getmaxx() {
  return kWidth - 1;
}
int getmaxy() {
  return kHeight - 1;
}
int getmaxcolor() {
  return 15;
}
void getaspectratio(int& xasp, int& yasp) {
  xasp = yasp = 10000;
}

void setcolor(int colour) {
  gs().colour = colour & 15;
}
int getcolor() {
  return gs().colour;
}

void setlinestyle(int style, unsigned pattern, int thickness) {
  if (style < kSolidLine || style > kUserBitLine ||
      (thickness != kNormWidth && thickness != kThickWidth)) {
    gs().result = kGraphError;
    return;
  }
  gs().style = style;
  gs().pattern = stylepattern(style, pattern);
  gs().thickness = thickness;
}

void setfillstyle(int pattern, int colour) {
  if (pattern != kEmptyFill && pattern != kSolidFill) {
    gs().result = kGraphError;
    return;
  }
  gs().fillpattern = pattern;
  gs().fillcolour = colour & 15;
}

void line(int x1, int y1, int x2, int y2) {
  const GraphState& s = gs();
  if (s.up) drawline(x1, y1, x2, y2, s.pattern, s.thickness, s.colour);
}

void rectangle(int left, int top, int right, int bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void bar(int left, int top, int right, int bottom) {
  if (!gs().up) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  for (int y = std::max(top, 0); y <= std::min(bottom, kHeight - 1); ++y)
    for (int x = std::max(left, 0); x <= std::min(right, kWidth - 1); ++x) plot(x, y, fillcolour());
}

void fillellipse(int x, int y, int xradius, int yradius) {
  if (!gs().up || xradius < 0 || yradius < 0) return;
  for (int dy = -yradius; dy <= yradius; ++dy)
    for (int dx = -xradius; dx <= xradius; ++dx) {
      if (onedge(dx, dy, xradius, yradius))
        plot(x + dx, y + dy, gs().colour);
      else if (inellipse(dx, dy, xradius, yradius))
        plot(x + dx, y + dy, fillcolour());
    }
}

void circle(int x, int y, int radius) {
  if (!gs().up || radius < 0) return;
  // A thick outline spreads one pixel to either side of the radius.
  const int spread = gs().thickness / 2;
  const int outer = radius + spread, inner = radius - spread;
  for (int dy = -outer; dy <= outer; ++dy)
    for (int dx = -outer; dx <= outer; ++dx) {
      if (!inellipse(dx, dy, outer, outer)) continue;
      if (inellipse(dx, dy, inner, inner) && !onedge(dx, dy, inner, inner)) continue;
      plot(x + dx, y + dy, gs().colour);
    }
}

void putpixel(int x, int y, int colour) {
  if (gs().up) plot(x, y, colour);
}

int getpixel(int x, int y) {
  const Picture& p = gs().picture;
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
  return p.at(x, y);
}

void settextstyle(int font, int direction, int size) {
  if (font < kDefaultFont || font > kGothicFont ||
      (direction != kHorizDir && direction != kVertDir)) {
    gs().result = kGraphInvalidFont;
    return;
  }
  gs().font = font;
  gs().direction = direction;
  gs().size = std::clamp(size, 1, 10);
}

void settextjustify(int horizontal, int vertical) {
  if (horizontal < kLeftText || horizontal > kRightText || vertical < kBottomText ||
      vertical > kTopText) {
    gs().result = kGraphError;
    return;
  }
  gs().hjust = horizontal;
  gs().vjust = vertical;
}

int textwidth(std::string_view text) {
  return gs().direction == kHorizDir ? textlength(text) : textdepth();
}
int textheight(std::string_view text) {
  return gs().direction == kHorizDir ? textdepth() : textlength(text);
}

void outtextxy(int x, int y, std::string_view text) {
  GraphState& s = gs();
  if (!s.up || text.empty()) return;
  const int w = textwidth(text), h = textheight(text);
  const int left = s.hjust == kLeftText ? x : s.hjust == kCenterText ? x - (w - 1) / 2 : x - w + 1;
  const int top = s.vjust == kTopText ? y : s.vjust == kCenterText ? y - (h - 1) / 2 : y - h + 1;
  const int cx = left + (w - 1) / 2, cy = top + (h - 1) / 2;
  s.picture.texts.push_back(PictureText{cx, cy, std::string(text), static_cast<uint8_t>(s.colour),
                                        static_cast<uint8_t>(getpixel(cx, cy))});
  // A glyph point (u, v) of character k, along the text and down it, to a pixel; vertical text
  // runs upwards, its glyphs turned a quarter to the left.
  auto pixel = [&](int k, int u, int v) {
    const int along = scaled(kAdvance * k + u), down = scaled(v);
    return s.direction == kHorizDir ? std::array<int, 2>{left + along, top + down}
                                    : std::array<int, 2>{left + down, top + h - 1 - along};
  };
  for (size_t k = 0; k < text.size(); ++k) {
    const char* p = strokesof(text[k]);
    bool started = false;
    std::array<int, 2> last{};
    for (; *p; ++p) {
      if (*p == '|') {
        started = false;
        continue;
      }
      if (*p == ' ') continue;
      const auto at = pixel(static_cast<int>(k), p[0] - '0', p[1] - '0');
      ++p;
      if (started)
        drawline(last[0], last[1], at[0], at[1], 0xFFFF, kNormWidth, s.colour);
      else
        plot(at[0], at[1], s.colour);
      last = at;
      started = true;
    }
  }
}

Picture& graphpicture() {
  return gs().picture;
}

}  // namespace warpnav
