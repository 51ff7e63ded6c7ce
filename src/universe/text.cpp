// DOS text-mode reading, line pieces and decimal conversion.
#include "universe/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "universe/universe.h"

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
  // stdio rather than a stream: a directory or a read error is a failure to report, not a throw.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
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

DataFile::~DataFile() {
  if (fd >= 0) ::close(fd);
}

void opendata(const std::string& path, DataFile& file) {
  // Looked at before it is opened, since opening a device may already act on it; looked at again
  // once open, in case the name was changed over in between.
  auto isdevice = [](const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode); };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && isdevice(st)) {
    file.device = true;
    return;
  }
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return;
  if (::fstat(fd, &st) == 0 && isdevice(st)) {
    ::close(fd);
    file.device = true;
    return;
  }
  file.fd = fd;
}

bool readall(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

namespace {
// Bytes kept ahead of a piece's start: a whole piece and the byte after it, which tells whether
// a CR right at its end is the first half of a CR LF.
constexpr size_t kAhead = PieceReader::kMaxPiece + 1;
}  // namespace

PieceReader::PieceReader(int fd, size_t chunk)
    : fd_(fd),
      chunk_(chunk ? chunk : 1),
      buf_(std::make_unique_for_overwrite<char[]>(chunk_ + kAhead)) {}

PieceReader::PieceReader(std::string_view bytes, size_t chunk)
    : rest_(bytes),
      chunk_(chunk ? chunk : 1),
      buf_(std::make_unique_for_overwrite<char[]>(chunk_ + kAhead)) {}

// Tops the buffer up to kAhead bytes past pos_, or to the end of the text. False at the end.
bool PieceReader::fill() {
  if (end_ - pos_ >= kAhead) return true;
  if (!ended_ && pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  while (!ended_ && end_ - pos_ < kAhead) {
    char* at = buf_.get() + end_;
    size_t n = 0;
    if (fd_ >= 0) {
      ssize_t got = ::read(fd_, at, chunk_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = true;
      n = got > 0 ? static_cast<size_t>(got) : 0;
    } else {
      n = std::min(chunk_, rest_.size());
      std::memcpy(at, rest_.data(), n);
      rest_.remove_prefix(n);
    }
    if (n == 0) {
      ended_ = true;
      break;
    }
    // A Ctrl-Z ends the text: nothing from it on is ever read.
    if (const void* z = std::memchr(at, '\x1a', n)) {
      n = static_cast<size_t>(static_cast<const char*>(z) - at);
      ended_ = true;
    }
    end_ += n;
  }
  return end_ > pos_;
}

bool PieceReader::next(std::string_view& piece) {
  if (!fill()) {
    failed_ = error_;
    return false;
  }
  char* p = buf_.get() + pos_;
  const size_t avail = end_ - pos_;
  // The first line feed within a piece and the byte after it. A CR right before it is dropped,
  // so "79 characters, CR, LF" is a piece of 78 characters and the LF.
  if (const void* found = std::memchr(p, '\n', std::min(avail, kAhead))) {
    const size_t lf = static_cast<size_t>(static_cast<const char*>(found) - p);
    const bool crlf = lf > 0 && p[lf - 1] == '\r';
    if (lf < kMaxPiece || crlf) {
      size_t size = lf + 1;
      if (crlf) p[--size - 1] = '\n';  // the CR's place takes the LF
      piece = std::string_view(p, size);
      pos_ += lf + 1;
      return true;
    }
  }
  const size_t size = std::min(avail, kMaxPiece);
  piece = std::string_view(p, size);
  pos_ += size;
  return true;
}

bool countdatalines(const std::string& path, long limit, long& lines) {
  lines = 0;
  DataFile file;
  opendata(path, file);
  if (file.fd < 0) {
    if (file.device) errno = ENODEV;
    return false;
  }
  PieceReader pieces(file.fd);
  std::string_view piece;
  while (lines <= limit && pieces.next(piece))
    if (piece.size() >= 3) ++lines;
  return !pieces.failed();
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
  // Wrapping arithmetic keeps the true low 16 bits of any number of digits.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

int16_t clamp16(long value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

long wholenumber(std::string_view value, long low, long high) {
  if (value.empty()) return -1;
  long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    n = std::min<long>(n * 10 + (c - '0'), high + 1L);
  }
  return n >= low && n <= high ? n : -1;
}

int sectorsvalue(std::string_view value) {
  const long n = wholenumber(value, 1, kMaxSectors);
  return n < 0 ? 0 : static_cast<int>(n);
}

}  // namespace warpnav
