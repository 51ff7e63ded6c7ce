// The input line in row 11 of the menu frame: clearing it, asking a question, reading a reply.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Redraws the empty input field (45 middle dots) and puts the cursor at its start.
void clearline();
// Clears the field, writes `message` and reads the reply typed behind it. The whole screen must
// be the console window. The reply holds at most `buffer` - 1 characters.
std::string prompt(std::string_view message, size_t buffer = kReplyBuffer, bool helpkey = false);
// Reads one reply with echo and backspace editing until Enter; it holds at most `buffer` - 1
// (at most 255) characters, and further characters are ignored. Esc throws Cancelled; with
// `helpkey`, F1 ends the reply at once as "?".
std::string ngets(size_t buffer = kReplyBuffer, bool helpkey = false);
// A question whose reply is read as a decimal number (0 when it holds none).
int16_t promptnumber(std::string_view message, size_t buffer = kReplyBuffer);

}  // namespace warpnav
