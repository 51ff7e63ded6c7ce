// Note text written by a Linux editor: UTF-8 turned into the code page 437 bytes the screen and
// the print file use; file names made safe to print.
#pragma once

#include <string>
#include <string_view>

namespace warpnav {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or cut sequences) and holds
// at least one character above ASCII.
bool isutf8text(std::string_view text);
// `text` in code page 437 when it is UTF-8 text as isutf8text() says: each character code page
// 437 has in its upper half becomes that byte, any other one above ASCII becomes '?', and a
// leading byte order mark is dropped. Any other text is taken to be code page 437 already and
// comes back unchanged.
std::string cp437text(std::string_view text);
// The same in place.
void makecp437text(std::string& text);

// A file name fit for a message on a terminal: its well-formed UTF-8 characters as they are,
// every control byte (C1 controls included), DEL and every byte of a malformed sequence as
// \xNN, so that a name cannot play escape sequences.
std::string printablename(std::string_view name);

}  // namespace warpnav
