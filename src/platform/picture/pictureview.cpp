// Pictures on the terminal through chafa: detection of the terminal's image protocol and colours,
// the picture scaled to the room it has, and its texts written over the symbols as text cells.
#include "platform/picture/pictureview.h"

#include <chafa.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/console/palette.h"

namespace warpnav {
namespace {

constexpr int kDirectColours = 1 << 24;

// The cell size assumed when the terminal does not say: a common 10x20 pixel font.
constexpr int kCellWidth = 10, kCellHeight = 20;

// A terminal description from chafa's database for an environment, owned until it goes.
struct TermInfo {
  ChafaTermInfo* info = nullptr;
  explicit TermInfo(const std::vector<std::string>& env) {
    std::vector<gchar*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<gchar*>(e.c_str()));
    envp.push_back(nullptr);
    info = chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
  }
  ~TermInfo() {
    if (info) chafa_term_info_unref(info);
  }
  TermInfo(const TermInfo&) = delete;
  TermInfo& operator=(const TermInfo&) = delete;
  bool has(ChafaTermSeq seq) const { return info && chafa_term_info_have_seq(info, seq); }
};

// An environment for which chafa knows the sequences of `mode`, so that a mode the user forces
// can be drawn on a terminal that detection does not recognise.
std::vector<std::string> referenceenv(PictureMode mode) {
  switch (mode) {
    case PictureMode::kitty:
      return {"TERM=xterm-kitty"};
    case PictureMode::iterm:
      return {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"};
    case PictureMode::sixel:
      return {"TERM=mlterm"};
    default:
      return {"TERM=xterm-256color", "COLORTERM=truecolor"};
  }
}

ChafaPixelMode pixelmode(PictureMode mode) {
  switch (mode) {
    case PictureMode::sixel:
      return CHAFA_PIXEL_MODE_SIXELS;
    case PictureMode::kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case PictureMode::iterm:
      return CHAFA_PIXEL_MODE_ITERM2;
    default:
      return CHAFA_PIXEL_MODE_SYMBOLS;
  }
}

ChafaCanvasMode canvasmode(int colours) {
  if (colours >= kDirectColours) return CHAFA_CANVAS_MODE_TRUECOLOR;
  if (colours >= 256) return CHAFA_CANVAS_MODE_INDEXED_240;
  if (colours >= 16) return CHAFA_CANVAS_MODE_INDEXED_16;
  if (colours >= 8) return CHAFA_CANVAS_MODE_INDEXED_8;
  return CHAFA_CANVAS_MODE_FGBG;
}

// The select-graphic-rendition sequence for a foreground and background colour number.
std::string colours(int fg, int bg, int depth) {
  char buf[64];
  const Rgb f = kPalette[static_cast<size_t>(fg & 15)], b = kPalette[static_cast<size_t>(bg & 15)];
  if (depth >= kDirectColours) {
    std::snprintf(buf, sizeof buf, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%dm", f.r, f.g, f.b, b.r, b.g,
                  b.b);
  } else if (depth >= 256) {
    std::snprintf(buf, sizeof buf, "\x1b[0;38;5;%d;48;5;%dm", xtermcolour(f), xtermcolour(b));
  } else if (depth >= 16) {
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + ansicolour(fg),
                  (bg & 8 ? 100 : 40) + ansicolour(bg));
  } else if (depth >= 8) {
    std::snprintf(buf, sizeof buf, "\x1b[0;%s%d;%dm", fg & 8 ? "1;" : "", 30 + ansicolour(fg),
                  40 + ansicolour(bg));
  } else {
    // Two colours: light on dark as the terminal draws it, reversed on a light background.
    std::snprintf(buf, sizeof buf, "\x1b[0%sm", (b.r + b.g + b.b) > 3 * 0x80 ? ";7" : "");
  }
  return buf;
}

int brightness(int colour) {
  const Rgb c = kPalette[static_cast<size_t>(colour & 15)];
  return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// The text's own colour over the symbol's, or black or white where the two are too alike to
// read (white digits on a light grey port symbol).
int readablecolour(int fg, int bg) {
  if (std::abs(brightness(fg) - brightness(bg)) >= 100) return fg;
  return brightness(bg) >= 128 ? 0 : 15;
}

void moveto(std::string& out, int row, int col) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
  out += buf;
}

// The cells a picture takes in `area`: as large as the area allows for symbols, and for an image
// protocol no larger than the picture's own pixels.
void fitcells(const Picture& picture, const PictureArea& area, bool pixels, int cellw, int cellh,
              int& cols, int& rows) {
  cols = std::max(area.cols, 1);
  rows = std::max(area.rows, 1);
  if (pixels) {
    cols = std::min(cols, (picture.width + cellw - 1) / cellw);
    rows = std::min(rows, (picture.height + cellh - 1) / cellh);
  }
  chafa_calc_canvas_geometry(picture.width, picture.height, &cols, &rows,
                             static_cast<gfloat>(cellw) / static_cast<gfloat>(cellh), TRUE, FALSE);
  cols = std::clamp(cols, 1, std::max(area.cols, 1));
  rows = std::clamp(rows, 1, std::max(area.rows, 1));
}

// The picture's pixels with its thin lines grown by `rx` pixels across and `ry` down, over the
// black background only: at a symbol to a cell of ten pixels, a one-pixel line covers too little
// of any cell to give it its colour.
std::vector<uint8_t> widenlines(const Picture& picture, int rx, int ry) {
  std::vector<uint8_t> out = picture.pixels;
  if (picture.thinlines < 0 || (rx <= 0 && ry <= 0)) return out;
  const int w = picture.width, h = picture.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (picture.pixels[static_cast<size_t>(y) * w + x] != picture.thinlines) continue;
      for (int yy = std::max(y - ry, 0); yy <= std::min(y + ry, h - 1); ++yy)
        for (int xx = std::max(x - rx, 0); xx <= std::min(x + rx, w - 1); ++xx) {
          uint8_t& p = out[static_cast<size_t>(yy) * w + xx];
          if (p == 0) p = static_cast<uint8_t>(picture.thinlines);
        }
    }
  return out;
}

}  // namespace

bool parsepicturemode(std::string_view value, PictureMode& mode) {
  static constexpr std::pair<std::string_view, PictureMode> kNames[] = {
      {"auto", PictureMode::automatic},  {"text", PictureMode::text},
      {"symbols", PictureMode::symbols}, {"sixel", PictureMode::sixel},
      {"kitty", PictureMode::kitty},     {"iterm", PictureMode::iterm},
  };
  for (const auto& [name, m] : kNames)
    if (value == name) {
      mode = m;
      return true;
    }
  return false;
}

const char* picturemodename(PictureMode mode) {
  switch (mode) {
    case PictureMode::automatic:
      return "auto";
    case PictureMode::text:
      return "text";
    case PictureMode::symbols:
      return "symbols";
    case PictureMode::sixel:
      return "sixel";
    case PictureMode::kitty:
      return "kitty";
    case PictureMode::iterm:
      return "iterm";
  }
  return "auto";
}

PictureTerminal detectpictureterminal(const std::vector<std::string>& env, PictureMode wanted,
                                      bool utf8) {
  TermInfo term(env);
  PictureTerminal t;
  t.utf8 = utf8;
  if (term.has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    t.colours = kDirectColours;
  else if (term.has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    t.colours = 256;
  else if (term.has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    t.colours = 16;
  else if (term.has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_8))
    t.colours = 8;
  else
    t.colours = 2;
  if (wanted != PictureMode::automatic) {
    t.mode = wanted;
  } else if (term.has(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    t.mode = PictureMode::kitty;  // exact pixels, and drawn over the text cells
  } else if (term.has(CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    t.mode = PictureMode::iterm;
  } else if (term.has(CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    t.mode = PictureMode::sixel;
  } else {
    t.mode = PictureMode::text;
  }
  return t;
}

PictureOutput renderpicture(const Picture& picture, const PictureTerminal& terminal,
                            const PictureArea& area) {
  PictureOutput out;
  if (picture.width <= 0 || picture.height <= 0) return out;
  // Text mode draws a picture without a scene as symbols.
  const bool pixels = terminal.mode != PictureMode::symbols && terminal.mode != PictureMode::text;
  const int cellw = area.cellwidth > 0 ? area.cellwidth : kCellWidth;
  const int cellh = area.cellheight > 0 ? area.cellheight : kCellHeight;
  fitcells(picture, area, pixels, cellw, cellh, out.cols, out.rows);

  const std::vector<uint8_t> shown =
      pixels ? picture.pixels
             : widenlines(picture, picture.width / out.cols / 8, picture.height / out.rows / 8);
  std::vector<uint8_t> rgb(static_cast<size_t>(picture.width) * picture.height * 3);
  for (size_t i = 0; i < shown.size() && 3 * i + 2 < rgb.size(); ++i) {
    const Rgb c = kPalette[shown[i] & 15];
    rgb[3 * i] = c.r, rgb[3 * i + 1] = c.g, rgb[3 * i + 2] = c.b;
  }

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, out.cols, out.rows);
  chafa_canvas_config_set_cell_geometry(config, cellw, cellh);
  chafa_canvas_config_set_pixel_mode(config, pixelmode(terminal.mode));
  chafa_canvas_config_set_canvas_mode(
      config, pixels ? CHAFA_CANVAS_MODE_TRUECOLOR : canvasmode(terminal.colours));
  // The picture's colours are exact: no preprocessing, and each symbol takes the colours most of
  // its pixels have, so that thin lines keep their colour instead of fading into the background.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  if (terminal.utf8) {
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                              CHAFA_SYMBOL_TAG_SPACE));
    chafa_symbol_map_remove_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_WIDE | CHAFA_SYMBOL_TAG_BAD));
  } else {
    chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_ASCII);
  }
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), picture.width, picture.height,
                               picture.width * 3);

  // The detected terminal's sequences, with those of a terminal known to have the chosen mode
  // where detection found none (a mode the user forced).
  TermInfo term(referenceenv(terminal.mode));
  GString* drawn = chafa_canvas_print(canvas, term.info);
  const std::string_view text(drawn->str, drawn->len);

  // Centred across the area, from its top row.
  const int left = area.left + std::max(area.cols - out.cols, 0) / 2;
  if (pixels) {
    moveto(out.bytes, area.top, left);
    out.bytes += text;
  } else {
    // Row by row at explicit positions: the terminal's line feeds need not return the carriage.
    size_t start = 0;
    for (int row = 0; row < out.rows && start <= text.size(); ++row) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      moveto(out.bytes, area.top + row, left);
      out.bytes += text.substr(start, end - start);
      out.bytes += "\x1b[0m";
      start = end + 1;
    }
    // Drawn digits are blobs at a cell a symbol: each text goes over its place as text cells.
    for (const PictureText& t : picture.texts) {
      const int len = static_cast<int>(t.text.size());
      if (len == 0 || len > out.cols) continue;
      const int row = std::clamp(t.y * out.rows / picture.height, 0, out.rows - 1);
      const int col = std::clamp(t.x * out.cols / picture.width - len / 2, 0, out.cols - len);
      moveto(out.bytes, area.top + row, left + col);
      out.bytes += colours(readablecolour(t.colour, t.background), t.background, terminal.colours);
      out.bytes += t.text;
      out.bytes += "\x1b[0m";
    }
  }
  g_string_free(drawn, TRUE);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);
  return out;
}

std::string clearpicture(PictureMode mode) {
  // Deletes every image kitty shows; the other protocols draw into the cells themselves.
  return mode == PictureMode::kitty ? "\x1b_Ga=d\x1b\\" : "";
}

}  // namespace warpnav
