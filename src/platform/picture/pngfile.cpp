// PNG encoding and decoding through libpng; the one file that includes it.
#include "platform/picture/pngfile.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/console/palette.h"

namespace warpnav {
namespace {

// What libpng's callbacks work with: the bytes written or read, and the last error's text.
struct PngIo {
  std::string* out = nullptr;
  std::string_view in;
  size_t pos = 0;
  char message[256] = "";
};

// libpng reports an error here and must not return: back to the setjmp of the caller.
void onerror(png_structp png, png_const_charp text) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", text);
  png_longjmp(png, 1);
}
void onwarning(png_structp, png_const_charp) {}

void onwrite(png_structp png, png_bytep data, size_t n) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  io->out->append(reinterpret_cast<const char*>(data), n);
}
void onflush(png_structp) {}

void onread(png_structp png, png_bytep data, size_t n) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (io->in.size() - io->pos < n) png_error(png, "the file ends too early");
  std::memcpy(data, io->in.data() + io->pos, n);
  io->pos += n;
}

// The largest picture the reader accepts, so that a damaged header cannot ask for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;

// The libpng calls of a write. It holds the setjmp, so that every C++ object it uses lives in the
// caller's frame, which a longjmp from libpng does not leave.
bool writewith(png_structp png, png_infop info, PngIo& io, const Picture& picture,
               png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_color palette[16];
  for (size_t i = 0; i < kPalette.size(); ++i)
    palette[i] = png_color{kPalette[i].r, kPalette[i].g, kPalette[i].b};
  png_set_write_fn(png, &io, onwrite, onflush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

bool encodepng(const Picture& picture, std::string& out, std::string& error) {
  const size_t w = static_cast<size_t>(picture.width), h = static_cast<size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != w * h) {
    error = "the picture is empty";
    return false;
  }
  // Four bits per pixel, the left pixel in the high half of each byte.
  const size_t rowbytes = (w + 1) / 2;
  std::vector<png_byte> packed(rowbytes * h, 0);
  std::vector<png_bytep> rows(h);
  for (size_t y = 0; y < h; ++y) {
    png_bytep row = rows[y] = packed.data() + y * rowbytes;
    const uint8_t* src = picture.pixels.data() + y * w;
    for (size_t x = 0; x < w; ++x)
      row[x / 2] |= static_cast<png_byte>((src[x] & 15) << (x % 2 ? 0 : 4));
  }

  PngIo io;
  io.out = &out;
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, onerror, onwarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  const bool ok = writewith(png, info, io, picture, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    error = io.message;
    out.clear();
  }
  return ok;
}

bool writepng(const Picture& picture, const std::string& path, std::string& error) {
  std::string bytes;
  if (!encodepng(picture, bytes, error)) return false;
  // Written beside the target and renamed over it, so that a failed write leaves the old file
  // (or none) and never touches anything but our own temporary file.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    error = std::strerror(err);
    ::unlink(temp.c_str());
  }
  return ok;
}

namespace {

// What a read gives: colour numbers row by row.
struct Decoded {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
};

// The libpng calls of a read, holding the setjmp as writewith does.
bool readwith(png_structp png, png_infop info, PngIo& io, Decoded& d) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &io, onread);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
    png_error(png, "not an indexed-colour PNG");
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) png_error(png, "unusual picture size");
  png_colorp palette = nullptr;
  int entries = 0;
  if (!png_get_PLTE(png, info, &palette, &entries)) png_error(png, "no palette");
  // Each palette entry as one of our colour numbers.
  uint8_t colourof[256] = {};
  for (int i = 0; i < entries; ++i) {
    int found = -1;
    for (size_t c = 0; c < kPalette.size(); ++c)
      if (kPalette[c] == Rgb{palette[i].red, palette[i].green, palette[i].blue})
        found = static_cast<int>(c);
    if (found < 0) png_error(png, "a palette colour outside the 16 colours");
    colourof[i] = static_cast<uint8_t>(found);
  }
  png_set_packing(png);  // one byte per pixel
  png_read_update_info(png, info);
  d.width = w;
  d.height = h;
  d.pixels.resize(size_t{w} * h);
  d.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) d.rows[y] = d.pixels.data() + size_t{y} * w;
  png_read_image(png, d.rows.data());
  png_read_end(png, nullptr);
  for (png_byte& p : d.pixels) {
    if (p >= entries) png_error(png, "a pixel outside the palette");
    p = colourof[p];
  }
  return true;
}

}  // namespace

bool decodepng(std::string_view bytes, Picture& picture, std::string& error) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
    error = "not a PNG file";
    return false;
  }
  PngIo io;
  io.in = bytes;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, onerror, onwarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  Decoded d;
  const bool ok = readwith(png, info, io, d);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = io.message;
    return false;
  }
  picture.width = static_cast<int>(d.width);
  picture.height = static_cast<int>(d.height);
  picture.pixels.assign(d.pixels.begin(), d.pixels.end());
  return true;
}

bool readpng(const std::string& path, Picture& picture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return decodepng(bytes, picture, error);
}

}  // namespace warpnav
