// Code page 437 to Unicode, for drawing the cell screen and writing it as text.
#pragma once

#include <cstdint>
#include <string>

namespace warpnav {

// The Unicode code point of a code page 437 byte (0 shows as a blank).
char32_t cp437touni(uint8_t ch);
// Appends the UTF-8 form of a code point.
void appendutf8(std::string& out, char32_t cp);

}  // namespace warpnav
