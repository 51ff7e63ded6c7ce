// The input line in row 11 of the menu frame: clearing it, asking a question, reading a reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace warpnav {

// The reply buffer most questions use, and the longest reply the line reader takes at all.
inline constexpr size_t kReplyBuffer = 80;
inline constexpr size_t kMaxReply = 255;

// Esc at a question cancels the command that asked it: ngets throws this, the command loop
// (process) catches it and goes back to the menu without a pause, and the menu's own question
// simply asks again. Commands need no code of their own for it; nothing else catches it.
struct Cancelled {};

// What a help key does at a question. `f1`: F1 shows the help screen and the question comes back
// with what was typed (any question); `number`: so does `?` (a question that takes a number, a
// list of them or a class, never free text).
enum class HelpKey { f1, number };

// What F1 (or `?`) at a question shows; empty: the key types nothing. The caller keeps what it
// uses alive. The question's line, cursor and output window come back afterwards.
void setquestionhelp(std::function<void()> show);

// Redraws the empty input field (45 middle dots) and puts the cursor at its start.
void clearline();
// Clears the field, writes `message` and reads the reply typed behind it. The whole screen must
// be the console window. The reply holds at most `buffer` - 1 characters.
std::string prompt(std::string_view message, size_t buffer = kReplyBuffer,
                   HelpKey help = HelpKey::f1);
// Reads one reply with echo and backspace editing until Enter; it holds at most `buffer` - 1
// (at most 255) characters, and further characters are ignored. Esc throws Cancelled; the help
// keys do as `help` says.
std::string ngets(size_t buffer = kReplyBuffer, HelpKey help = HelpKey::f1);
// A question whose reply is read as a decimal number (0 when it holds none); `?` shows the help.
int16_t promptnumber(std::string_view message, size_t buffer = kReplyBuffer);

}  // namespace warpnav
