// The cell screen and its conio-style operations; the backend only shows it and supplies keys.
#include "platform/console/console.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/console/cp437.h"

namespace warpnav {
namespace {

// A backend that shows nothing and has no keys: the state before start-up picks one.
class NullBackend : public ConsoleBackend {
 public:
  void present(const ScreenImage&, int, int) override {}
  bool waitkey(KeyEvent&) override { return false; }
  bool keywaiting() override { return false; }
};

struct ConsoleState {
  ScreenImage cells{};
  int height = kScreenHeight;
  int left = 1, top = 1, right = kScreenWidth, bottom = kScreenHeight;
  int x = 1, y = 1;  // cursor, window-relative
  uint8_t attr = 7;
  int pendingscan = -1;  // scan code owed after a 0 from getch()
  bool pausenext = false;
  const Picture* picture = nullptr;   // shown in place of the cells while set
  ConsoleBackend* backend = nullptr;  // the one installed; null until the first is asked for
};

// A plain object, initialised before any code runs: every cell written goes through it, and a
// function-local static would cost a guard check on every access.
constinit ConsoleState con{};

// The owner of the installed backend. A function-local static, made at the first install and so
// destroyed at exit before the globals a backend's destructor may still use.
std::unique_ptr<ConsoleBackend>& ownedbackend() {
  static std::unique_ptr<ConsoleBackend> owned = std::make_unique<NullBackend>();
  return owned;
}

ConsoleBackend& installed() {
  if (!con.backend) con.backend = ownedbackend().get();
  return *con.backend;
}

Cell& at(int absx, int absy) {
  return con.cells[(absy - 1) * kScreenWidth + (absx - 1)];
}

int winwidth() {
  return con.right - con.left + 1;
}
int winheight() {
  return con.bottom - con.top + 1;
}

void blankrow(int absy) {
  std::fill(&at(con.left, absy), &at(con.right, absy) + 1, Cell{' ', con.attr});
}

// Moves the window's lines from `fromrow` (absolute) down one line up; a blank line enters below.
void scrollup(int fromrow) {
  for (int row = fromrow; row < con.bottom; ++row)
    std::copy(&at(con.left, row + 1), &at(con.right, row + 1) + 1, &at(con.left, row));
  blankrow(con.bottom);
}

}  // namespace

namespace {
std::function<void()> keyidle;
}  // namespace

void setkeyidle(std::function<void()> idle) {
  keyidle = std::move(idle);
}

void runkeyidle() {
  if (keyidle) keyidle();
}

bool haskeyidle() {
  return static_cast<bool>(keyidle);
}

void ConsoleBackend::report(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
}

ConsoleBackend& setbackend(std::unique_ptr<ConsoleBackend> next) {
  installed().shutdown();
  auto& owned = ownedbackend();
  owned = next ? std::move(next) : std::make_unique<NullBackend>();
  con.backend = owned.get();
  con.pendingscan = -1;
  con.pausenext = false;
  con.picture = nullptr;
  return *con.backend;
}

ConsoleBackend& backend() {
  return installed();
}

void shutdownconsole() {
  installed().shutdown();
}

void resetconsole() {
  auto& s = con;
  s.cells.fill(Cell{' ', 7});
  s.height = kScreenHeight;
  s.left = s.top = 1;
  s.right = kScreenWidth;
  s.bottom = kScreenHeight;
  s.x = s.y = 1;
  s.attr = 7;
  s.pendingscan = -1;
  s.pausenext = false;
  s.picture = nullptr;
}

int screenheight() {
  return con.height;
}

void setscreenheight(int rows) {
  auto& s = con;
  s.height = std::clamp(rows, kScreenHeight, kMaxScreenHeight);
  std::fill(s.cells.begin() + kScreenWidth * kScreenHeight, s.cells.end(), Cell{' ', 7});
  s.left = s.top = 1;
  s.right = kScreenWidth;
  s.bottom = s.height;
  s.x = s.y = 1;
}

void window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenWidth || bottom > con.height || left > right ||
      top > bottom)
    return;
  auto& s = con;
  s.left = left;
  s.top = top;
  s.right = right;
  s.bottom = bottom;
  s.x = s.y = 1;
}

void clrscr() {
  for (int row = con.top; row <= con.bottom; ++row) blankrow(row);
  con.x = con.y = 1;
}

void gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > winwidth() || y > winheight()) return;
  con.x = x;
  con.y = y;
}

int wherex() {
  return con.x;
}
int wherey() {
  return con.y;
}

void textcolor(int color) {
  con.attr = static_cast<uint8_t>((con.attr & 0x70) | (color & 0x0F) | (color & 0x80));
}

int currentattr() {
  return con.attr;
}

// The bytes that move the cursor instead of showing a glyph: \a, \b, \n and \r.
constexpr std::array<bool, 256> kMoves = [] {
  std::array<bool, 256> t{};
  t['\a'] = t['\b'] = t['\n'] = t['\r'] = true;
  return t;
}();

namespace {

// cputs with the cursor moves (`moves`), or every byte a glyph.
template <bool moves>
void writetext(std::string_view text) {
  // The cursor is kept in locals: a cell is written through a byte, which the compiler must
  // otherwise assume can change the cursor and the window.
  const int width = winwidth(), height = winheight();
  const uint8_t attr = con.attr;
  int x = con.x, y = con.y;
  Cell* line = &at(con.left, con.top + y - 1);
  for (char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (!moves || !kMoves[ch]) {
      line[x - 1] = Cell{ch, attr};
      if (++x <= width) continue;
      x = 1;  // a wrap is a line feed too
    } else if (ch == '\r') {
      x = 1;
      continue;
    } else if (ch == '\b') {
      if (x > 1) --x;
      continue;
    } else if (ch == '\a') {
      continue;
    }
    if (y < height)
      ++y;
    else
      scrollup(con.top);
    line = &at(con.left, con.top + y - 1);
  }
  con.x = x;
  con.y = y;
}

}  // namespace

void cputs(std::string_view text) {
  writetext<true>(text);
}

void cputglyphs(std::string_view text) {
  writetext<false>(text);
}

namespace {

// Appends `text` to the buffer, padded with blanks (or zeros) to `width`; false when it is full.
bool putfield(char*& p, char* end, std::string_view text, int width, bool left, char pad) {
  const size_t fill = width > 0 && static_cast<size_t>(width) > text.size()
                          ? static_cast<size_t>(width) - text.size()
                          : 0;
  if (static_cast<size_t>(end - p) < fill + text.size()) return false;
  if (!left && pad == '0' && !text.empty() && text[0] == '-') {
    *p++ = '-';  // zeros go between the sign and the digits
    text.remove_prefix(1);
  }
  if (!left) p = std::fill_n(p, fill, pad);
  p = std::copy(text.begin(), text.end(), p);
  if (left) p = std::fill_n(p, fill, ' ');
  return true;
}

// The conversions the listings use (%d, %i, %c, %s and %% with the flags - and 0 and a width),
// formatted without the C library's stream machinery. -1 for anything else or a full buffer:
// the caller then formats with vsnprintf.
int quickformat(char* buf, size_t size, const char* f, va_list args) {
  char* p = buf;
  char* const end = buf + size;
  while (*f) {
    if (*f != '%') {
      if (p == end) return -1;
      *p++ = *f++;
      continue;
    }
    ++f;
    bool left = false;
    char pad = ' ';
    for (;; ++f) {
      if (*f == '-')
        left = true;
      else if (*f == '0')
        pad = '0';
      else
        break;
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') {
      width = width * 10 + (*f++ - '0');
      if (width > 1000) return -1;
    }
    char digits[16];
    std::string_view text;
    switch (*f++) {
      case 'd':
      case 'i': {
        const int v = va_arg(args, int);
        unsigned magnitude = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        char* q = digits + sizeof digits;
        do *--q = static_cast<char>('0' + magnitude % 10);
        while ((magnitude /= 10) != 0);
        if (v < 0) *--q = '-';
        text = std::string_view(q, static_cast<size_t>(digits + sizeof digits - q));
        break;
      }
      case 'c':
        if (pad == '0') return -1;
        digits[0] = static_cast<char>(va_arg(args, int));
        text = std::string_view(digits, 1);
        break;
      case 's': {
        const char* str = va_arg(args, const char*);
        if (pad == '0' || !str) return -1;
        text = str;
        break;
      }
      case '%':
        if (left || width || pad != ' ') return -1;
        text = "%";
        break;
      default:
        return -1;
    }
    if (!putfield(p, end, text, width, left, pad)) return -1;
  }
  return static_cast<int>(p - buf);
}

}  // namespace

void cprintf(const char* format, ...) {
  // Into the stack, by the quick formatter where it can; only a text longer than the buffer is
  // formatted again into the heap.
  char buf[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = quickformat(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) {
    va_list slow;
    va_copy(slow, again);
    n = std::vsnprintf(buf, sizeof buf, format, slow);
    va_end(slow);
  }
  if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
    cputs(std::string_view(buf, static_cast<size_t>(n)));
  } else if (n > 0) {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    cputs(std::string_view(big.data(), static_cast<size_t>(n)));
  }
  va_end(again);
}

void puttext(int left, int top, int right, int bottom, const uint8_t* image) {
  if (left < 1 || top < 1 || right > kScreenWidth || bottom > con.height || left > right ||
      top > bottom)
    return;
  for (int row = top; row <= bottom; ++row)
    for (int cx = left; cx <= right; ++cx) {
      at(cx, row) = Cell{image[0], image[1]};
      image += 2;
    }
}

void delline() {
  auto& s = con;
  scrollup(s.top + s.y - 1);
}

void pausewait() {
  con.pausenext = true;
}

void showpicture(const Picture& picture) {
  con.picture = &picture;
}

void showtext() {
  con.picture = nullptr;
}

Display display() {
  return con.picture ? Display::picture : Display::text;
}

const Picture* shownpicture() {
  return con.picture;
}

namespace {

void presentnow() {
  auto& s = con;
  if (s.picture)
    installed().presentpicture(*s.picture);
  else
    installed().present(s.cells, s.left + s.x - 1, s.top + s.y - 1);
}

// Waits for the next whole key from the backend; the end of input ends the program.
KeyEvent waitforkey() {
  auto& s = con;
  const WaitKind kind = s.pausenext ? WaitKind::pause
                        : s.picture ? WaitKind::picture
                                    : WaitKind::key;
  installed().waiting(kind, s.cells);
  presentnow();
  KeyEvent key;
  if (!installed().waitkey(key)) {
    // The end of scripted input: nothing further can be typed, so the run ends here.
    if (kind == WaitKind::key) installed().inputended(s.cells);
    installed().report("input ended\n");
    installed().shutdown();
    std::fflush(stdout);
    std::exit(2);
  }
  s.pausenext = false;
  return key;
}

}  // namespace

int getch() {
  auto& s = con;
  if (s.pendingscan >= 0) {
    int code = s.pendingscan;
    s.pendingscan = -1;
    return code;
  }
  KeyEvent key = waitforkey();
  if (key.code == 0) {
    s.pendingscan = key.scan;
    return 0;
  }
  return key.code;
}

KeyEvent readkey() {
  auto& s = con;
  if (s.pendingscan >= 0) {
    // The rest of a key whose first half getch() already gave.
    KeyEvent rest{0, s.pendingscan};
    s.pendingscan = -1;
    return rest;
  }
  return waitforkey();
}

int kbhit() {
  auto& s = con;
  if (s.pendingscan >= 0) return 1;
  presentnow();
  return installed().keywaiting() ? 1 : 0;
}

const ScreenImage& screen() {
  return con.cells;
}

Cell cellat(int x, int y) {
  return at(x, y);
}

std::string rowtext(int y) {
  std::string out;
  int last = kScreenWidth;
  while (last >= 1 && (at(last, y).ch == ' ' || at(last, y).ch == 0)) --last;
  for (int cx = 1; cx <= last; ++cx) appendutf8(out, cp437touni(at(cx, y).ch));
  return out;
}

std::string screentext() {
  std::string out;
  for (int row = 1; row <= con.height; ++row) {
    out += rowtext(row);
    out += '\n';
  }
  return out;
}

}  // namespace warpnav
