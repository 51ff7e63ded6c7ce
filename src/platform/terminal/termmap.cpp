// Key, colour and glyph translations for the terminal screen, and where on the terminal the screen
// stands: free of ncurses so tests reach them.
#include "platform/terminal/termmap.h"

#include <array>

#include "platform/console/cp437.h"
#include "platform/console/palette.h"

namespace warpnav {
namespace {

// Pairs count from 1 (pair 0 is the terminal's own colours): foreground major, background minor.
int pairnumber(int fg, int bg) {
  // The background varies fastest, so foregrounds 0 to 15 with backgrounds 0 to 7 give distinct
  // numbers from 1 to 128: 7 on 0 is 1 + 56 + 0 = 57, and 15 on 7 is 128.
  return 1 + fg * 8 + bg;
}

TerminalKey givekey(int code, int scancode = 0) {
  return TerminalKey{KeyMeaning::key, KeyEvent{code, scancode}};
}

}  // namespace

// ASCII, control codes included, passes straight through. The upper half is searched byte by byte
// through cp437touni, so the lowest matching byte wins, and -1 means the code page lacks the
// character.
int unitocp437(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int b = 0x80; b <= 0xFF; ++b)
    if (cp437touni(static_cast<uint8_t>(b)) == cp) return b;
  return -1;
}

// Control characters with a meaning of their own are picked out before the table lookup, which
// would otherwise pass them on as plain codes. Characters without a code page 437 byte give a
// default TerminalKey.
TerminalKey translatechar(char32_t ch) {
  switch (ch) {
    case 3:
      return TerminalKey{KeyMeaning::interrupt, {}};
    case 26:
      return TerminalKey{KeyMeaning::suspend, {}};
    case 13:
    case 10:
      return givekey(13);
    case 127:
    case 8:
      return givekey(8);
    case 0:
      return {};  // Ctrl-Space: a 0 code would read as a key without a character
    default:
      break;
  }
  int b = unitocp437(ch);
  if (b < 0) return {};
  return givekey(b);
}

TerminalKey translatefunction(int code, const FunctionKeyCodes& k) {
  // Rejecting negative codes first means a negative entry in k can't match anything below.
  if (code < 0) return {};
  if (code == k.enter) return givekey(13);
  if (code == k.backspace) return givekey(8);
  for (int i = 0; i < kKeypadCount; ++i)
    if (k.keypad[i] > 0 && code == k.keypad[i]) return givekey(kKeypadKeys[i].code);
  // F1 to F10 follow f0 directly: f0 + 1 gives kF1 and f0 + 10 gives kF1 + 9. Higher function keys
  // fall through to the table.
  if (k.f0 >= 0 && code > k.f0 && code <= k.f0 + 10) return givekey(0, scan::kF1 + code - k.f0 - 1);
  const std::array<std::array<int, 2>, 16> scans = {{
      {k.up, scan::kUp},
      {k.down, scan::kDown},
      {k.left, scan::kLeft},
      {k.right, scan::kRight},
      {k.home, scan::kHome},
      {k.find, scan::kHome},
      {k.end, scan::kEnd},
      {k.select, scan::kEnd},
      {k.pageup, scan::kPgUp},
      {k.pagedown, scan::kPgDn},
      {k.insert, scan::kInsert},
      {k.del, scan::kDelete},
      {k.keypadhome, scan::kHome},
      {k.keypadpgup, scan::kPgUp},
      {k.keypadend, scan::kEnd},
      {k.keypadpgdn, scan::kPgDn},
  }};
  for (const auto& [curses, pc] : scans)
    if (code == curses) return givekey(0, pc);
  return {};
}

// Tells whether the bytes gathered so far make up a whole key. A lone ESC counts as incomplete,
// because the bytes alone can't tell the Esc key from the start of a sequence.
bool keycomplete(std::string_view b) {
  if (b.empty()) return false;
  const auto first = static_cast<unsigned char>(b[0]);
  if (first != 0x1B) {
    // A UTF-8 lead byte announces its continuation bytes; anything else is one byte.
    const size_t want = first >= 0xF0 && first <= 0xF4   ? 4
                        : first >= 0xE0 && first <= 0xEF ? 3
                        : first >= 0xC2 && first <= 0xDF ? 2
                                                         : 1;
    if (b.size() >= want) return true;
    // A wrong continuation byte ends the wait: E2 82 still needs a third byte, but E2 41 is
    // reported complete at once.
    for (size_t i = 1; i < b.size(); ++i)
      if ((static_cast<unsigned char>(b[i]) & 0xC0) != 0x80) return true;  // cut short: done
    return false;
  }
  if (b.size() < 2) return false;
  const char kind = b[1];
  if (kind == 'O') return b.size() >= 3;  // SS3: one byte follows
  if (kind != '[') return true;           // ESC and one character: Alt with that key
  // CSI: parameter and intermediate bytes up to a final byte from '@' to '~'.
  for (size_t i = 2; i < b.size(); ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    // In ESC [ 1 ; 5 A the digits and the semicolon lie below 0x40, so the scan goes on until A
    // closes the sequence.
    if (c >= 0x40 && c <= 0x7E) return true;
    if (c < 0x20 || c > 0x3F) return true;  // not part of a sequence: stop before more is taken
  }
  return false;
}

bool brightcolours(const Palette& p) {
  // The highest pair number is 128 and pair 0 is taken, so the terminal must offer at least 129
  // pairs.
  return p.color && p.colors >= 16 && p.pairs > pairnumber(15, 7);
}

int cursescolour(int pc, const Palette& p) {
  if (p.colors >= 256 && brightcolours(p))
    return xtermcolour(kPalette[static_cast<size_t>(pc & 15)]);
  // Bit 3 is the PC's intensity bit. It is only set here when bright colours are available,
  // because colourpairs otherwise stops at foreground 7.
  return ansicolour(pc) + (pc & 8);
}

// Lists the pairs to be defined, numbered by pairnumber just as celllook looks them up; both need
// the same Palette for the numbers to agree.
std::vector<PairSetup> colourpairs(const Palette& p) {
  std::vector<PairSetup> out;
  if (!p.color) return out;
  const bool bright = brightcolours(p);
  const int fgcount = bright ? 16 : 8;
  for (int fg = 0; fg < fgcount; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      int n = pairnumber(fg, bg);
      // With 64 pairs the valid numbers end at 63, so 7 on 7, number 64, is left out.
      if (n >= p.pairs) continue;
      out.push_back(PairSetup{n, cursescolour(fg, p), cursescolour(bg, p)});
    }
  return out;
}

// Splits a PC attribute into blink (bit 7), background (bits 4 to 6) and foreground (bits 0 to 3).
// For 0x1E, yellow on blue, bright terminals get pair 1 + 14 * 8 + 1 = 114; others get 6 on 1,
// pair 50, with bold.
CellLook celllook(uint8_t attr, const Palette& p) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  look.blank = fg == bg;
  // Without colour, bold stands for a bright foreground and reverse for any background but black.
  if (!p.color) {
    look.bold = (fg & 8) != 0;
    look.reverse = bg != 0;
    return look;
  }
  const bool bright = brightcolours(p);
  // A blank cell shows only its background, so any pair on that background will do.
  const int drawfg = look.blank ? (bg == 0 ? 7 : 0) : (bright ? fg : fg & 7);
  look.bold = !bright && (fg & 8) != 0;
  int n = pairnumber(drawfg, bg);
  if (n >= p.pairs) n = pairnumber(bg == 0 ? 7 : 0, bg);  // too few pairs: keep the background
  // Not even the fallback pair exists, so the terminal's own colours are used, with reverse
  // marking a background other than black.
  if (n >= p.pairs) {
    look.reverse = bg != 0;
    n = 0;
  }
  look.pair = n;
  return look;
}

ScreenPlace placescreen(int rows, int cols, int height) {
  ScreenPlace p;
  p.rows = rows;
  p.cols = cols;
  // One row short of the full screen is still accepted, since a row can be hidden; anything
  // smaller returns with fits unset.
  if (cols < kScreenWidth || rows < kScreenHeight - 1) return p;
  p.fits = true;
  p.left = (cols - kScreenWidth) / 2;
  if (rows == kScreenHeight - 1) {
    // Row 3, the second credit line, is the row whose loss costs least.
    p.hidden = 3;
    p.shownrows = kScreenHeight - 1;
  } else if (rows >= height) {
    // Spare rows are split above and below, an odd one going below.
    p.top = (rows - height) / 2;
    p.shownrows = height;
  } else {
    // The full screen fits but the requested height doesn't, so it starts at the top and fills the
    // terminal.
    p.shownrows = rows;
  }
  return p;
}

// Turns a screen row counted from 1 into a terminal row counted from 0, or -1 for the hidden row.
// With row 3 hidden and top 0, row 2 lands on 1 and row 4 on 2.
int terminalrow(const ScreenPlace& p, int y) {
  if (y == p.hidden) return -1;
  return p.top + y - 1 - (p.hidden != 0 && y > p.hidden ? 1 : 0);
}

// The inverse of terminalrow, with 0 for terminal rows outside the screen. With row 3 hidden and
// top 0, terminal row 2 is screen row 4.
int screenrowat(const ScreenPlace& p, int row) {
  const int k = row - p.top;  // the screen's k-th shown row, from 0
  if (!p.fits || k < 0 || k >= p.shownrows) return 0;
  const int y = k + 1;
  return p.hidden != 0 && y >= p.hidden ? y + 1 : y;
}

// Puts a report right under the screen if it fits there, otherwise against the terminal's bottom
// edge, over the screen's last rows. With 30 rows and the screen ending at 25, 3 lines start at 25
// and 8 lines at 22.
int reportrow(const ScreenPlace& p, int lines) {
  const int below = p.top + p.shownrows;
  if (below + lines <= p.rows) return below;
  return lines >= p.rows ? 0 : p.rows - lines;
}

// Wraps by code points, not display columns. Blank lines are dropped, and a width below 1 yields
// nothing.
std::vector<std::u32string> wrapreport(std::string_view text, int width) {
  std::vector<std::u32string> out;
  if (width < 1) return out;
  const size_t w = static_cast<size_t>(width);
  auto finish = [&](std::u32string line) {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    while (line.size() > w) {
      // Searching from index w lets a word fill the width exactly: at width 5, "hello world" has
      // its blank at 5 and splits into "hello" and "world".
      size_t cut = line.rfind(U' ', w);  // a blank at or before the last column that fits
      // A word longer than the width is cut hard; a cut at 0 would give an empty line.
      if (cut == std::u32string::npos || cut == 0) cut = w;
      std::u32string head = line.substr(0, cut);
      while (!head.empty() && head.back() == U' ') head.pop_back();
      out.push_back(std::move(head));
      line.erase(0, cut);
      while (!line.empty() && line.front() == U' ') line.erase(0, 1);
    }
    if (!line.empty()) out.push_back(std::move(line));
  };
  std::u32string line;
  // The loop has no step of its own and relies on decodeutf8 to advance i.
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = decodeutf8(text, i);
    if (cp == U'\n') {
      finish(std::move(line));
      line.clear();
    } else if (cp == U'\t') {
      line += U' ';
    } else if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
      // Other control characters, ESC and carriage return among them, are dropped, so text with CR
      // LF endings breaks just once per line.
      line += cp;
    }
  }
  // The last line may lack a newline.
  finish(std::move(line));
  return out;
}

// Pairs a line-drawing symbol with an ASCII substitute; LineArt::none leaves only the ASCII
// character.
PlainGlyph plainglyph(uint8_t ch) {
  auto art = [](LineArt a, char ascii = '+') { return PlainGlyph{a, ascii}; };
  switch (ch) {
    // Single and double lines alike become the terminal's single lines.
    case 0xB3:
    case 0xBA:
      return art(LineArt::vline, '|');
    case 0xC4:
    case 0xCD:
      return art(LineArt::hline, '-');
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return art(LineArt::ulcorner);
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return art(LineArt::urcorner);
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return art(LineArt::llcorner);
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return art(LineArt::lrcorner);
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return art(LineArt::ltee);
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return art(LineArt::rtee);
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return art(LineArt::ttee);
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return art(LineArt::btee);
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return art(LineArt::plus);
    case 0xDB:
    // Half blocks are drawn as full ones.
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return PlainGlyph{LineArt::block, '#'};
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return PlainGlyph{LineArt::ckboard, '#'};
    case 0xFE:
    case 0x07:
      return PlainGlyph{LineArt::bullet, 'o'};
    case 0x04:
      return PlainGlyph{LineArt::diamond, '+'};
    case 0xF8:
      return PlainGlyph{LineArt::degree, '\''};
    case 0xF1:
      return PlainGlyph{LineArt::plminus, '#'};
    case 0xF3:
      return PlainGlyph{LineArt::lequal, '<'};
    case 0xF2:
      return PlainGlyph{LineArt::gequal, '>'};
    case 0xE3:
      return PlainGlyph{LineArt::pi, '*'};
    case 0x9C:
      return PlainGlyph{LineArt::sterling, 'f'};
    case 0x18:
    case 0x1E:
      return PlainGlyph{LineArt::uarrow, '^'};
    case 0x19:
    case 0x1F:
      return PlainGlyph{LineArt::darrow, 'v'};
    case 0x1B:
    case 0x11:
      return PlainGlyph{LineArt::larrow, '<'};
    case 0x1A:
    case 0x10:
      return PlainGlyph{LineArt::rarrow, '>'};
    case 0xFA:
    case 0xF9:
      return PlainGlyph{LineArt::none, '.'};
    case 0xAE:
      return PlainGlyph{LineArt::none, '<'};
    case 0xAF:
      return PlainGlyph{LineArt::none, '>'};
    case 0xFF:
      return PlainGlyph{LineArt::none, ' '};
    case 0x0F:
      return PlainGlyph{LineArt::none, '*'};
    default:
      break;
  }
  // What the switch left over: control bytes become blanks, printable ASCII stays itself, and
  // other high bytes, such as 0x80, become a question mark.
  if (ch < 0x20 || ch == 0x7F) return PlainGlyph{LineArt::none, ' '};
  if (ch < 0x80) return PlainGlyph{LineArt::none, static_cast<char>(ch)};
  return PlainGlyph{LineArt::none, '?'};
}

}  // namespace warpnav
