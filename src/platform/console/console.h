// The 80x25 text console: cell screen, current window, cursor and attribute, conio-style
// operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace warpnav {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;
// A taller terminal lends the screen its rows, up to this many.
inline constexpr int kMaxScreenHeight = 200;

// One screen cell: a code page 437 character and its attribute (fg bits 0-3, bg 4-6, blink 7).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};
// Room for the tallest screen; rows below screenheight() stay blank.
using ScreenImage = std::array<Cell, kScreenWidth * kMaxScreenHeight>;

// A key from a backend: a character code, or code 0 with a PC scan code for keys without one.
struct KeyEvent {
  int code = 0;
  int scan = 0;
  bool operator==(const KeyEvent&) const = default;
};

// Character codes the input line and the pause compare keys with.
inline constexpr int kEnter = 13;
inline constexpr int kBackspace = 8;
inline constexpr int kEscape = 27;

// PC scan codes of the keys without a character code.
namespace scan {
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                     kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
}  // namespace scan

struct Picture;

// What the screen shows: the text cells, or a picture in their place (the cells are kept).
enum class Display { text, picture };

// What a wait for a key is for: an ordinary key, the page pause, or the end of a picture.
enum class WaitKind { key, pause, picture };

// How the terminal comes back from a child program: after a key on the normal screen (what the
// child wrote stays readable until then), or at once.
enum class Handback { afterkey, now };

// Where the screen is shown and keys come from. The console owns exactly one at a time.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the text screen as it is now; called before every wait for a key while it is shown.
  virtual void present(const ScreenImage& screen, int cursorx, int cursory) = 0;
  // Shows a picture in place of the text screen; called before every wait while it is shown.
  virtual void presentpicture(const Picture&) {}
  // Whether pictures can be shown at all; when not, `why` says why (graphics start reports it).
  virtual bool canshowpictures(std::string& why) {
    (void)why;
    return true;
  }
  // Told once before a wait what the wait is for (batch mode writes its output there).
  virtual void waiting(WaitKind, const ScreenImage&) {}
  // Waits for the next key; false when input has ended.
  virtual bool waitkey(KeyEvent& key) = 0;
  // True while a key is waiting; consumes nothing.
  virtual bool keywaiting() = 0;
  // Input ended while a key was awaited: the backend's last word before the program ends.
  virtual void inputended(const ScreenImage&) {}
  // Hands the terminal to a child program and takes it back.
  virtual void suspend() {}
  virtual void resume(Handback) {}
  // A message that would go to standard error, shown so that the user can read it.
  virtual void report(std::string_view message);
  // Gives the terminal back for good; called on every way out.
  virtual void shutdown() {}
  // The rows the screen may have here: 25, or a taller terminal's rows (at most 200).
  virtual int screenrows() { return kScreenHeight; }

  // A file the user asked for (the print file, a map's PNG) could not be written; reported as it
  // happens, and a batch run then ends with status 1 so that a script sees it.
  bool writefailed = false;
};

// Installs a backend (the previous one is shut down); returns the one installed.
ConsoleBackend& setbackend(std::unique_ptr<ConsoleBackend> backend);
ConsoleBackend& backend();
// Restores the terminal: shuts the backend down. Safe to call more than once.
void shutdownconsole();
// Blank screen of 25 rows, whole-screen window, cursor home, attribute 7; keeps the backend.
void resetconsole();
// The screen's rows now: 25, or more where the terminal lends them.
int screenheight();
// Makes the screen `rows` tall (25 to 200): rows below 25 are blanked and the window becomes the
// whole screen. Called where the menu is drawn, so a command never sees the height change.
void setscreenheight(int rows);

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
// Writes every byte of `text` as its glyph, control bytes (\r, \b, \n, NUL...) too; wraps and
// scrolls as cputs does.
void cputglyphs(std::string_view text);
// Copies (character, attribute) byte pairs row by row to the absolute rectangle.
void puttext(int left, int top, int right, int bottom, const uint8_t* image);
void delline();
// One byte of a key: its character code, or 0 and then its scan code on the next call.
int getch();
// The whole next key, so that no half of a two-part key is left for the next reader.
KeyEvent readkey();
int kbhit();

// While a person is awaited at a key, `idle` runs about once a second (the terminal's waits; a
// key script never waits). Empty: nothing runs. The caller keeps what `idle` uses alive.
void setkeyidle(std::function<void()> idle);
// Runs the idle work, if any: what a backend calls when a second has passed without a key.
void runkeyidle();
bool haskeyidle();

// Marks the next wait for a key as the page pause's (batch mode writes the screen there).
void pausewait();

// Shows `picture` in place of the text screen until showtext(); the picture must stay alive
// meanwhile. The text cells are kept and come back whole.
void showpicture(const Picture& picture);
void showtext();
Display display();
// The picture shown now, or null while the text screen is.
const Picture* shownpicture();
// Hands the terminal to a child program while `run` runs; the screen comes back afterwards, as
// `how` says.
template <typename F>
auto withterminalhandedover(Handback how, F&& run) {
  struct Resume {
    Handback how;
    ~Resume() { backend().resume(how); }
  };
  backend().suspend();
  Resume resume{how};
  return run();
}

// Reading the screen: cells by absolute position, and the whole screen as UTF-8 text.
const ScreenImage& screen();
Cell cellat(int x, int y);
int currentattr();
// The screen's rows as UTF-8 lines, trailing blanks removed, each ending in "\n".
std::string screentext();
std::string rowtext(int y);

}  // namespace warpnav
