// The input line: field of dots, echo, backspace that restores the dot.
#include "ui/input.h"

#include <algorithm>

#include "platform/console/console.h"
#include "universe/text.h"

namespace warpnav {

void clearline() {
  textcolor(7);
  gotoxy(6, 11);
  cputs(std::string(45, '\xFA'));
  gotoxy(6, 11);
}

std::string ngets(size_t buffer, bool helpkey) {
  const size_t limit = std::min(kMaxReply, buffer > 0 ? buffer - 1 : 0);
  std::string reply;
  for (;;) {
    const KeyEvent key = readkey();
    if (key.code == kEnter) break;
    if (key.code == kEscape) throw Cancelled{};
    if (helpkey && key.code == 0 && key.scan == scan::kF1) return "?";
    if (key.code == 0) continue;  // a key without a character code (arrows, F-keys) types nothing
    if (key.code == kBackspace) {
      if (!reply.empty()) {
        reply.pop_back();
        cputs("\b\xFA\b");
      }
      continue;
    }
    // A full reply takes no more characters but still waits for Enter, so that nothing typed
    // beyond it runs early or spills into the next question.
    if (reply.size() >= limit) continue;
    reply += static_cast<char>(key.code);
    cprintf("%c", key.code);
  }
  return reply;
}

std::string prompt(std::string_view message, size_t buffer, bool helpkey) {
  clearline();
  cprintf("%.*s", static_cast<int>(message.size()), message.data());
  return ngets(buffer, helpkey);
}

int16_t promptnumber(std::string_view message, size_t buffer) {
  return readdecimal(prompt(message, buffer));
}

}  // namespace warpnav
