// DOS text-mode reading, line pieces and decimal conversion.
#include "universe/text.h"

#include <fstream>
#include <iterator>

namespace warpnav {

std::string dostext(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\x1a') break;
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += c;
  }
  return out;
}

bool readfile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool LineReader::next(std::string_view& piece) {
  if (pos_ >= text_.size()) return false;
  size_t end = pos_;
  while (end < text_.size() && end - pos_ < kMaxPiece) {
    if (text_[end++] == '\n') break;
  }
  piece = text_.substr(pos_, end - pos_);
  pos_ = end;
  return true;
}

long readlong(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000L) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

int16_t readdecimal(std::string_view text) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(readlong(text))));
}

int16_t clamp16(long value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

}  // namespace warpnav
