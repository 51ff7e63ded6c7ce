// The terminal's translations: keys to console keys, attributes to colour pairs, plain glyphs.
#include "platform/terminal/termmap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "platform/console/cp437.h"

namespace warpnav {
namespace {

struct CharCase {
  const char* name;
  char32_t ch;
  KeyMeaning meaning;
  int code;
};
void PrintTo(const CharCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalCharKeyTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(TerminalCharKeyTest, Translates) {
  const CharCase& c = GetParam();
  TerminalKey k = translatechar(c.ch);
  EXPECT_EQ(k.meaning, c.meaning);
  if (c.meaning == KeyMeaning::key) {
    EXPECT_EQ(k.key.code, c.code);
    EXPECT_EQ(k.key.scan, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalCharKeyTest,
    ::testing::Values(
        CharCase{"CarriageReturn", 13, KeyMeaning::key, 13},
        CharCase{"LineFeed", 10, KeyMeaning::key, 13}, CharCase{"Delete", 127, KeyMeaning::key, 8},
        CharCase{"CtrlH", 8, KeyMeaning::key, 8}, CharCase{"CtrlC", 3, KeyMeaning::interrupt, 0},
        // Raw mode reads the suspend key as a character: it stops the program, never types a glyph.
        CharCase{"CtrlZ", 26, KeyMeaning::suspend, 0}, CharCase{"Escape", 27, KeyMeaning::key, 27},
        CharCase{"Tab", 9, KeyMeaning::key, 9}, CharCase{"CtrlA", 1, KeyMeaning::key, 1},
        CharCase{"Letter", 'q', KeyMeaning::key, 'q'}, CharCase{"Tilde", '~', KeyMeaning::key, '~'},
        // A 0 code would make the console read the next key as a scan code.
        CharCase{"CtrlSpace", 0, KeyMeaning::ignored, 0},
        CharCase{"EAcute", U'\u00E9', KeyMeaning::key, 0x82},
        CharCase{"SharpS", U'\u00DF', KeyMeaning::key, 0xE1},
        CharCase{"MiddleDot", U'\u00B7', KeyMeaning::key, 0xFA},
        CharCase{"NoBreakSpace", U'\u00A0', KeyMeaning::key, 0xFF},
        CharCase{"DoubleCorner", U'\u2554', KeyMeaning::key, 0xC9},
        CharCase{"Euro", U'\u20AC', KeyMeaning::ignored, 0},
        // The glyphs of bytes below 0x20 are pictures, not characters to type.
        CharCase{"SmileyGlyph", U'\u263A', KeyMeaning::ignored, 0},
        CharCase{"Latin1NotInCodePage", U'\u00C0', KeyMeaning::ignored, 0},
        CharCase{"C1Control", U'\u0085', KeyMeaning::ignored, 0},
        CharCase{"Emoji", U'\U0001F600', KeyMeaning::ignored, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalCodePageTest, EveryHighByteComesBackFromItsCharacter) {
  for (int b = 0x80; b <= 0xFF; ++b)
    EXPECT_EQ(unitocp437(cp437touni(static_cast<uint8_t>(b))), b) << "byte " << b;
  for (int b = 0; b < 0x80; ++b) EXPECT_EQ(unitocp437(static_cast<char32_t>(b)), b);
}

// Made-up curses codes, unlike each other and unlike any character.
FunctionKeyCodes fakecodes() {
  FunctionKeyCodes k;
  k.enter = 0x157;
  k.backspace = 0x107;
  k.up = 0x103;
  k.down = 0x102;
  k.left = 0x104;
  k.right = 0x105;
  k.home = 0x106;
  k.end = 0x168;
  k.find = 0x16A;
  k.select = 0x181;
  k.pageup = 0x153;
  k.pagedown = 0x152;
  k.insert = 0x14B;
  k.del = 0x14A;
  k.f0 = 0x108;
  k.keypadhome = 0x15C;
  k.keypadpgup = 0x15D;
  k.keypadend = 0x160;
  k.keypadpgdn = 0x161;
  return k;
}

TEST(TerminalFunctionKeyTest, KeysWithoutCharactersGiveScanCodes) {
  const FunctionKeyCodes k = fakecodes();
  const std::vector<std::pair<int, int>> cases = {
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
      {k.f0 + 1, 59},
      {k.f0 + 5, 63},
      {k.f0 + 10, 68},
  };
  for (const auto& [code, pc] : cases) {
    TerminalKey t = translatefunction(code, k);
    EXPECT_EQ(t.meaning, KeyMeaning::key) << "code " << code;
    EXPECT_EQ(t.key.code, 0) << "code " << code;
    EXPECT_EQ(t.key.scan, pc) << "code " << code;
  }
}

TEST(TerminalFunctionKeyTest, EnterAndBackspaceKeysGiveTheirCharacters) {
  const FunctionKeyCodes k = fakecodes();
  EXPECT_EQ(translatefunction(k.enter, k).key.code, 13);
  EXPECT_EQ(translatefunction(k.backspace, k).key.code, 8);
  EXPECT_EQ(translatefunction(k.enter, k).meaning, KeyMeaning::key);
}

TEST(TerminalFunctionKeyTest, KeypadCodesTypeTheirCharacters) {
  FunctionKeyCodes k = fakecodes();
  for (int i = 0; i < kKeypadCount; ++i) k.keypad[i] = 0x300 + i;
  const std::string typed = "\r0123456789+-*/.,=";
  ASSERT_EQ(typed.size(), static_cast<size_t>(kKeypadCount));
  for (int i = 0; i < kKeypadCount; ++i) {
    TerminalKey t = translatefunction(0x300 + i, k);
    EXPECT_EQ(t.meaning, KeyMeaning::key) << kKeypadKeys[i].sequence + 1;
    EXPECT_EQ(t.key, (KeyEvent{typed[static_cast<size_t>(i)], 0})) << kKeypadKeys[i].sequence + 1;
  }
  // A key left unbound (0) matches nothing, not even a code of 0.
  FunctionKeyCodes none = fakecodes();
  EXPECT_EQ(translatefunction(0, none).meaning, KeyMeaning::ignored);
}

// The application-mode sequences as the VT100 keypad sends them, xterm, tmux and screen alike.
TEST(TerminalFunctionKeyTest, KeypadSequencesAreTheApplicationModeOnes) {
  std::map<std::string, int> want = {
      {"\x1bOM", 13},  {"\x1bOp", '0'}, {"\x1bOq", '1'}, {"\x1bOr", '2'},
      {"\x1bOs", '3'}, {"\x1bOt", '4'}, {"\x1bOu", '5'}, {"\x1bOv", '6'},
      {"\x1bOw", '7'}, {"\x1bOx", '8'}, {"\x1bOy", '9'}, {"\x1bOk", '+'},
      {"\x1bOm", '-'}, {"\x1bOj", '*'}, {"\x1bOo", '/'}, {"\x1bOn", '.'},
  };
  std::map<std::string, int> have;
  for (const KeypadKey& k : kKeypadKeys) {
    EXPECT_TRUE(keycomplete(k.sequence)) << k.sequence + 1;
    EXPECT_TRUE(have.emplace(k.sequence, k.code).second) << k.sequence + 1 << " twice";
  }
  for (const auto& [sequence, code] : want) EXPECT_EQ(have[sequence], code) << sequence.substr(1);
}

TEST(TerminalKeyBytesTest, AKeyEndsWithItsSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
  };
  const Case cases[] = {
      {"Letter", "x", true},
      {"Empty", "", false},
      {"LoneEscape", "\x1b", false},  // time tells whether it is Esc or a sequence's start
      {"EscapeThenLetter", "\x1bx", true},
      {"CsiStart", "\x1b[", false},
      {"CsiParameters", "\x1b[1;5", false},
      {"Up", "\x1b[A", true},
      {"ControlUp", "\x1b[1;5A", true},
      {"Delete", "\x1b[3~", true},
      {"PasteStart", "\x1b[200~", true},
      {"Ss3Start", "\x1bO", false},
      {"KeypadEnter", "\x1bOM", true},
      {"F1", "\x1bOP", true},
      {"CsiBrokenByControl", "\x1b[1\x03", true},
      {"TwoByteStart", "\xc3", false},
      {"TwoByte", "\xc3\xa9", true},
      {"ThreeByteStart", "\xe2\x95", false},
      {"ThreeByte", "\xe2\x95\x94", true},
      {"FourByte", "\xf0\x9f\x98\x80", true},
      {"CutSequence", "\xc3x", true},
      {"StrayContinuation", "\x80", true},
  };
  for (const Case& c : cases) EXPECT_EQ(keycomplete(c.bytes), c.complete) << c.name;
}

TEST(TerminalFunctionKeyTest, OtherKeysAreIgnored) {
  const FunctionKeyCodes k = fakecodes();
  for (int code : {k.f0, k.f0 + 11, k.f0 + 12, 0x199, 0x200, -1})
    EXPECT_EQ(translatefunction(code, k).meaning, KeyMeaning::ignored) << "code " << code;
  // Codes the terminal does not have (left at -1) match nothing.
  EXPECT_EQ(translatefunction(-1, FunctionKeyCodes{}).meaning, KeyMeaning::ignored);
  EXPECT_EQ(translatefunction(5, FunctionKeyCodes{}).meaning, KeyMeaning::ignored);
}

// PC colour numbers as curses numbers: blue and red, cyan and brown trade places. With 256
// colours, the xterm colours nearest to the VGA palette (AA5500 brown is 130, AF5F00).
int wantcolour(int pc, const Palette& palette = {}) {
  constexpr int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr int xterm[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                             240, 63, 83, 87, 203, 207, 227, 231};
  if (palette.colors >= 256 && palette.pairs > 128) return xterm[pc & 15];
  return base[pc & 7] + (pc & 8);
}

struct PaletteCase {
  const char* name;
  Palette palette;
  bool bright;  // bright foregrounds as colours 8-15
  int lost;     // combinations that cannot have their own pair
};
void PrintTo(const PaletteCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalPaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(TerminalPaletteTest, EveryAttributeGetsAPairTheTerminalHas) {
  const PaletteCase& c = GetParam();
  EXPECT_EQ(brightcolours(c.palette), c.bright);
  std::map<int, PairSetup> pairs;
  for (const PairSetup& p : colourpairs(c.palette)) {
    EXPECT_GT(p.pair, 0);
    EXPECT_LT(p.pair, c.palette.pairs);
    if (c.palette.colors < 256) {
      EXPECT_LT(p.fg, c.bright ? 16 : 8);
      EXPECT_LT(p.bg, 8);
    }
    EXPECT_TRUE(pairs.emplace(p.pair, p).second) << "pair " << p.pair << " set up twice";
  }
  int lost = 0;
  std::set<std::tuple<int, bool>> seen;  // (pair, bold) of the visible combinations
  for (int attr = 0; attr < 256; ++attr) {
    const int fg = attr & 15, bg = (attr >> 4) & 7;
    CellLook look = celllook(static_cast<uint8_t>(attr), c.palette);
    SCOPED_TRACE(testing::Message() << "attr " << attr);
    EXPECT_EQ(look.blink, (attr & 0x80) != 0);
    EXPECT_EQ(look.blank, fg == bg);
    ASSERT_NE(look.pair, 0);
    ASSERT_TRUE(pairs.count(look.pair));
    const PairSetup& p = pairs[look.pair];
    EXPECT_EQ(p.bg, wantcolour(bg, c.palette)) << "the background is always right";
    if (look.blank) continue;
    const int wantfg = c.bright ? wantcolour(fg, c.palette) : wantcolour(fg & 7, c.palette);
    const bool wantbold = !c.bright && (fg & 8);
    EXPECT_EQ(look.bold, wantbold);
    if (p.fg != wantfg) {
      ++lost;
      EXPECT_NE(p.fg, p.bg) << "a stand-in colour must stay readable";
    } else if ((attr & 0x80) == 0) {
      EXPECT_TRUE(seen.emplace(look.pair, look.bold).second);
    }
  }
  EXPECT_EQ(lost, c.lost);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalPaletteTest,
    ::testing::Values(PaletteCase{"Colours256", {true, 256, 65536}, true, 0},
                      PaletteCase{"Colours16", {true, 16, 256}, true, 0},
                      PaletteCase{"Colours8", {true, 8, 256}, false, 0},
                      // Sixteen colours but too few pairs for them: bold brights, as with eight.
                      PaletteCase{"Colours16Pairs64", {true, 16, 64}, false, 2},
                      // The common eight-colour terminal: 63 usable pairs, so bright white on light
                      // grey (with and without blink) is drawn dark on light grey instead.
                      PaletteCase{"Colours8Pairs64", {true, 8, 64}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalFewColoursTest, WithoutColourReverseShowsBackgroundsAndBoldBrights) {
  Palette mono{false, 0, 0};
  EXPECT_TRUE(colourpairs(mono).empty());
  struct Case {
    uint8_t attr;
    bool bold, reverse, blank, blink;
  };
  for (const Case& c :
       {Case{0x07, false, false, false, false}, Case{0x0F, true, false, false, false},
        Case{0x70, false, true, false, false}, Case{0x1F, true, true, false, false},
        Case{0x00, false, false, true, false}, Case{0x8E, true, false, false, true}}) {
    CellLook look = celllook(c.attr, mono);
    SCOPED_TRACE(testing::Message() << "attr " << int(c.attr));
    EXPECT_EQ(look.pair, 0);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.blank, c.blank);
    EXPECT_EQ(look.blink, c.blink);
  }
}

TEST(TerminalFewColoursTest, TooFewPairsKeepTheBackgroundOrFallBackToTheTerminalsColours) {
  Palette tiny{true, 8, 6};  // pairs 1-5: black on black, blue, green, cyan and red
  for (const PairSetup& p : colourpairs(tiny)) EXPECT_LT(p.pair, 6);
  // Yellow on blue has no pair: black on blue keeps the background, bold keeps it apart.
  CellLook look = celllook(0x1E, tiny);
  std::map<int, PairSetup> pairs;
  for (const PairSetup& p : colourpairs(tiny)) pairs[p.pair] = p;
  ASSERT_TRUE(pairs.count(look.pair));
  EXPECT_EQ(pairs[look.pair].bg, wantcolour(1));
  EXPECT_EQ(pairs[look.pair].fg, wantcolour(0));
  EXPECT_TRUE(look.bold);
  EXPECT_FALSE(look.reverse);
  // Nothing at all on magenta: the terminal's own colours, reversed as without colour.
  look = celllook(0x5E, tiny);
  EXPECT_EQ(look.pair, 0);
  EXPECT_TRUE(look.reverse);
  EXPECT_TRUE(look.bold);
}

TEST(TerminalGlyphTest, DoubleLinesBecomeTheSingleLineArt) {
  // Single-line byte, its double and mixed forms, and the line art all of them use.
  const std::vector<std::pair<std::vector<int>, LineArt>> cases = {
      {{0xB3, 0xBA}, LineArt::vline},
      {{0xC4, 0xCD}, LineArt::hline},
      {{0xDA, 0xC9, 0xD5, 0xD6}, LineArt::ulcorner},
      {{0xBF, 0xBB, 0xB8, 0xB7}, LineArt::urcorner},
      {{0xC0, 0xC8, 0xD4, 0xD3}, LineArt::llcorner},
      {{0xD9, 0xBC, 0xBE, 0xBD}, LineArt::lrcorner},
      {{0xC3, 0xCC, 0xC6, 0xC7}, LineArt::ltee},
      {{0xB4, 0xB9, 0xB5, 0xB6}, LineArt::rtee},
      {{0xC2, 0xCB, 0xD1, 0xD2}, LineArt::ttee},
      {{0xC1, 0xCA, 0xCF, 0xD0}, LineArt::btee},
      {{0xC5, 0xCE, 0xD8, 0xD7}, LineArt::plus},
      {{0xDB, 0xDC, 0xDD, 0xDE, 0xDF}, LineArt::block},
      {{0xB0, 0xB1, 0xB2}, LineArt::ckboard},
  };
  std::set<int> covered;
  for (const auto& [bytes, art] : cases)
    for (int b : bytes) {
      EXPECT_EQ(plainglyph(static_cast<uint8_t>(b)).art, art) << "byte " << b;
      covered.insert(b);
    }
  // Every byte of the box-drawing and block range is line art.
  for (int b = 0xB0; b <= 0xDF; ++b) EXPECT_TRUE(covered.count(b)) << "byte " << b;
}

TEST(TerminalGlyphTest, OtherBytesBecomePrintableAscii) {
  const std::vector<std::pair<int, char>> cases = {
      {0xFA, '.'}, {0xF9, '.'}, {0xAE, '<'}, {0xAF, '>'}, {'A', 'A'},  {' ', ' '},
      {'~', '~'},  {0x00, ' '}, {0x0D, ' '}, {0x80, '?'}, {0xE0, '?'}, {0xFF, ' '},
  };
  for (const auto& [b, ascii] : cases) {
    PlainGlyph g = plainglyph(static_cast<uint8_t>(b));
    EXPECT_EQ(g.art, LineArt::none) << "byte " << b;
    EXPECT_EQ(g.ascii, ascii) << "byte " << b;
  }
  // Whatever the byte, the stand-in is a printable ASCII character.
  for (int b = 0; b < 256; ++b) {
    char a = plainglyph(static_cast<uint8_t>(b)).ascii;
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
  }
}

struct PlaceCase {
  const char* name;
  int rows, cols;
  bool fits;
  int top, left, hidden;
  int height = kScreenHeight;  // the screen's rows: more where a taller terminal lent them
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScreenPlaceTest, CentredOrWithoutRowThreeOrNotAtAll) {
  const PlaceCase& c = GetParam();
  const ScreenPlace p = placescreen(c.rows, c.cols, c.height);
  EXPECT_EQ(p.rows, c.rows);
  EXPECT_EQ(p.cols, c.cols);
  ASSERT_EQ(p.fits, c.fits);
  if (!c.fits) return;
  EXPECT_EQ(p.top, c.top);
  EXPECT_EQ(p.left, c.left);
  EXPECT_EQ(p.hidden, c.hidden);
  // Every other row has a terminal row of its own, in order, inside the terminal; and the way
  // back gives the same row.
  int last = -1;
  for (int y = 1; y <= c.height; ++y) {
    const int row = terminalrow(p, y);
    if (y == c.hidden) {
      EXPECT_EQ(row, -1);
      continue;
    }
    if (row >= c.rows) {  // a terminal grown shorter than the screen cuts its last rows
      EXPECT_GT(y, p.shownrows);
      break;
    }
    EXPECT_EQ(row, last < 0 ? c.top : last + 1) << "row " << y;
    EXPECT_LT(row, c.rows) << "row " << y;
    EXPECT_EQ(screenrowat(p, row), y);
    last = row;
  }
  EXPECT_EQ(last - c.top + 1, p.shownrows);
  EXPECT_EQ(screenrowat(p, c.top - 1), 0);
  EXPECT_EQ(screenrowat(p, last + 1), 0);
  EXPECT_LE(c.left + kScreenWidth, c.cols);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ScreenPlaceTest,
    ::testing::Values(PlaceCase{"Exact", 25, 80, true, 0, 0, 0},
                      PlaceCase{"TwentyFourRows", 24, 80, true, 0, 0, 3},
                      PlaceCase{"TwentyFourRowsWide", 24, 132, true, 0, 26, 3},
                      PlaceCase{"OneRowMore", 26, 80, true, 0, 0, 0},
                      PlaceCase{"Bigger", 40, 100, true, 7, 10, 0},
                      PlaceCase{"OddExtra", 30, 81, true, 2, 0, 0},
                      PlaceCase{"Narrow", 30, 79, false, 0, 0, 0},
                      PlaceCase{"TwentyThreeRows", 23, 200, false, 0, 0, 0},
                      PlaceCase{"Tiny", 0, 0, false, 0, 0, 0},
                      PlaceCase{"TallScreen", 43, 100, true, 0, 10, 0, 43},
                      PlaceCase{"TallScreenGrown", 60, 132, true, 8, 26, 0, 43},
                      PlaceCase{"TallScreenShrunk", 30, 100, true, 0, 10, 0, 43},
                      PlaceCase{"TallScreenOn24", 24, 80, true, 0, 0, 3, 43}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenPlaceReportTest, MessagesGoUnderTheScreenOrOverItsLastRows) {
  struct Case {
    int rows, cols, lines, top;
  };
  const Case cases[] = {
      {30, 100, 1, 27},                   // the screen takes rows 2-26
      {30, 100, 3, 27},                   // three rows below it
      {30, 100, 4, 26},                   // one more: up over the last screen row
      {25, 80, 1, 24},                    // no room: over row 25
      {25, 80, 2, 23},  {24, 80, 1, 23},  // 24 rows: over row 25, the terminal's last
      {26, 80, 1, 25},  {26, 80, 30, 0},  // more lines than rows: from the top
  };
  for (const Case& c : cases)
    EXPECT_EQ(reportrow(placescreen(c.rows, c.cols), c.lines), c.top)
        << c.cols << "x" << c.rows << ", " << c.lines << " lines";
}

TEST(ScreenPlaceReportTest, MessagesWrapWholeAtBlanks) {
  using Lines = std::vector<std::u32string>;
  EXPECT_EQ(wrapreport("one\ntwo\n", 80), (Lines{U"one", U"two"}));
  EXPECT_EQ(wrapreport("", 80), Lines{});
  EXPECT_EQ(wrapreport("\n\n", 80), Lines{});
  EXPECT_EQ(wrapreport("no line feed", 80), Lines{U"no line feed"});
  EXPECT_EQ(wrapreport("tab\there\r\n", 80), (Lines{U"tab here"}));
  EXPECT_EQ(wrapreport("aaa bbb ccc", 7), (Lines{U"aaa bbb", U"ccc"}));
  EXPECT_EQ(wrapreport("aaa bbb ccc", 6), (Lines{U"aaa", U"bbb", U"ccc"}));
  EXPECT_EQ(wrapreport("abcdefghij", 4), (Lines{U"abcd", U"efgh", U"ij"}));
  EXPECT_EQ(wrapreport("a   b", 1), (Lines{U"a", U"b"}));
  EXPECT_EQ(wrapreport("caf\xc3\xa9", 4), Lines{U"caf\u00e9"});
  EXPECT_EQ(wrapreport("x", 0), Lines{});
  // A message longer than the screen is wide is kept whole, over as many rows as it needs.
  const std::string error =
      "Error loading editor: /home/someone/a/long/path/to/an/editor/not/there: No "
      "such file or directory\n";
  Lines lines = wrapreport(error, 80);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            U"Error loading editor: /home/someone/a/long/path/to/an/editor/not/there: No such");
  EXPECT_EQ(lines[1], U"file or directory");
}

}  // namespace
}  // namespace warpnav
