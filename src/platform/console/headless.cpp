// The headless screen: keys from a script or standard input, screens written as text at each pause.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/backends.h"
#include "platform/console/cp437.h"
#include "platform/picture/picture.h"
#include "platform/picture/pngfile.h"

namespace warpnav {

namespace {

// The UTF-8 bytes of every code page 437 byte, made once: a page is 2000 look-ups.
struct Glyph {
  char bytes[4];  // at most three are used: every glyph is in the Basic Multilingual Plane
  uint8_t size;
};

const std::array<Glyph, 256>& glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> t{};
    for (int ch = 0; ch < 256; ++ch) {
      std::string bytes;
      appendutf8(bytes, cp437touni(static_cast<uint8_t>(ch)));
      std::memcpy(t[ch].bytes, bytes.data(), bytes.size());
      t[ch].size = static_cast<uint8_t>(bytes.size());
    }
    return t;
  }();
  return table;
}

}  // namespace

void pagetext(const ScreenImage& cells, std::string& out) {
  const auto& table = glyphs();
  // Room for every cell at its widest, a line feed per row and the form feed line.
  char buf[kMaxScreenHeight * (kScreenWidth * 3 + 1) + 2 + sizeof(Glyph::bytes)];
  char* p = buf;
  for (int row = 0; row < screenheight(); ++row) {
    const Cell* line = &cells[static_cast<size_t>(row * kScreenWidth)];
    int last = kScreenWidth;
    while (last > 0 && (line[last - 1].ch == ' ' || line[last - 1].ch == 0)) --last;
    for (int col = 0; col < last; ++col) {
      const Glyph& g = table[line[col].ch];
      std::memcpy(p, g.bytes, sizeof g.bytes);
      p += g.size;
    }
    *p++ = '\n';
  }
  *p++ = '\f';
  *p++ = '\n';
  out.assign(buf, p);
}

std::string pagetext(const ScreenImage& cells) {
  std::string out;
  pagetext(cells, out);
  return out;
}

HeadlessBackend::HeadlessBackend(std::function<int()> nextbyte) : nextbyte_(std::move(nextbyte)) {}

int HeadlessBackend::next() {
  if (peeked_ != -2) {
    int b = peeked_;
    peeked_ = -2;
    return b;
  }
  return nextbyte_();
}

bool HeadlessBackend::waitkey(KeyEvent& key) {
  int b = next();
  if (b == '\n' && aftercr_) b = next();  // CR LF is one Enter
  aftercr_ = false;
  if (b < 0) return false;
  if (b == '\r') aftercr_ = true;
  if (b == '\n' || b == '\r') {
    key = KeyEvent{13, 0};
  } else if (b == 127) {
    key = KeyEvent{8, 0};
  } else if (b == 0) {
    int s = next();
    key = KeyEvent{0, s < 0 ? 0 : s};
  } else {
    key = KeyEvent{b, 0};
  }
  return true;
}

bool HeadlessBackend::keywaiting() {
  if (peeked_ == -2) peeked_ = nextbyte_();
  if (peeked_ == '\n' && aftercr_) {
    aftercr_ = false;
    peeked_ = nextbyte_();
  }
  return peeked_ >= 0;
}

void HeadlessBackend::writepage(const ScreenImage& screen) {
  if (!echo) {
    pages.push_back(pagetext(screen));
    return;
  }
  // Written as it comes and not kept: a long run's memory does not grow with its output. Only
  // the page's text is kept, so that its room serves the next page.
  pagetext(screen, page_);
  if (!writestdout(page_)) outputlost(errno);
}

void HeadlessBackend::waiting(WaitKind kind, const ScreenImage& screen) {
  if (kind == WaitKind::pause) writepage(screen);
  // A picture's wait writes the picture as a PNG file to its `file`, and no page.
  const Picture* picture = kind == WaitKind::picture ? shownpicture() : nullptr;
  if (!picture || picture->file.empty()) return;
  std::string error;
  if (!writepng(*picture, picture->file, error)) {
    const std::string& name = picture->shownfile.empty() ? picture->file : picture->shownfile;
    report("Cannot write " + name + ": " + error + "\n");
    writefailed = true;
  }
}
void HeadlessBackend::inputended(const ScreenImage& screen) {
  writepage(screen);
}

void HeadlessBackend::report(std::string_view message) {
  if (echo)
    ConsoleBackend::report(message);
  else
    reports += message;
}

bool writestdout(std::string_view text) {
  errno = 0;
  const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && ok && !std::ferror(stdout);
}

void outputlost(int err) {
  std::fprintf(stderr, "warpnav: cannot write the screens: %s\n", std::strerror(err ? err : EIO));
  std::fflush(stderr);
  // Nothing more can reach standard output: what the buffer still holds is dropped.
  _exit(1);
}

std::unique_ptr<HeadlessBackend> makescripted(std::string keys) {
  auto pos = std::make_shared<size_t>(0);
  auto text = std::make_shared<std::string>(std::move(keys));
  return std::make_unique<HeadlessBackend>([text, pos]() -> int {
    if (*pos >= text->size()) return -1;
    return static_cast<unsigned char>((*text)[(*pos)++]);
  });
}

std::unique_ptr<HeadlessBackend> makebatch() {
  auto backend = std::make_unique<HeadlessBackend>([]() -> int {
    // One byte at a time, unbuffered, so that nothing beyond the keys used is taken from the pipe.
    unsigned char b;
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, &b, 1);
      if (n == 1) return b;
      if (n < 0 && errno == EINTR) continue;
      return -1;
    }
  });
  backend->echo = true;
  return backend;
}

}  // namespace warpnav
