// The input line: field of dots, echo, backspace that restores the dot.
#include "ui/input.h"

#include <algorithm>
#include <vector>

#include "platform/console/console.h"
#include "ui/pause.h"
#include "universe/text.h"

namespace warpnav {
namespace {

// The field: 45 cells of row 11 from column 6, between the frame's borders.
constexpr int kFieldLeft = 6;
constexpr int kFieldWidth = 45;

std::function<void()> questionhelp;

// The help screen over the output window; then the window's cells, the cursor on the input line
// and the colour as they were, so that the question goes on where it stood.
void showquestionhelp() {
  const std::vector<uint8_t> saved = windowcells();
  const int x = wherex(), y = wherey(), attr = currentattr();
  questionhelp();
  putwindowcells(saved);
  window(1, 1, kScreenWidth, screenheight());
  gotoxy(x, y);
  textcolor(attr);
}

}  // namespace

void setquestionhelp(std::function<void()> show) {
  questionhelp = std::move(show);
}

void clearline() {
  textcolor(7);
  gotoxy(kFieldLeft, 11);
  cputs(std::string(kFieldWidth, '\xFA'));
  gotoxy(kFieldLeft, 11);
}

std::string ngets(size_t buffer, HelpKey help) {
  const size_t limit = std::min(kMaxReply, buffer > 0 ? buffer - 1 : 0);
  // The cells from the reply's start to the field's end. A reply longer than they are shows its
  // end there, so that the echo never runs over the frame.
  const int x = wherex(), y = wherey();
  const size_t room = static_cast<size_t>(std::max(0, kFieldLeft + kFieldWidth - x));
  const auto showend = [&](const std::string& reply) {
    gotoxy(x, y);
    cputglyphs(std::string_view(reply).substr(reply.size() - room));
  };
  std::string reply;
  for (;;) {
    const KeyEvent key = readkey();
    if (key.code == kEnter) break;
    if (key.code == kEscape) throw Cancelled{};
    const bool f1 = key.code == 0 && key.scan == scan::kF1;
    if (questionhelp && (f1 || (help == HelpKey::number && key.code == '?'))) {
      showquestionhelp();
      continue;
    }
    if (key.code == 0) continue;  // a key without a character code (arrows, F-keys) types nothing
    if (key.code == kBackspace) {
      if (reply.size() > room) {
        reply.pop_back();
        showend(reply);
      } else if (!reply.empty()) {
        reply.pop_back();
        cputs("\b\xFA\b");
      }
      continue;
    }
    // A full reply takes no more characters but still waits for Enter, so that nothing typed
    // beyond it runs early or spills into the next question.
    if (reply.size() >= limit) continue;
    reply += static_cast<char>(key.code);
    if (reply.size() > room)
      showend(reply);
    else
      cprintf("%c", key.code);
  }
  return reply;
}

std::string prompt(std::string_view message, size_t buffer, HelpKey help) {
  clearline();
  cprintf("%.*s", static_cast<int>(message.size()), message.data());
  return ngets(buffer, help);
}

int16_t promptnumber(std::string_view message, size_t buffer) {
  return readdecimal(prompt(message, buffer, HelpKey::number));
}

}  // namespace warpnav
