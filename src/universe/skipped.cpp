// Skipped lines: their text as the quality report shows it, and the word comparison of a line
// with the reader's reading of it.
#include "universe/skipped.h"

#include <array>
#include <cstdint>

namespace warpnav {
namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void LineTally::skip(std::string_view piece, std::string reading) {
  if (!out_) return;
  std::string text;
  for (char c : piece) {
    if (c == '\n' || c == '\r') continue;
    if (text.size() == 80) break;
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  out_->push_back(SkippedLine{file_, line_, std::move(text), std::move(reading)});
}

bool sameline(std::string_view line, const LineWord* words, size_t count) {
  // Blanks, digits and everything else, looked up rather than compared: every line of the
  // warp and port files passes here.
  static constexpr auto kind = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\r', '\n'}) t[c] = 1;
    for (unsigned char c = '0'; c <= '9'; ++c) t[c] = 2;
    return t;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = p + line.size();
  auto blanks = [&] {
    while (p < end && kind[*p] == 1) ++p;
  };
  for (size_t k = 0; k < count; ++k) {
    blanks();
    const bool minus = p < end && *p == '-';
    if (minus) {
      ++p;
      blanks();
    }
    const auto* start = p;
    long value = 0;
    // At most 15 digits are added up (no overflow); a longer run is never a value read.
    for (; p < end && kind[*p] == 2; ++p)
      if (p - start < 15) value = value * 10 + (*p - '0');
    if (p == start || p - start > 15 || (minus ? -value : value) != words[k].value) return false;
    if (words[k].percent) {
      if (p >= end || *p != '%') return false;
      ++p;
    }
    if (p < end && kind[*p] != 1) return false;
  }
  blanks();
  return p == end;
}

std::string linetext(const LineWord* words, size_t count) {
  std::string s;
  for (size_t k = 0; k < count; ++k) {
    if (k) s += ' ';
    s += std::to_string(words[k].value);
    if (words[k].percent) s += '%';
  }
  return s;
}

bool blankline(std::string_view piece) {
  for (char c : piece)
    if (!blank(c)) return false;
  return true;
}

}  // namespace warpnav
