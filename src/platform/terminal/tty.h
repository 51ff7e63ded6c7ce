// The terminal device without curses: the signals that must give it back, stop and continue,
// opening /dev/tty, and the wait for one key in raw mode after a child program.
#pragma once

#include <cstdio>
#include <string_view>

namespace warpnav {

// How the handlers give the terminal back and take it again; set once by the terminal screen.
struct TtyHooks {
  void (*leave)() = nullptr;   // leaves the program's modes (async-signal context)
  void (*atexit)() = nullptr;  // gives the terminal back for good at exit
};
// Installs the handlers once, before curses starts, so that curses puts in none of its own: every
// signal whose default ends the process, std::terminate and a stop give the terminal back while
// the program owns it (a fatal signal then ends the process as it would have); a continue marks
// that the modes need restoring. Signals the user's shell set to be ignored stay ignored.
void installttyhooks(const TtyHooks& hooks);

// What the fatal signals' handler gives back with async-signal-safe calls alone: the tty modes
// of `fd` as they are now (saved before curses changes them), and the fixed `sequence` that
// leaves the program's screen modes, written to `fd`.
void savettymodes(int fd);
void setttyreset(int fd, std::string_view sequence);

// Whether the program has the terminal in its own modes now (not ended, not lent to a child).
void setttyowned(bool owned);
bool ttyowned();
// True once after the process was stopped and continued (then the modes must be restored).
bool takecontinued();
// Stops the process as the terminal's suspend key would (Ctrl-Z read in raw mode); returns once
// it is continued. The stop handler gives the terminal back meanwhile.
void stopself();

// Opens the controlling terminal for reading and writing; null when there is none.
std::FILE* opentty();
// Waits for one key straight from the terminal in raw mode and takes that key whole (the rest of
// its escape or UTF-8 sequence) and nothing after it; false when the terminal is gone.
bool rawkey(int fd);

}  // namespace warpnav
