// Terminal translations without ncurses: keys in, colour pairs and plain-terminal glyphs out, and
// the screen's place on the terminal.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace warpnav {

// The code page 437 byte of a Unicode character: ASCII as is, 0x80-0xFF by the code page; -1
// when the code page has no such character.
int unitocp437(char32_t cp);

// What a key from the terminal means to the console: a key for it, nothing, Ctrl-C (the program
// ends) or Ctrl-Z (the program stops until the shell continues it).
enum class KeyMeaning { key, ignored, interrupt, suspend };
struct TerminalKey {
  KeyMeaning meaning = KeyMeaning::ignored;
  KeyEvent key;
};

// A character key as the terminal delivers it (raw mode, so Ctrl-C is 3 and Ctrl-Z 26).
TerminalKey translatechar(char32_t ch);

// The keypad's application-mode sequences (ESC O and a letter): Enter, the digits and the
// operators. Many terminal descriptions lack them, or give some the meaning of the keypad's
// corners, so the terminal screen binds each to a code of its own whatever the description says.
struct KeypadKey {
  const char* sequence;
  int code;  // the character code the key types (13 for Enter)
};
inline constexpr KeypadKey kKeypadKeys[] = {
    {"\x1bOM", 13},  {"\x1bOp", '0'}, {"\x1bOq", '1'}, {"\x1bOr", '2'}, {"\x1bOs", '3'},
    {"\x1bOt", '4'}, {"\x1bOu", '5'}, {"\x1bOv", '6'}, {"\x1bOw", '7'}, {"\x1bOx", '8'},
    {"\x1bOy", '9'}, {"\x1bOk", '+'}, {"\x1bOm", '-'}, {"\x1bOj", '*'}, {"\x1bOo", '/'},
    {"\x1bOn", '.'}, {"\x1bOl", ','}, {"\x1bOX", '='},
};
inline constexpr int kKeypadCount = static_cast<int>(std::size(kKeypadKeys));

// True when `bytes`, read from the terminal from the start of a key, hold that whole key: one
// character (a whole UTF-8 sequence), or an escape sequence up to its final byte. A lone ESC is
// not yet whole: whether more follows only time can tell.
bool keycomplete(std::string_view bytes);

// The curses codes of the keys without a character, handed in by the curses side.
struct FunctionKeyCodes {
  int enter = -1, backspace = -1;
  int up = -1, down = -1, left = -1, right = -1;
  int home = -1, end = -1, find = -1, select = -1;
  int pageup = -1, pagedown = -1, insert = -1, del = -1;
  int keypadhome = -1, keypadpgup = -1, keypadend = -1, keypadpgdn = -1;  // keypad corners
  int f0 = -1;                                                            // F(n) is f0 + n
  int keypad[kKeypadCount] = {};  // the codes bound to kKeypadKeys, in order; 0 for none
};
TerminalKey translatefunction(int code, const FunctionKeyCodes& codes);

// What the terminal can show in colour.
struct Palette {
  bool color = false;
  int colors = 0;  // COLORS
  int pairs = 0;   // COLOR_PAIRS
};
// One colour pair to set up: its number and curses colours (0-7 the base ones, 8-15 bright).
struct PairSetup {
  int pair = 0;
  int fg = 0, bg = 0;
};
// How a cell attribute is drawn on the terminal.
struct CellLook {
  int pair = 0;  // 0: the terminal's own colours
  bool bold = false, blink = false, reverse = false;
  bool blank = false;  // foreground and background are one colour: draw a space
};

// True when the bright colours are real colours 8-15 rather than bold.
bool brightcolours(const Palette& palette);
// The curses colour of colour number `pc`: on a terminal of 256 colours the one nearest to the
// picture palette's RGB (so brown is brown, whatever the terminal's theme), else the terminal's
// own colour of that name, 8-15 the bright ones.
int cursescolour(int pc, const Palette& palette);
// The pairs celllook() uses, all below palette.pairs and none of them pair 0.
std::vector<PairSetup> colourpairs(const Palette& palette);
CellLook celllook(uint8_t attr, const Palette& palette);

// The line-drawing and symbol characters of a terminal without Unicode.
enum class LineArt {
  none,
  ulcorner,
  urcorner,
  llcorner,
  lrcorner,
  hline,
  vline,
  ltee,
  rtee,
  ttee,
  btee,
  plus,
  block,
  ckboard,
  bullet,
  degree,
  plminus,
  lequal,
  gequal,
  pi,
  sterling,
  uarrow,
  darrow,
  larrow,
  rarrow,
  diamond,
};
// A code page 437 byte for a terminal without Unicode: line art, or else a printable ASCII char
// (which also stands in for line art the terminal lacks).
struct PlainGlyph {
  LineArt art = LineArt::none;
  char ascii = '?';
};
PlainGlyph plainglyph(uint8_t ch);

// Where the screen of `height` rows (25, or more on a taller terminal) stands on a terminal of
// `rows` x `cols`: centred on a bigger one; on one of exactly 24 rows without banner row 3; from
// the top, its last rows cut, on one grown shorter than the screen since the menu was drawn;
// nowhere (the notice instead) when smaller than 80x24. The one place that knows the screen's
// origin: everything drawn in place of the text asks it.
struct ScreenPlace {
  bool fits = false;       // false: too small, the notice shows instead
  int rows = 0, cols = 0;  // the terminal's size
  int top = 0, left = 0;   // terminal row and column (from 0) of the screen's cell (1, 1)
  int hidden = 0;          // the screen row (1-25) not shown, 0 when every row shows
  int shownrows = 0;       // terminal rows the screen takes (its height, 24 with a row hidden)
};
ScreenPlace placescreen(int rows, int cols, int height = kScreenHeight);
// The terminal row (from 0) of screen row `y` (1-25); -1 for the hidden row.
int terminalrow(const ScreenPlace& place, int y);
// The screen row (1-25) shown in terminal row `row` (from 0); 0 for a row outside the screen.
int screenrowat(const ScreenPlace& place, int row);
// The first terminal row of `lines` message lines: right under the screen when they fit there,
// else as far down as the terminal goes, over the screen's last rows.
int reportrow(const ScreenPlace& place, int lines);

// Messages as lines of at most `width` code points: one line or more for each line of the text,
// wrapped at blanks (a longer word is cut); control characters left out, empty lines dropped.
std::vector<std::u32string> wrapreport(std::string_view text, int width);

}  // namespace warpnav
