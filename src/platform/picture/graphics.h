// Graphics on an in-memory 640x480 picture in the 16 colours, with the operations of the PC
// graphics libraries the map is drawn with; the console shows the picture while graphics are up.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture/picture.h"

namespace warpnav {

// Drivers and modes: detection picks VGA at 640x480, the one mode there is.
inline constexpr int kDetect = 0;
inline constexpr int kVga = 9;
inline constexpr int kVgaHi = 2;

// Results of graphresult().
inline constexpr int kGraphOk = 0;
inline constexpr int kGraphNoInit = -1;
inline constexpr int kGraphNotDetected = -2;  // the display cannot show pictures
inline constexpr int kGraphInvalidDriver = -4;
inline constexpr int kGraphInvalidMode = -10;
inline constexpr int kGraphError = -11;
inline constexpr int kGraphInvalidFont = -13;

// Line styles (the pattern of kUserBitLine is given to setlinestyle) and thicknesses.
inline constexpr int kSolidLine = 0, kDottedLine = 1, kCenterLine = 2, kDashedLine = 3,
                     kUserBitLine = 4;
inline constexpr int kNormWidth = 1, kThickWidth = 3;
// Fill patterns: empty fills with black, solid with the fill colour.
inline constexpr int kEmptyFill = 0, kSolidFill = 1;
// Fonts: every one is drawn with our small stroked font. Directions and justifications.
inline constexpr int kDefaultFont = 0, kTriplexFont = 1, kSmallFont = 2, kSansSerifFont = 3,
                     kGothicFont = 4;
inline constexpr int kHorizDir = 0, kVertDir = 1;
inline constexpr int kLeftText = 0, kCenterText = 1, kRightText = 2;
inline constexpr int kBottomText = 0, kTopText = 2;

// The driver and the font are built in: nothing to load, so both just succeed (0).
int registerbgidriver();
int registerbgifont();
// Starts graphics: a black 640x480 picture, shown by the console in place of the text screen,
// and the default drawing state. `driver` kDetect (or kVga with kVgaHi) is the only choice; both
// numbers are set to the mode chosen, or `driver` to the error code. The path is not used.
void initgraph(int& driver, int& mode, std::string_view path);
// The result of the last operation that can fail (kGraphOk, or an error code); reading it resets
// it to kGraphOk.
int graphresult();
// The text of a result code; for kGraphNotDetected the display's own reason.
std::string grapherrormsg(int code);
// Ends graphics: the console shows the text screen again. The picture stays as drawn.
void closegraph();

int getmaxx();      // 639
int getmaxy();      // 479
int getmaxcolor();  // 15
// Square pixels: xasp == yasp.
void getaspectratio(int& xasp, int& yasp);

// The drawing colour (lines, outlines, text), 0-15.
void setcolor(int colour);
int getcolor();
// Style kSolidLine..kUserBitLine (the 16-bit `pattern` only with kUserBitLine, its high bit
// first along the line), thickness kNormWidth or kThickWidth; anything else is kGraphError.
void setlinestyle(int style, unsigned pattern, int thickness);
// Pattern kEmptyFill or kSolidFill and the fill colour; anything else is kGraphError.
void setfillstyle(int pattern, int colour);

// Drawing, clipped to the picture; nothing happens while graphics are not up.
void line(int x1, int y1, int x2, int y2);                 // line style, thickness, drawing colour
void rectangle(int left, int top, int right, int bottom);  // four lines as line() draws them
void bar(int left, int top, int right, int bottom);        // filled, no outline
// Filled in the fill style, then outlined one pixel wide in the drawing colour.
void fillellipse(int x, int y, int xradius, int yradius);
void circle(int x, int y, int radius);  // outline in the drawing colour and thickness
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // 0 outside the picture

// Text: any font, direction horizontal or vertical, size 1 to 10 (4 makes a digit 5 pixels wide
// and 7 high); justification as the constants above.
void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
// Draws `text` at (x, y) in the drawing colour and keeps it in the picture's texts.
void outtextxy(int x, int y, std::string_view text);
// The size in pixels `text` takes in the current style.
int textwidth(std::string_view text);
int textheight(std::string_view text);

// The picture graphics draw on (kept after closegraph until the next initgraph).
Picture& graphpicture();

}  // namespace warpnav
