// Reading the data files as DOS text mode did, and the decimal conversion typed numbers use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace warpnav {

// The text a DOS text-mode read sees: CR LF becomes LF, and a Ctrl-Z (byte 26) ends the file.
std::string dostext(std::string_view raw);

// Reads a whole file in binary; false when it cannot be opened or read.
bool readfile(const std::string& path, std::string& out);

// Splits text as a line read of at most 79 characters does: each piece stops after a line feed
// or at 79 characters, and a longer line goes on in the next piece.
class LineReader {
 public:
  static constexpr size_t kMaxPiece = 79;
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next piece, line feed included when it has one; false at the end of the text.
  bool next(std::string_view& piece);

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The standard decimal conversion: leading blanks and a sign, digits up to the first other
// character, no digits gives 0. The value saturates instead of overflowing.
long readlong(std::string_view text);
// The same kept in a signed 16-bit integer (its low 16 bits).
int16_t readdecimal(std::string_view text);
// A value clamped into the signed 16-bit range.
int16_t clamp16(long value);

}  // namespace warpnav
