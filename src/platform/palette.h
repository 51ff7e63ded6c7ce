// The 16 colours of the text palette as RGB, for pictures and for terminals that take RGB.
#pragma once

#include <array>
#include <cstdint>

namespace warpnav {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// Colour numbers 0-15: black, blue, green, cyan, red, magenta, brown, light grey, dark grey,
// light blue, light green, light cyan, light red, light magenta, yellow, white.
inline constexpr std::array<Rgb, 16> kPalette = {{{0x00, 0x00, 0x00},
                                                  {0x00, 0x00, 0xAA},
                                                  {0x00, 0xAA, 0x00},
                                                  {0x00, 0xAA, 0xAA},
                                                  {0xAA, 0x00, 0x00},
                                                  {0xAA, 0x00, 0xAA},
                                                  {0xAA, 0x55, 0x00},
                                                  {0xAA, 0xAA, 0xAA},
                                                  {0x55, 0x55, 0x55},
                                                  {0x55, 0x55, 0xFF},
                                                  {0x55, 0xFF, 0x55},
                                                  {0x55, 0xFF, 0xFF},
                                                  {0xFF, 0x55, 0x55},
                                                  {0xFF, 0x55, 0xFF},
                                                  {0xFF, 0xFF, 0x55},
                                                  {0xFF, 0xFF, 0xFF}}};

}  // namespace warpnav
