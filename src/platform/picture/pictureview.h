// Drawing a picture in the terminal: an image protocol when the terminal has one, else coloured
// symbols with the picture's texts written over them as text cells. Only pictureview.cpp sees
// chafa.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/picture/picture.h"

namespace warpnav {

// How pictures are drawn: detected, or one way forced by the user. `text` draws the scene a
// picture carries in text cells (platform/textmap/) instead of its pixels.
enum class PictureMode { automatic, text, symbols, sixel, kitty, iterm };

// The mode an option value names: "auto", "text", "symbols", "sixel", "kitty" or "iterm"; false
// for any other value.
bool parsepicturemode(std::string_view value, PictureMode& mode);
const char* picturemodename(PictureMode mode);

// What a terminal can do with a picture.
struct PictureTerminal {
  PictureMode mode = PictureMode::text;  // never automatic
  int colours = 16;                      // 2 (none), 8, 16, 256 or 16777216
  bool utf8 = true;                      // symbols may be Unicode blocks; else ASCII only
};
// The best way to draw on the terminal the environment `env` ("NAME=value" strings) describes
// (an image protocol, else text), unless `wanted` forces a mode; `utf8` is whether the locale
// writes UTF-8.
PictureTerminal detectpictureterminal(const std::vector<std::string>& env, PictureMode wanted,
                                      bool utf8);

// Where on the terminal the picture may go: `cols` x `rows` cells from cell (top, left), 0-based,
// with cells of `cellwidth` x `cellheight` pixels (0 when the terminal does not say).
struct PictureArea {
  int top = 0, left = 0;
  int cols = 80, rows = 24;
  int cellwidth = 0, cellheight = 0;
};

// The bytes that draw `picture` in `area`, keeping its proportions, centred across the area from
// its top row: with an image protocol at its own size when it fits (smaller when it does not),
// else as symbols filling the area, with every text of the picture written over its place as
// text. `cols` x `rows` are the cells it covers.
struct PictureOutput {
  std::string bytes;
  int cols = 0, rows = 0;
};
PictureOutput renderpicture(const Picture& picture, const PictureTerminal& terminal,
                            const PictureArea& area);

// The bytes that take an image of `mode` off the terminal again (kitty keeps its images above the
// text until told); empty for the other modes.
std::string clearpicture(PictureMode mode);

}  // namespace warpnav
