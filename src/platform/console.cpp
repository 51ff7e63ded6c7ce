// The cell screen and its conio-style operations; the backend only shows it and supplies keys.
#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"

namespace warpnav {
namespace {

// A backend that shows nothing and has no keys: the state before start-up picks one.
class NullBackend : public ConsoleBackend {
 public:
  void present(const ScreenImage&, int, int) override {}
  // With no keys to give, a getch() or readkey() that must wait on this backend ends the program
  // through waitforkey().
  bool waitkey(KeyEvent&) override { return false; }
  bool keywaiting() override { return false; }
};

// The one state behind every operation here. The window edges are absolute, inclusive and count
// from 1, while the cursor is relative to them, so a new window must also reset the cursor.
struct ConsoleState {
  ScreenImage cells{};
  int left = 1, top = 1, right = kScreenWidth, bottom = kScreenHeight;
  int x = 1, y = 1;  // cursor, window-relative
  uint8_t attr = 7;
  int pendingscan = -1;  // scan code owed after a 0 from getch()
  bool pausenext = false;
  const Picture* picture = nullptr;  // shown in place of the cells while set
  std::unique_ptr<ConsoleBackend> backend = std::make_unique<NullBackend>();
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
ConsoleState& state() {
  static ConsoleState s;
  return s;
}

// Rows lie one after another: at(1, 2) is index 80. Nothing is range-checked, so callers keep to
// 1..80 and 1..25.
Cell& at(int absx, int absy) {
  return state().cells[(absy - 1) * kScreenWidth + (absx - 1)];
}

int winwidth() {
  return state().right - state().left + 1;
}
int winheight() {
  return state().bottom - state().top + 1;
}

void blankrow(int absy) {
  auto& s = state();
  for (int cx = s.left; cx <= s.right; ++cx) at(cx, absy) = Cell{' ', s.attr};
}

// Moves the window's lines from `fromrow` (absolute) down one line up; a blank line enters below.
void scrollup(int fromrow) {
  auto& s = state();
  // Going downwards, each row is read before it is overwritten. With `fromrow` at the bottom
  // nothing is copied and that row is just blanked.
  for (int row = fromrow; row < s.bottom; ++row)
    std::copy(&at(s.left, row + 1), &at(s.right, row + 1) + 1, &at(s.left, row));
  blankrow(s.bottom);
}

// Keeps the column; on the window's last row the text moves up instead of the cursor moving down.
void linefeed() {
  auto& s = state();
  if (s.y < winheight()) {
    ++s.y;
  } else {
    scrollup(s.top);
  }
}

void putone(uint8_t ch) {
  auto& s = state();
  switch (ch) {
    case '\n':
      linefeed();
      return;
    case '\r':
      s.x = 1;
      return;
    case '\b':
      if (s.x > 1) --s.x;
      return;
    case '\a':
      return;
    default:
      break;
  }
  at(s.left + s.x - 1, s.top + s.y - 1) = Cell{ch, s.attr};
  // The wrap happens as soon as the last column is filled, so a full row followed by '\n' leaves
  // an empty row, and writing the bottom right cell scrolls the window.
  if (++s.x > winwidth()) {
    s.x = 1;
    linefeed();
  }
}

}  // namespace

void ConsoleBackend::report(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
}

ConsoleBackend& setbackend(std::unique_ptr<ConsoleBackend> next) {
  auto& s = state();
  s.backend->shutdown();
  // Null installs the empty backend, so the pointer can be used everywhere without a check.
  s.backend = next ? std::move(next) : std::make_unique<NullBackend>();
  s.pendingscan = -1;
  s.pausenext = false;
  s.picture = nullptr;
  return *s.backend;
}

ConsoleBackend& backend() {
  return *state().backend;
}

void shutdownconsole() {
  state().backend->shutdown();
}

void resetconsole() {
  auto& s = state();
  s.cells.fill(Cell{' ', 7});
  s.left = s.top = 1;
  s.right = kScreenWidth;
  s.bottom = kScreenHeight;
  s.x = s.y = 1;
  s.attr = 7;
  s.pendingscan = -1;
  s.pausenext = false;
  s.picture = nullptr;
}

void window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenWidth || bottom > kScreenHeight || left > right ||
      top > bottom)
    return;
  auto& s = state();
  s.left = left;
  s.top = top;
  s.right = right;
  s.bottom = bottom;
  s.x = s.y = 1;
}

void clrscr() {
  auto& s = state();
  for (int row = s.top; row <= s.bottom; ++row) blankrow(row);
  s.x = s.y = 1;
}

void gotoxy(int x, int y) {
  // A position outside the window is ignored and the cursor stays where it was.
  if (x < 1 || y < 1 || x > winwidth() || y > winheight()) return;
  state().x = x;
  state().y = y;
}

int wherex() {
  return state().x;
}
int wherey() {
  return state().y;
}

void textcolor(int color) {
  auto& s = state();
  // The background bits survive; colour and blink come from `color`. Attribute 0x17 with colour 14
  // gives 0x1E.
  s.attr = static_cast<uint8_t>((s.attr & 0x70) | (color & 0x0F) | (color & 0x80));
}

int currentattr() {
  return state().attr;
}

void cputs(std::string_view text) {
  for (char c : text) putone(static_cast<uint8_t>(c));
}

void cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up `args`, so the second pass needs its own copy.
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A failed format (negative) or an empty result writes nothing.
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, again);
    cputs(std::string_view(buf.data(), static_cast<size_t>(n)));
  }
  va_end(again);
}

void puttext(int left, int top, int right, int bottom, const uint8_t* image) {
  if (left < 1 || top < 1 || right > kScreenWidth || bottom > kScreenHeight || left > right ||
      top > bottom)
    return;
  for (int row = top; row <= bottom; ++row)
    for (int cx = left; cx <= right; ++cx) {
      // The image must hold two bytes for each cell of the rectangle; window and cursor play no
      // part.
      at(cx, row) = Cell{image[0], image[1]};
      image += 2;
    }
}

void delline() {
  auto& s = state();
  scrollup(s.top + s.y - 1);
}

void pausewait() {
  state().pausenext = true;
}

void showpicture(const Picture& picture) {
  // Only the address is kept, so the picture must outlive its showing.
  state().picture = &picture;
}

void showtext() {
  state().picture = nullptr;
}

Display display() {
  return state().picture ? Display::picture : Display::text;
}

namespace {

void presentnow() {
  auto& s = state();
  if (s.picture)
    s.backend->presentpicture(*s.picture);
  else
    s.backend->present(s.cells, s.left + s.x - 1, s.top + s.y - 1);
}

// Waits for the next whole key from the backend; the end of input ends the program.
KeyEvent waitforkey() {
  auto& s = state();
  // A page pause takes precedence over a picture on show.
  const WaitKind kind = s.pausenext ? WaitKind::pause
                        : s.picture ? WaitKind::picture
                                    : WaitKind::key;
  s.backend->waiting(kind, s.cells);
  presentnow();
  KeyEvent key;
  if (!s.backend->waitkey(key)) {
    // The end of scripted input: nothing further can be typed, so the run ends here.
    if (kind == WaitKind::key) s.backend->inputended(s.cells);
    s.backend->report("input ended\n");
    s.backend->shutdown();
    std::fflush(stdout);
    std::exit(2);
  }
  // Cleared only once a key has arrived, so the mark covers exactly one wait.
  s.pausenext = false;
  return key;
}

}  // namespace

int getch() {
  auto& s = state();
  if (s.pendingscan >= 0) {
    int code = s.pendingscan;
    s.pendingscan = -1;
    return code;
  }
  KeyEvent key = waitforkey();
  // A key without a character takes two calls: Up gives 0, then 72 without another wait.
  if (key.code == 0) {
    s.pendingscan = key.scan;
    return 0;
  }
  return key.code;
}

KeyEvent readkey() {
  auto& s = state();
  if (s.pendingscan >= 0) {
    // The rest of a key whose first half getch() already gave.
    KeyEvent rest{0, s.pendingscan};
    s.pendingscan = -1;
    return rest;
  }
  return waitforkey();
}

int kbhit() {
  auto& s = state();
  // An owed scan code counts as a waiting key, though the backend no longer has it.
  if (s.pendingscan >= 0) return 1;
  presentnow();
  return s.backend->keywaiting() ? 1 : 0;
}

const ScreenImage& screen() {
  return state().cells;
}

Cell cellat(int x, int y) {
  return at(x, y);
}

std::string rowtext(int y) {
  std::string out;
  // Only the character decides what is trailing, so blanks with a coloured background are dropped
  // too.
  int last = kScreenWidth;
  while (last >= 1 && (at(last, y).ch == ' ' || at(last, y).ch == 0)) --last;
  for (int cx = 1; cx <= last; ++cx) appendutf8(out, cp437touni(at(cx, y).ch));
  return out;
}

std::string screentext() {
  std::string out;
  for (int row = 1; row <= kScreenHeight; ++row) {
    out += rowtext(row);
    out += '\n';
  }
  return out;
}

}  // namespace warpnav
