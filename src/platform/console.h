// The 80x25 text console: cell screen, current window, cursor and attribute, conio-style
// operations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace warpnav {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

// One screen cell: a code page 437 character and its attribute (fg bits 0-3, bg 4-6, blink 7).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};
using ScreenImage = std::array<Cell, kScreenWidth * kScreenHeight>;

// A key from a backend: a character code, or code 0 with a PC scan code for keys without one.
struct KeyEvent {
  int code = 0;
  int scan = 0;
};

// PC scan codes of the keys without a character code.
namespace scan {
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                     kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
}  // namespace scan

// Where the screen is shown and keys come from. The console owns exactly one at a time.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the screen as it is now; called before every wait for a key.
  virtual void present(const ScreenImage& screen, int cursorx, int cursory) = 0;
  // Waits for the next key; false when input has ended.
  virtual bool waitkey(KeyEvent& key) = 0;
  // True while a key is waiting; consumes nothing.
  virtual bool keywaiting() = 0;
  // The next wait is the page pause (batch mode writes the screen there).
  virtual void pausing(const ScreenImage&) {}
  // Input ended while a key was awaited: the backend's last word before the program ends.
  virtual void inputended(const ScreenImage&) {}
  // Hands the terminal to a child program and takes it back.
  virtual void suspend() {}
  virtual void resume() {}
  // A message that would go to standard error, shown so that the user can read it.
  virtual void report(std::string_view message);
  // Gives the terminal back for good; called on every way out.
  virtual void shutdown() {}
};

// Installs a backend (the previous one is shut down); returns the one installed.
ConsoleBackend& setbackend(std::unique_ptr<ConsoleBackend> backend);
ConsoleBackend& backend();
// Restores the terminal: shuts the backend down. Safe to call more than once.
void shutdownconsole();
// Blank screen, whole-screen window, cursor home, attribute 7; keeps the backend.
void resetconsole();

// conio operations. Coordinates count from 1; window() takes absolute ones, the rest
// window-relative.
void window(int left, int top, int right, int bottom);
void clrscr();
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int color);
void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void cputs(std::string_view text);
// Copies (character, attribute) byte pairs row by row to the absolute rectangle.
void puttext(int left, int top, int right, int bottom, const uint8_t* image);
void delline();
int getch();
int kbhit();

// Marks the next getch() as the page pause's wait.
void pausewait();
// Hands the terminal to a child program while `run` runs; the screen comes back afterwards.
template <typename F>
auto withterminalhandedover(F&& run) {
  struct Resume {
    ~Resume() { backend().resume(); }
  };
  backend().suspend();
  Resume resume;
  return run();
}

// Reading the screen: cells by absolute position, and the whole screen as UTF-8 text.
const ScreenImage& screen();
Cell cellat(int x, int y);
int currentattr();
// The 25 rows as UTF-8 lines, trailing blanks removed, each ending in "\n".
std::string screentext();
std::string rowtext(int y);

}  // namespace warpnav
