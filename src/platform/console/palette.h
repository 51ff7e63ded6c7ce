// The 16 colours of the text screen and of pictures: their numbers and their RGB values.
#pragma once

#include <array>
#include <cstdint>

namespace warpnav {

// Colour numbers, shared by text attributes and picture pixels.
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                     kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
                     kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The standard VGA text palette, indexed by colour number.
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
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
    {0xFF, 0xFF, 0xFF},
}};

// The ANSI (and curses) colour number, 0-7, of a colour number's low three bits: the PC counts
// blue first, ANSI red first.
constexpr int ansicolour(int colour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[colour & 7];
}

// The index of the xterm 256-colour palette nearest to `c`, among its 6x6x6 cube and grey ramp
// (16-255, which terminals do not retheme as they do 0-15).
constexpr int xtermcolour(const Rgb& c) {
  int best = 16, bestdist = 1 << 30;
  for (int i = 16; i < 256; ++i) {
    int r, g, b;
    if (i < 232) {
      const int n = i - 16;
      r = n / 36 ? 55 + 40 * (n / 36) : 0;
      g = n / 6 % 6 ? 55 + 40 * (n / 6 % 6) : 0;
      b = n % 6 ? 55 + 40 * (n % 6) : 0;
    } else {
      r = g = b = 8 + 10 * (i - 232);
    }
    const int d = (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
    if (d < bestdist) bestdist = d, best = i;
  }
  return best;
}

}  // namespace warpnav
