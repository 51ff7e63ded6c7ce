// The ncursesw terminal screen: draws the cells where placescreen() puts them, reads keys, lends
// the terminal to children. The signals and the raw terminal device are in tty.cpp; this is the
// only file with curses.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/console/backends.h"
#include "platform/console/cp437.h"
#include "platform/picture/picture.h"
#include "platform/picture/pictureview.h"
#include "platform/terminal/termmap.h"
#include "platform/terminal/tty.h"
#include "platform/textmap/textmap.h"

extern char** environ;

namespace warpnav {
namespace {

// The curses screen and the stream it runs on.
struct CursesHold {
  SCREEN* screen = nullptr;
  FILE* tty = nullptr;  // our stream on /dev/tty; null when stdin/stdout are used
};
CursesHold hold;

// Everything else the terminal screen keeps between calls.
struct TerminalState {
  FILE* out = nullptr;
  int infd = -1;
  bool utf8 = false;
  Palette palette;
  FunctionKeyCodes keys;
  ScreenImage want{};   // the screen as last presented
  ScreenImage shown{};  // the cells as drawn on the terminal
  bool shownvalid = false;
  int shownheight = kScreenHeight;  // the screen's rows when the cells were drawn
  int cursorx = 1, cursory = 1;
  std::optional<KeyEvent> buffered;  // a key seen by keywaiting() and not yet taken
  bool gone = false;                 // the terminal has hung up
  bool handedover = false;           // suspend() gave the terminal to a child
  std::string reports;               // messages shown until the next key
  int reporttop = -1;                // the first terminal row the messages are drawn in, or -1
  int reportlines = 0;               // how many rows they take
  PictureTerminal pictures;          // how this terminal draws pictures
  const Picture* picture = nullptr;  // shown in place of the cells while set
  bool picturedrawn = false;         // the picture is on the terminal as it stands
  TextMapStyle mapstyle;             // what the text map may use on this terminal
  TextMapView mapview;               // the part of the text map shown, while it is up
  bool maplegend = false;            // the text map's legend shows, until the next key
};
TerminalState term;

// The most rows the messages take: never more than the output window, the newest kept.
constexpr int kReportLines = 14;

int rows() {
  return getmaxy(stdscr);
}
int cols() {
  return getmaxx(stdscr);
}
ScreenPlace place() {
  return placescreen(rows(), cols(), screenheight());
}
bool toosmall() {
  return !place().fits;
}

chtype lineart(LineArt art) {
  switch (art) {
    case LineArt::ulcorner:
      return ACS_ULCORNER;
    case LineArt::urcorner:
      return ACS_URCORNER;
    case LineArt::llcorner:
      return ACS_LLCORNER;
    case LineArt::lrcorner:
      return ACS_LRCORNER;
    case LineArt::hline:
      return ACS_HLINE;
    case LineArt::vline:
      return ACS_VLINE;
    case LineArt::ltee:
      return ACS_LTEE;
    case LineArt::rtee:
      return ACS_RTEE;
    case LineArt::ttee:
      return ACS_TTEE;
    case LineArt::btee:
      return ACS_BTEE;
    case LineArt::plus:
      return ACS_PLUS;
    case LineArt::block:
      return ACS_BLOCK;
    case LineArt::ckboard:
      return ACS_CKBOARD;
    case LineArt::bullet:
      return ACS_BULLET;
    case LineArt::degree:
      return ACS_DEGREE;
    case LineArt::plminus:
      return ACS_PLMINUS;
    case LineArt::lequal:
      return ACS_LEQUAL;
    case LineArt::gequal:
      return ACS_GEQUAL;
    case LineArt::pi:
      return ACS_PI;
    case LineArt::sterling:
      return ACS_STERLING;
    case LineArt::uarrow:
      return ACS_UARROW;
    case LineArt::darrow:
      return ACS_DARROW;
    case LineArt::larrow:
      return ACS_LARROW;
    case LineArt::rarrow:
      return ACS_RARROW;
    case LineArt::diamond:
      return ACS_DIAMOND;
    case LineArt::none:
      break;
  }
  return 0;
}

chtype plainchar(uint8_t ch) {
  PlainGlyph glyph = plainglyph(ch);
  chtype art = lineart(glyph.art);
  if ((art & A_CHARTEXT) != 0) return art;
  return static_cast<unsigned char>(glyph.ascii);
}

attr_t lookattrs(const CellLook& look) {
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.blink) a |= A_BLINK;
  if (look.reverse) a |= A_REVERSE;
  return a;
}

// Puts one character at (row, col) without moving on, so the bottom-right corner is safe too.
void putglyph(int row, int col, char32_t cp, uint8_t attr) {
  CellLook look = celllook(attr, term.palette);
  attr_t a = lookattrs(look);
  if (look.blank) cp = ' ';
  if (cp < 0x80 || (term.utf8 && ::wcwidth(static_cast<wchar_t>(cp)) == 1)) {
    wchar_t text[2] = {static_cast<wchar_t>(cp), 0};
    cchar_t cell;
    setcchar(&cell, text, a, static_cast<short>(look.pair), nullptr);
    mvwadd_wchnstr(stdscr, row, col, &cell, 1);
  } else {
    chtype c = '?' | a | static_cast<chtype>(COLOR_PAIR(look.pair));
    mvwaddchnstr(stdscr, row, col, &c, 1);
  }
}

void drawcell(int row, int col, Cell cell) {
  char32_t cp = cp437touni(cell.ch);
  if (term.utf8 && ::wcwidth(static_cast<wchar_t>(cp)) == 1) {
    putglyph(row, col, cp, cell.attr);
    return;
  }
  CellLook look = celllook(cell.attr, term.palette);
  chtype c = look.blank ? ' ' : plainchar(cell.ch);
  c |= lookattrs(look) | static_cast<chtype>(COLOR_PAIR(look.pair));
  mvwaddchnstr(stdscr, row, col, &c, 1);
}

void placecursor() {
  const ScreenPlace p = place();
  int x = std::clamp(term.cursorx, 1, kScreenWidth);
  int y = std::clamp(term.cursory, 1, screenheight());
  if (y == p.hidden) ++y;  // a row not shown: the start of the one below stands in
  wmove(stdscr, terminalrow(p, y), p.left + x - 1);
}

// Redraws the cells the messages covered, and blanks the rows below the screen they used.
void clearreport() {
  if (term.reporttop < 0) return;
  const ScreenPlace p = place();
  for (int row = term.reporttop; row < term.reporttop + term.reportlines && row < p.rows; ++row) {
    const int y = screenrowat(p, row);
    for (int col = 0; col < kScreenWidth; ++col) {
      if (y > 0)
        drawcell(row, p.left + col, term.shown[(y - 1) * kScreenWidth + col]);
      else
        mvwaddch(stdscr, row, p.left + col, ' ');
    }
  }
  term.reporttop = -1;
  term.reportlines = 0;
}

// Shows the pending messages whole, wrapped to the screen's width: below the screen, or over its
// last rows when there is no room.
void drawreport() {
  if (term.reports.empty() || toosmall()) return;
  clearreport();
  const ScreenPlace p = place();
  std::vector<std::u32string> lines = wrapreport(term.reports, kScreenWidth);
  const size_t most = static_cast<size_t>(std::min(kReportLines, p.rows));
  if (lines.size() > most)
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(most));
  if (lines.empty()) return;
  const int top = reportrow(p, static_cast<int>(lines.size()));
  const uint8_t attr = 0x4F;  // bright white on red
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u32string& line = lines[i];
    for (int col = 0; col < kScreenWidth; ++col)
      putglyph(top + static_cast<int>(i), p.left + col,
               col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : U' ', attr);
  }
  term.reporttop = top;
  term.reportlines = static_cast<int>(lines.size());
}

void drawscreen() {
  // A screen grown or shrunk stands elsewhere: every cell is drawn anew.
  if (term.shownheight != screenheight()) term.shownvalid = false;
  term.shownheight = screenheight();
  if (!term.shownvalid) {
    werase(stdscr);
    clearok(curscr, TRUE);
    term.reporttop = -1;
    term.reportlines = 0;
  }
  const ScreenPlace p = place();
  for (int y = 1; y <= screenheight(); ++y) {
    const int row = terminalrow(p, y);
    for (int col = 0; col < kScreenWidth; ++col) {
      const int i = (y - 1) * kScreenWidth + col;
      if (term.shownvalid && term.shown[i] == term.want[i]) continue;
      term.shown[i] = term.want[i];
      if (row >= 0 && row < p.rows) drawcell(row, p.left + col, term.shown[i]);
    }
  }
  term.shownvalid = true;
  drawreport();
  placecursor();
  wrefresh(stdscr);
}

// The notice in place of the screen: one sentence a line, words wrapped to the terminal's width.
void drawnotice() {
  werase(stdscr);
  const std::string sentences[] = {
      "warpnav needs a terminal of at least " + std::to_string(kScreenWidth) + "x" +
          std::to_string(kScreenHeight - 1) + ";",
      "this one is " + std::to_string(cols()) + "x" + std::to_string(rows()) + ".",
      "Make it bigger, or press Ctrl-C to quit.",
  };
  const size_t width = static_cast<size_t>(std::max(cols(), 1));
  int row = 0;
  for (const std::string& text : sentences) {
    size_t pos = 0;
    while (pos < text.size() && row < rows()) {
      size_t end = pos + width;
      if (end >= text.size()) {
        end = text.size();
      } else {
        size_t space = text.rfind(' ', end);
        if (space != std::string::npos && space > pos) end = space;
      }
      mvwaddnstr(stdscr, row++, 0, text.c_str() + pos, static_cast<int>(end - pos));
      pos = end;
      while (pos < text.size() && text[pos] == ' ') ++pos;
    }
  }
  wrefresh(stdscr);
}

// Whether the picture shown is drawn as its scene in text cells.
bool textmapshown() {
  return term.picture && term.pictures.mode == PictureMode::text &&
         !term.picture->scene.nodes.empty();
}

// The text map over the whole terminal, through curses like the text screen; its last row shows
// the newest message's last line, or the map's keys.
void drawtextmapscreen() {
  curs_set(0);
  const std::vector<std::u32string> lines = wrapreport(term.reports, std::max(cols(), 1));
  const TextFrame frame =
      drawtextmap(term.picture->scene, term.mapstyle, cols(), rows(), term.mapview,
                  lines.empty() ? std::u32string() : lines.back(), term.maplegend);
  werase(stdscr);
  for (int row = 0; row < frame.rows; ++row)
    for (int col = 0; col < frame.cols; ++col) {
      const TextCell& c = frame.at(col, row);
      CellLook look = celllook(static_cast<uint8_t>(c.colour & 15), term.palette);
      if (look.blank) look = celllook(7, term.palette);
      attr_t a = lookattrs(look);
      if (c.dim) a |= A_DIM;
      if (c.reverse) a |= A_REVERSE;
      wchar_t text[2] = {static_cast<wchar_t>(c.ch), 0};
      cchar_t cell;
      setcchar(&cell, text, a, static_cast<short>(look.pair), nullptr);
      mvwadd_wchnstr(stdscr, row, col, &cell, 1);
    }
  wrefresh(stdscr);
  term.picturedrawn = true;
  term.shownvalid = false;
}

// The keys that move the text map's view: the arrows, and h j k l.
bool pankey(const KeyEvent& key, Pan& where) {
  if (key.code == 'h' || (key.code == 0 && key.scan == scan::kLeft))
    where = Pan::left;
  else if (key.code == 'l' || (key.code == 0 && key.scan == scan::kRight))
    where = Pan::right;
  else if (key.code == 'k' || (key.code == 0 && key.scan == scan::kUp))
    where = Pan::up;
  else if (key.code == 'j' || (key.code == 0 && key.scan == scan::kDown))
    where = Pan::down;
  else
    return false;
  return true;
}

// The line under a picture: the pending messages, raw like the picture itself.
void drawpictureline() {
  if (textmapshown()) {
    drawtextmapscreen();
    return;
  }
  std::string line = "\x1b[" + std::to_string(rows()) + ";1H\x1b[0m\x1b[2K";
  // The newest message's last line: the picture leaves room for one.
  const std::vector<std::u32string> lines = wrapreport(term.reports, std::max(cols(), 1));
  if (!lines.empty())
    for (char32_t cp : lines.back()) appendutf8(line, term.utf8 || cp < 0x80 ? cp : U'?');
  std::fputs(line.c_str(), term.out);
  std::fflush(term.out);
}

// The picture over the whole terminal but its last row, which says what the picture's keys did.
// Curses is told the screen is blank, so that the text screen is drawn whole again afterwards.
void drawpicture() {
  if (textmapshown()) {
    drawtextmapscreen();
    return;
  }
  werase(stdscr);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  curs_set(0);
  winsize size{};
  PictureArea area{0, 0, cols(), std::max(rows() - 1, 1), 0, 0};
  if (::ioctl(term.infd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    area.cellwidth = size.ws_xpixel / size.ws_col;
    area.cellheight = size.ws_ypixel / size.ws_row;
  }
  const PictureOutput out = renderpicture(*term.picture, term.pictures, area);
  std::fwrite(out.bytes.data(), 1, out.bytes.size(), term.out);
  std::fflush(term.out);
  drawpictureline();
  term.picturedrawn = true;
  term.shownvalid = false;
}

// Back from a picture to the cells: the picture's traces go, and the cells are drawn anew.
void leavepicture() {
  if (!term.picture) return;
  std::fputs(clearpicture(term.pictures.mode).c_str(), term.out);
  std::fputs("\x1b[0m", term.out);
  std::fflush(term.out);
  term.picture = nullptr;
  term.picturedrawn = false;
  term.shownvalid = false;
  term.mapview = TextMapView{};
  term.maplegend = false;
  curs_set(1);
}

[[noreturn]] void interrupted();

// Restores the program's terminal modes after the process was stopped and continued.
bool comebackfromstop() {
  if (!takecontinued()) return false;
  if (!ttyowned()) return false;
  reset_prog_mode();
  term.shownvalid = false;
  return true;
}

// One read from curses: a key, KEY_RESIZE (also after a stop, since the size may have changed
// meanwhile), or ERR when no key is there (`wait` false) or the terminal is gone. The wait itself
// is a poll() on the terminal: curses' own blocking read keeps an ERR queued after a signal.
int readcurses(wint_t& ch, bool wait) {
  for (;;) {
    wtimeout(stdscr, 0);
    int rc = wget_wch(stdscr, &ch);
    if (rc != ERR) return rc;
    if (comebackfromstop()) {
      ch = KEY_RESIZE;
      return KEY_CODE_YES;
    }
    if (!wait) return ERR;
    pollfd p{term.infd, POLLIN, 0};
    // With idle work (the menu's look at the files) the wait wakes once a second for it.
    int n = ::poll(&p, 1, haskeyidle() ? 1000 : -1);
    if (n < 0 && errno == EINTR) continue;  // a resize or a stop: curses or the flag tells next
    if (n == 0) {
      runkeyidle();
      continue;
    }
    int pending = 0;
    bool eof = n > 0 && (p.revents & (POLLIN | POLLHUP)) &&
               ::ioctl(term.infd, FIONREAD, &pending) == 0 && pending == 0;
    if (n < 0 || (p.revents & (POLLERR | POLLNVAL)) || eof) {
      term.gone = true;
      return ERR;
    }
  }
}

// Shows the notice until the terminal is big enough again; keys meanwhile are dropped.
void waitforroom() {
  while (!term.gone && toosmall()) {
    drawnotice();
    wint_t ch = 0;
    int rc = readcurses(ch, true);
    if (rc == OK && ch == 3) interrupted();
    if (rc == OK && ch == 26) stopself();
  }
  term.shownvalid = false;
}

// A key from curses, with resizes dealt with here; ERR as for readcurses().
int readkey(wint_t& ch, bool wait) {
  for (;;) {
    int rc = readcurses(ch, wait);
    if (rc == KEY_CODE_YES && ch == KEY_RESIZE) {
      term.shownvalid = false;
      if (term.picture) {
        drawpicture();  // any size will do: the picture scales to it
        continue;
      }
      waitforroom();
      if (term.gone) return ERR;
      drawscreen();
      continue;
    }
    return rc;
  }
}

// The next key the console should see, or nothing when no key is there (or the terminal is gone).
std::optional<KeyEvent> nextkey(bool wait) {
  for (;;) {
    wint_t ch = 0;
    int rc = readkey(ch, wait);
    if (rc == ERR) return std::nullopt;
    TerminalKey k = rc == KEY_CODE_YES ? translatefunction(static_cast<int>(ch), term.keys)
                                       : translatechar(static_cast<char32_t>(ch));
    if (k.meaning == KeyMeaning::interrupt) interrupted();
    // Ctrl-Z: the stop handler gives the terminal back while the process is stopped; once it is
    // continued, the next read restores the modes and redraws (comebackfromstop).
    if (k.meaning == KeyMeaning::suspend) stopself();
    // The text map's own keys move its view or show its legend and never reach the console;
    // the messages have been seen. The key after the legend only takes it away.
    if (k.meaning == KeyMeaning::key && textmapshown() && (term.maplegend || k.key.code == '?')) {
      term.reports.clear();
      term.maplegend = !term.maplegend;
      drawtextmapscreen();
      continue;
    }
    if (Pan where; k.meaning == KeyMeaning::key && textmapshown() && pankey(k.key, where)) {
      term.reports.clear();
      pantextmap(term.mapview, where);
      drawtextmapscreen();
      continue;
    }
    if (k.meaning == KeyMeaning::key) return k.key;
  }
}

// Binds the keypad's application-mode sequences to codes of their own, replacing what the
// terminal description bound them to (some give the keypad's digits the corners' meanings).
void bindkeypad(FunctionKeyCodes& keys) {
  int code = KEY_MAX + 1;
  for (int i = 0; i < kKeypadCount; ++i) {
    // A code nothing is bound to: the description's extended keys take some above KEY_MAX.
    for (char* bound; (bound = keybound(code, 0)) != nullptr; ++code) std::free(bound);
    define_key(kKeypadKeys[i].sequence, 0);  // drop the description's meaning, if any
    keys.keypad[i] = define_key(kKeypadKeys[i].sequence, code) == OK ? code : 0;
    ++code;
  }
}

// Gives the terminal back to the shell and lets go of curses; safe to repeat.
void release() {
  if (!hold.screen) return;
  if (ttyowned()) endwin();
  setttyowned(false);
  delscreen(hold.screen);
  hold.screen = nullptr;
  if (hold.tty) std::fclose(hold.tty);
  hold.tty = nullptr;
  term.out = nullptr;
  term.infd = -1;
  // Messages nobody acknowledged stay readable on the normal screen.
  if (!term.reports.empty()) {
    std::fwrite(term.reports.data(), 1, term.reports.size(), stderr);
    std::fflush(stderr);
    term.reports.clear();
  }
}

void interrupted() {
  release();
  std::exit(130);
}

// The handlers' way out of curses' modes; endwin is what a signal handler can call.
void leavecurses() {
  endwin();
}

// What a fatal signal writes to leave the program's modes, from the terminal's description:
// plain colours, the cursor shown, the keypad's normal mode, the normal screen.
std::string resetsequence() {
  std::string seq;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* s = tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) continue;
    // Padding ("$<5>") is for tputs, which a signal handler cannot call: left out.
    for (std::string_view v = s; !v.empty();) {
      const size_t pad = v.find("$<");
      const size_t end = pad == std::string_view::npos ? pad : v.find('>', pad);
      seq += v.substr(0, pad);
      v = end == std::string_view::npos ? std::string_view() : v.substr(end + 1);
    }
  }
  return seq;
}

class TerminalBackend : public ConsoleBackend {
 public:
  ~TerminalBackend() override { release(); }

  void present(const ScreenImage& screen, int cursorx, int cursory) override {
    term.want = screen;
    term.cursorx = cursorx;
    term.cursory = cursory;
    if (!ttyowned() || term.gone) return;
    leavepicture();
    comebackfromstop();
    if (toosmall()) waitforroom();
    if (!term.gone) drawscreen();
  }

  void presentpicture(const Picture& picture) override {
    if (!ttyowned() || term.gone) return;
    if (comebackfromstop() || term.picture != &picture) term.picturedrawn = false;
    term.picture = &picture;
    if (!term.picturedrawn) drawpicture();
  }

  bool waitkey(KeyEvent& key) override {
    if (!ttyowned() || term.gone) return false;
    std::optional<KeyEvent> next = term.buffered ? term.buffered : nextkey(true);
    term.buffered.reset();
    if (!next) return false;
    key = *next;
    taken();
    return true;
  }

  bool keywaiting() override {
    if (term.buffered) return true;
    if (!ttyowned() || term.gone) return false;
    term.buffered = nextkey(false);
    return term.buffered.has_value();
  }

  void suspend() override {
    if (!ttyowned()) return;
    def_prog_mode();
    endwin();
    setttyowned(false);
    term.handedover = true;
  }

  void resume(Handback how) override {
    if (!term.handedover || !hold.screen) return;
    term.handedover = false;
    if (how == Handback::afterkey) {
      std::fputs("\r\n[Press any key to return]", term.out);
      std::fflush(term.out);
      if (!rawkey(term.infd)) term.gone = true;
      // Blank the prompt, so that what comes on the normal screen later starts on a clean line.
      std::fputs("\r                          \r", term.out);
      std::fflush(term.out);
    }
    reset_prog_mode();
    setttyowned(true);
    term.shownvalid = false;
    clearok(curscr, TRUE);
    if (term.gone) return;
    if (toosmall()) waitforroom();
    if (!term.gone) drawscreen();
  }

  void report(std::string_view message) override {
    if (!ttyowned() || !isatty(STDERR_FILENO)) {
      ConsoleBackend::report(message);
      return;
    }
    term.reports += message;
    if (term.gone) return;
    if (term.picture) {
      drawpictureline();
      return;
    }
    if (toosmall()) return;
    drawreport();
    placecursor();
    wrefresh(stdscr);
  }

  void shutdown() override { release(); }
  int screenrows() override {
    return rows() > kScreenHeight ? std::min(rows(), kMaxScreenHeight) : kScreenHeight;
  }

 private:
  // A key went to the console: the messages have been seen.
  void taken() {
    if (term.reports.empty()) return;
    term.reports.clear();
    if (term.picture) {
      drawpictureline();
      return;
    }
    clearreport();
    placecursor();
    wrefresh(stdscr);
  }
};

}  // namespace

std::unique_ptr<ConsoleBackend> maketerminal(std::string& error, PictureMode pictures) {
  if (hold.screen) {
    error = "cannot use the terminal: it is already in use";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "cannot use the terminal: TERM is not set";
    return nullptr;
  }
  FILE* out = nullptr;
  FILE* in = nullptr;
  hold.tty = opentty();
  if (hold.tty != nullptr) {
    out = in = hold.tty;
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    out = stdout;
    in = stdin;
  } else {
    error = "cannot use the terminal: there is no terminal to draw on";
    return nullptr;
  }
  installttyhooks(TtyHooks{leavecurses, release});
  savettymodes(fileno(in));
  hold.screen = newterm(type, out, in);
  if (hold.screen == nullptr) {
    if (hold.tty) std::fclose(hold.tty);
    hold.tty = nullptr;
    error = std::string("cannot use the terminal: unknown terminal type '") + type + "'";
    return nullptr;
  }
  set_term(hold.screen);
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(hold.screen);
    hold.screen = nullptr;
    if (hold.tty) std::fclose(hold.tty);
    hold.tty = nullptr;
    error =
        std::string("cannot use the terminal: terminal type '") + type + "' cannot move the cursor";
    return nullptr;
  }
  setttyreset(fileno(out), resetsequence());
  setttyowned(true);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(1);
  term = TerminalState{};
  term.out = out;
  term.infd = fileno(in);
  if (has_colors()) {
    start_color();
    term.palette = Palette{true, COLORS, COLOR_PAIRS};
    for (const PairSetup& p : colourpairs(term.palette))
      init_pair(static_cast<short>(p.pair), static_cast<short>(p.fg), static_cast<short>(p.bg));
  }
  const char* codeset = nl_langinfo(CODESET);
  term.utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  term.pictures = detectpictureterminal(env, pictures, term.utf8);
  // Braille and arrows where the locale writes UTF-8 and the terminal has the glyphs: the
  // Linux console's fonts lack Braille.
  term.mapstyle.unicode = term.utf8 && ::wcwidth(static_cast<wchar_t>(0x2800)) == 1 &&
                          ::wcwidth(static_cast<wchar_t>(0x2190)) == 1 &&
                          std::strncmp(type, "linux", 5) != 0;
  term.mapstyle.colours = term.palette.color;
  term.keys = FunctionKeyCodes{};
  bindkeypad(term.keys);
  term.keys.enter = KEY_ENTER;
  term.keys.backspace = KEY_BACKSPACE;
  term.keys.up = KEY_UP;
  term.keys.down = KEY_DOWN;
  term.keys.left = KEY_LEFT;
  term.keys.right = KEY_RIGHT;
  term.keys.home = KEY_HOME;
  term.keys.end = KEY_END;
  term.keys.find = KEY_FIND;
  term.keys.select = KEY_SELECT;
  term.keys.pageup = KEY_PPAGE;
  term.keys.pagedown = KEY_NPAGE;
  term.keys.insert = KEY_IC;
  term.keys.del = KEY_DC;
  term.keys.f0 = KEY_F0;
  term.keys.keypadhome = KEY_A1;
  term.keys.keypadpgup = KEY_A3;
  term.keys.keypadend = KEY_C1;
  term.keys.keypadpgdn = KEY_C3;
  def_prog_mode();
  return std::make_unique<TerminalBackend>();
}

}  // namespace warpnav
