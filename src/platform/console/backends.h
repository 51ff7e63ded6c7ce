// The console backends: the terminal (ncursesw), and the headless screen for tests and batch mode.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/picture/pictureview.h"

namespace warpnav {

// The in-memory screen: keys come from `nextbyte` (a byte 0..255, or -1 when input has ended).
// A line feed, or a carriage return followed by a line feed, is one Enter (13); 127 is Backspace
// (8); a 0 byte is a key without a character code, whose scan code is the next byte.
class HeadlessBackend : public ConsoleBackend {
 public:
  explicit HeadlessBackend(std::function<int()> nextbyte);
  void present(const ScreenImage&, int, int) override {}
  bool waitkey(KeyEvent& key) override;
  bool keywaiting() override;
  void waiting(WaitKind kind, const ScreenImage& screen) override;
  void inputended(const ScreenImage& screen) override;
  void report(std::string_view message) override;
  int screenrows() override { return rows; }

  // The rows the screen takes where the menu is drawn: 25, as in batch mode, unless a test makes
  // it a taller terminal.
  int rows = kScreenHeight;
  // Screens written at each pause and at the end of input, as screentext() plus "\f\n", and
  // messages meant for standard error: kept here for the tests unless `echo` is set.
  std::vector<std::string> pages;
  std::string reports;
  // When set (batch mode), pages go to standard output and reports to standard error as they
  // come, and neither is kept. A page that cannot be written ends the program (outputlost).
  bool echo = false;

 private:
  int next();
  void writepage(const ScreenImage& screen);
  std::function<int()> nextbyte_;
  std::string page_;  // the page being written, its room kept from page to page
  int peeked_ = -2;   // -2: nothing peeked
  bool aftercr_ = false;
};

// A headless screen fed from a fixed key script (tests).
std::unique_ptr<HeadlessBackend> makescripted(std::string keys);
// The batch-mode screen: keys from standard input, pages to standard output.
std::unique_ptr<HeadlessBackend> makebatch();

// The terminal screen on ncursesw, drawing pictures as `pictures` says (detected when automatic);
// null with `error` set when the terminal cannot be used.
std::unique_ptr<ConsoleBackend> maketerminal(std::string& error,
                                             PictureMode pictures = PictureMode::automatic);

// Writes `text` to standard output and flushes it; false, with errno set, when either fails.
bool writestdout(std::string_view text);
// Ends the program after standard output failed (`err` the reason): the message on standard
// error, exit status 1.
[[noreturn]] void outputlost(int err);

// The screen as batch mode writes it: its rows (25 in batch mode) as UTF-8 without trailing blanks,
// then a form feed line.
std::string pagetext(const ScreenImage& screen);
// The same into `out`, whose capacity is kept from page to page.
void pagetext(const ScreenImage& screen, std::string& out);

}  // namespace warpnav
