// An in-memory picture in the 16 colours of the text palette, and the texts written on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/textmap/scene.h"

namespace warpnav {

// A text drawn on the picture, kept so that a display too coarse for small drawn digits can
// write it as text cells instead.
struct PictureText {
  int x = 0, y = 0;  // the pixel the text is centred on
  std::string text;
  uint8_t colour = 15;     // the text's colour number
  uint8_t background = 0;  // the colour number under the text's centre
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colour numbers 0-15, row by row from the top
  std::vector<PictureText> texts;
  std::string file;       // where the picture is saved as PNG (batch mode, or on request)
  std::string shownfile;  // that name as messages show it (control bytes escaped); empty: `file`
  // The colour of the picture's one-pixel lines, or -1: where the picture is shown far smaller
  // than it is, such lines are widened so that they do not fade into the background.
  int thinlines = -1;
  // What the picture shows as a scene of labelled nodes, for a display that draws it in text
  // cells instead of the pixels; empty for a picture without one.
  TextScene scene;

  uint8_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

}  // namespace warpnav
