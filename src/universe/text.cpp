// DOS text-mode reading, line pieces and decimal conversion; checked writes of standard output
// and of whole files.
#include "universe/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "universe/codepage.h"
#include "universe/universe.h"

namespace warpnav {

void makedostext(std::string& text) {
  // The text only shrinks, so it is rewritten in place: a big note file is not held twice.
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1a') break;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[out++] = c;
  }
  text.resize(out);
}

std::string dostext(std::string_view raw) {
  std::string out(raw);
  makedostext(out);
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

namespace {

FileStamp stampof(const struct stat& st) {
  // A pipe or device has no content to compare: reading it again would wait for a writer.
  if (!S_ISREG(st.st_mode))
    return FileStamp{true, static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino)};
  return FileStamp{true,
                   static_cast<unsigned long long>(st.st_dev),
                   static_cast<unsigned long long>(st.st_ino),
                   static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_mtim.tv_sec),
                   static_cast<long long>(st.st_mtim.tv_nsec),
                   true};
}

}  // namespace

FileStamp stampfile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return stampof(st);
}

void opendata(const std::string& path, DataFile& file, bool pipes) {
  // Looked at before it is opened, since opening a device may already act on it; looked at again
  // once open, in case the name was changed over in between.
  auto irregular = [](const struct stat& st) {
    return !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode);
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    file.stamp = stampof(st);
    if (irregular(st)) {
      file.irregular = true;
      return;
    }
    if (!pipes && S_ISFIFO(st.st_mode)) return;
  }
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (pipes ? 0 : O_NONBLOCK))) <
             0 &&
         errno == EINTR) {
  }
  if (fd < 0) return;
  const bool looked = ::fstat(fd, &st) == 0;
  if (looked) file.stamp = stampof(st);
  if (looked && (irregular(st) || (!pipes && S_ISFIFO(st.st_mode)))) {
    ::close(fd);
    file.irregular = irregular(st);
    return;
  }
  if (looked && S_ISREG(st.st_mode)) file.size = static_cast<long long>(st.st_size);
  file.fd = fd;
}

bool readall(const DataFile& file, std::string& out) {
  if (file.size < 0) return readall(file.fd, out);
  // A regular file of a known size: read into its room at once, and no read to find its end.
  out.resize(static_cast<size_t>(file.size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(file.fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

bool readall(int fd, std::string& out) {
  out.clear();
  // A regular file's room at once: growing by doubling would hold up to three times its size.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool writeoutput(std::string_view text) {
  errno = 0;
  const bool whole = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (!(whole && flushed && !std::ferror(stdout))) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

std::string replacefile(const std::string& path, std::string_view text) {
  auto why = [&](const char* what, const std::string& name) {
    return std::string(what) + " " + printablename(name) + ": " + std::strerror(errno);
  };
  struct stat st {};
  mode_t mode;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return printablename(path) + " is not a regular file";
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return why("cannot create a temporary file for", path);
  std::string error;
  size_t done = 0;
  while (error.empty() && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      error = why("cannot write", path);
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (error.empty() && ::fchmod(fd, mode) != 0) error = why("cannot set the mode of", path);
  if (error.empty() && ::fsync(fd) != 0) error = why("cannot write", path);
  if (::close(fd) != 0 && error.empty()) error = why("cannot write", path);
  if (error.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
    error = why("cannot replace", path);
  if (!error.empty()) ::unlink(tmp.c_str());
  return error;
}

namespace {
// Bytes kept ahead of a piece's start: a whole piece and the byte after it, which tells whether
// a CR right at its end is the first half of a CR LF.
constexpr size_t kAhead = PieceReader::kMaxPiece + 1;
}  // namespace

PieceReader::PieceReader(int fd, size_t chunk, long long size)
    : fd_(fd),
      left_(size),
      // A file of a known size smaller than a chunk gets a buffer of its own size: one read.
      chunk_(std::max<size_t>(1, size >= 0 ? std::min(chunk, static_cast<size_t>(size)) : chunk)),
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
      // A regular file read to its size has ended: one read fewer per file.
      if (left_ == 0) {
        ended_ = true;
        break;
      }
      ssize_t got = ::read(fd_, at, chunk_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = true;
      n = got > 0 ? static_cast<size_t>(got) : 0;
      if (left_ > 0) left_ = std::max(0LL, left_ - static_cast<long long>(n));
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

bool PieceReader::nextpiece(std::string_view& piece) {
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

namespace {

// The number a data file's line begins with as the readers take it: from its first digit 1 to 9,
// the digits there (saturating well above any sector number); -1 without such a digit.
long leadingnumber(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] < '1' || line[i] > '9')) ++i;
  if (i == line.size()) return -1;
  long v = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    if (v < 1000000) v = v * 10 + (line[i] - '0');
  return v;
}

// The lines the readers take (3 characters or more), stopping once `limit` is passed; with
// `insequence`, only while the k-th of them begins with sector number k.
bool countreaderlines(const std::string& path, long limit, long& lines, bool insequence) {
  lines = 0;
  DataFile file;
  opendata(path, file);
  if (file.fd < 0) {
    if (file.irregular) errno = ENODEV;
    return false;
  }
  PieceReader pieces(file.fd, PieceReader::kChunk, file.size);
  std::string_view piece;
  while (lines <= limit && pieces.next(piece))
    if (piece.size() >= 3) {
      if (insequence && leadingnumber(piece) != lines + 1) break;
      ++lines;
    }
  return !pieces.failed();
}

}  // namespace

bool countdatalines(const std::string& path, long limit, long& lines) {
  return countreaderlines(path, limit, lines, false);
}

bool countsectorlines(const std::string& path, long limit, long& lines) {
  return countreaderlines(path, limit, lines, true);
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
