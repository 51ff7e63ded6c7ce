// Reading the data files as DOS text mode did, the decimal conversion typed numbers use, and the
// checked writes the programs share.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace warpnav {

// The text a DOS text-mode read sees: CR LF becomes LF, and a Ctrl-Z (byte 26) ends the file.
std::string dostext(std::string_view raw);
// The same in place.
void makedostext(std::string& text);

// Reads a whole file in binary; false when it cannot be opened or read.
bool readfile(const std::string& path, std::string& out);

// Splits text as a line read of at most 79 characters does: each piece stops after a line feed
// or at 79 characters, and a longer line goes on in the next piece. Over dostext() this gives
// the pieces PieceReader gives from the raw bytes.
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

// What identifies a file's content without reading it: device, inode, size, modification time
// (device and inode only for what is not a regular file); all zero when it does not exist.
struct FileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, seconds = 0, nanoseconds = 0;
  bool regular = false;  // a regular file, which can be read again without waiting
  bool operator==(const FileStamp&) const = default;
};
// The stamp of `path` as it is now.
FileStamp stampfile(const std::string& path);

// A data file opened for reading: `fd` is -1 when it cannot be opened. What is neither a regular
// file nor a pipe (`irregular`: a character or block device, a directory, a socket) is never
// read: a device may never end or may wait on hardware, a directory has no text. A pipe is
// opened like a regular file: the user asked for what it carries.
struct DataFile {
  int fd = -1;
  bool irregular = false;
  // The size of a regular file when it was opened; -1 for a pipe.
  long long size = -1;
  // The file's stamp as opened (as stampfile gives it, from the open descriptor when there is
  // one): what was read is what it names.
  FileStamp stamp;
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();
};
// Opens `path` as a data file (blocks on a pipe until it has a writer, as any reader does).
// Without `pipes`, a pipe is left unopened (`fd` -1, not `irregular`).
void opendata(const std::string& path, DataFile& file, bool pipes = true);
// Reads what is left of the open file `fd` into `out`; false on a read error.
bool readall(int fd, std::string& out);
// The same for a data file opened by opendata: a regular file is read to the size it had then.
bool readall(const DataFile& file, std::string& out);

// Writes `text` to standard output and flushes it; false, with errno set, when it could not be
// written whole (a full disk, a closed descriptor, a pipe whose reader has gone).
bool writeoutput(std::string_view text);
// Replaces the file `path` with `text` through a temporary file in its directory, flushed to the
// disk and renamed into place: a failure leaves the old file (or none) and no temporary behind.
// The new file keeps the old one's mode, else gets the usual one. Returns "" or what failed and
// why, naming the file as printablename() shows it.
std::string replacefile(const std::string& path, std::string_view text);

// One to five decimal digits at `p` into `value`: the end of them, or null when there are none
// or more than five. The readers' quick way over a line of the usual shape; `p` is within a line
// that ends in a line feed.
[[gnu::always_inline]] inline const char* fivedigits(const char* p, long& value) {
  if (*p < '0' || *p > '9') return nullptr;
  value = *p++ - '0';
  for (int n = 1; *p >= '0' && *p <= '9'; ++n) {
    if (n == 5) return nullptr;
    value = value * 10 + (*p++ - '0');
  }
  return p;
}

// The line pieces of DOS text, read a chunk at a time from a file descriptor or from bytes in
// memory, so that a reader takes only the lines it uses: the same pieces as LineReader over
// dostext() of the whole text. A piece of a CR LF ending holds the LF alone.
class PieceReader {
 public:
  static constexpr size_t kMaxPiece = 79;
  static constexpr size_t kChunk = 65536;
  // Reads `fd` (not owned) `chunk` bytes at a time. With `size` (not -1), the file is taken to
  // end there, as a regular file of that size does: no read is made to find its end, and none
  // asks for more than `size` bytes.
  explicit PieceReader(int fd, size_t chunk = kChunk, long long size = -1);
  // Reads `bytes`, which must outlive the reader, `chunk` bytes at a time.
  explicit PieceReader(std::string_view bytes, size_t chunk = kChunk);
  // The next piece, line feed included when it has one, valid until the next call; false at the
  // end of the text. Inline for the common piece, a line of fewer than 79 characters with a line
  // feed alone at its end and the text after it already at hand.
  bool next(std::string_view& piece) {
    if (end_ - pos_ > kMaxPiece) {
      char* p = buf_.get() + pos_;
      if (const void* found = std::memchr(p, '\n', kMaxPiece)) {
        const size_t lf = static_cast<size_t>(static_cast<const char*>(found) - p);
        if (lf == 0 || p[lf - 1] != '\r') {
          piece = std::string_view(p, lf + 1);
          pos_ += lf + 1;
          return true;
        }
      }
    }
    return nextpiece(piece);
  }
  // True when a read error ended the text before the caller had all it asked for.
  bool failed() const { return failed_; }
  // For a reader that knows a line's shape: the bytes at the reader's place when more than a
  // piece's worth is at hand (every piece next() would give starts there), else null.
  const char* ahead() const { return end_ - pos_ > kMaxPiece ? buf_.get() + pos_ : nullptr; }
  // Passes over the piece at ahead() that ends in the line feed at `lf` (fewer than kMaxPiece
  // bytes in, no CR before it): the piece next() would have given.
  void take(size_t lf) { pos_ += lf + 1; }

 private:
  bool fill();
  bool nextpiece(std::string_view& piece);
  int fd_ = -1;
  long long left_ = -1;    // bytes of the file still to read, when its size is known
  std::string_view rest_;  // the bytes not yet taken, when reading from memory
  size_t chunk_;
  std::unique_ptr<char[]> buf_;
  size_t pos_ = 0, end_ = 0;
  bool ended_ = false;  // no byte comes after end_: end of file, a Ctrl-Z or a read error
  bool error_ = false;  // a read error came
  bool failed_ = false;
};

// The lines a reader of the data files counts in `path`: its line pieces of 3 characters or more,
// up to a Ctrl-Z. Stops once `limit` is passed. False, with errno set, when the file cannot be
// opened or read; a device is not read (ENODEV): it may never end.
bool countdatalines(const std::string& path, long limit, long& lines);
// The sectors a data file holds as its reader counts them: its counted lines (as above) from the
// first on, the k-th holding sector k, up to the first that does not; what follows is not read.
// Stops once `limit` is passed. False, with errno set, as countdatalines.
bool countsectorlines(const std::string& path, long limit, long& lines);

// The standard decimal conversion: leading blanks and a sign, digits up to the first other
// character, no digits gives 0. The value saturates instead of overflowing.
// Inline: the port reader calls it for every field.
inline long readlong(std::string_view text) {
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
// The same kept in a signed 16-bit integer (its low 16 bits).
int16_t readdecimal(std::string_view text);
// A value clamped into the signed 16-bit range.
inline int16_t clamp16(long value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}
// A whole number typed on a command line: digits only (leading zeros allowed), from `low` to
// `high`; -1 for anything else (nothing, a sign, a blank, trailing junk, out of range).
long wholenumber(std::string_view value, long low, long high);
// The value of --sectors: a whole number from 1 to the largest universe, or 0.
int sectorsvalue(std::string_view value);

}  // namespace warpnav
