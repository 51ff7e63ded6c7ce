// UTF-8 decoding, the upper half of code page 437 by Unicode code point, printable file names.
#include "universe/codepage.h"

#include <array>
#include <cstdint>
#include <string>

namespace warpnav {
namespace {

// The code points of bytes 0x80 to 0xFF. The lower half is left out on purpose: its glyphs share
// their bytes with the control characters (line feed, backspace) a note's text must not gain.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the well-formed sequence at `text[at]`, moving `at` past it; kInvalid for a
// malformed, overlong, cut or surrogate sequence.
char32_t decode(std::string_view text, size_t& at) {
  const auto b = static_cast<uint8_t>(text[at]);
  size_t len;
  char32_t cp, least;
  if (b < 0x80) {
    ++at;
    return b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, least = 0x10000;
  } else {
    return kInvalid;
  }
  if (text.size() - at < len) return kInvalid;
  for (size_t k = 1; k < len; ++k) {
    const auto c = static_cast<uint8_t>(text[at + k]);
    if ((c & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  at += len;
  return cp;
}

char tocp437(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (size_t i = 0; i < kUpperHalf.size(); ++i)
    if (kUpperHalf[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

void hexbyte(std::string& out, uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

}  // namespace

std::string printablename(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    const size_t start = at;
    const char32_t cp = decode(name, at);
    if (cp == kInvalid) {
      hexbyte(out, static_cast<uint8_t>(name[at++]));
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      for (size_t k = start; k < at; ++k) hexbyte(out, static_cast<uint8_t>(name[k]));
    } else {
      out.append(name.substr(start, at - start));
    }
  }
  return out;
}

bool isutf8text(std::string_view text) {
  bool above = false;
  for (size_t at = 0; at < text.size();) {
    const char32_t cp = decode(text, at);
    if (cp == kInvalid) return false;
    above |= cp >= 0x80;
  }
  return above;
}

void makecp437text(std::string& text) {
  if (!isutf8text(text)) return;
  // Every character becomes one byte, so the text is rewritten in place, never ahead of reading.
  size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0, out = 0;
  while (at < text.size()) text[out++] = tocp437(decode(text, at));
  text.resize(out);
}

std::string cp437text(std::string_view text) {
  std::string out(text);
  makecp437text(out);
  return out;
}

}  // namespace warpnav
