// Code page 437 to Unicode, for drawing the cell screen and writing it as text, and UTF-8 both
// ways.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace warpnav {

// The Unicode code point of a code page 437 byte (0 shows as a blank).
char32_t cp437touni(uint8_t ch);
// Appends the UTF-8 form of a code point.
void appendutf8(std::string& out, char32_t cp);
// The code point of the UTF-8 sequence at `text[at]`, moving `at` past it; a malformed or cut
// sequence gives U+FFFD and moves past its first byte (or the bytes that belonged to it).
char32_t decodeutf8(std::string_view text, size_t& at);

}  // namespace warpnav
