// The layout cache's file: a header line naming the game and its size, the frame, then each
// sector's position and whether it was linked, in the machine's own byte order.
#include "web/cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace warpnav {
namespace {

// Starts the header line that readlayoutcache compares in full. Change it whenever the order or
// types of the fields below it change, so that files in the old form are refused and not misread.
constexpr const char* kMagic = "warpnav-layout 1";

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Makes each leading directory in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the
// root slash, and a name that already exists counts as made.
bool makedirs(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); ++at)
    if (at == dir.size() || dir[at] == '/') {
      const std::string part = dir.substr(0, at);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  return true;
}

// Shared by the reader and the writer so the two cannot drift apart. For 5000 sectors of /games/a
// the line is "warpnav-layout 1 5000 /games/a".
std::string header(const std::string& game, int sectors) {
  return std::string(kMagic) + " " + std::to_string(sectors) + " " + game + "\n";
}

}  // namespace

std::string layoutcachepath(const std::string& game) {
  std::string base;
  // Relative values are passed over, so the cache never depends on the working directory.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    base = std::string(home) + "/.cache";
  else
    return {};
  // The name takes 27 characters and the ending zero. Two games with the same hash would share a
  // file, and the full path in the header tells them apart.
  char name[40];
  std::snprintf(name, sizeof name, "layout-%016llx.bin",
                static_cast<unsigned long long>(fnv1a(game)));
  return base + "/warpnav/" + name;
}

std::optional<Layout> readlayoutcache(const std::string& path, const std::string& game,
                                      int sectors) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // getline drops the newline that header() adds, so it is put back for the comparison.
  if (!in || !std::getline(in, line) || line + "\n" != header(game, sectors)) return std::nullopt;
  Layout layout;
  const auto n = static_cast<size_t>(sectors);
  layout.x.resize(n);
  layout.y.resize(n);
  layout.linked.resize(n);
  // From here on the reads must follow the order and sizes of the writes in writelayoutcache, as
  // nothing in the file marks the fields.
  in.read(reinterpret_cast<char*>(&layout.left), sizeof layout.left);
  in.read(reinterpret_cast<char*>(&layout.top), sizeof layout.top);
  in.read(reinterpret_cast<char*>(&layout.side), sizeof layout.side);
  in.read(reinterpret_cast<char*>(layout.x.data()),
          static_cast<std::streamsize>(n * sizeof(float)));
  in.read(reinterpret_cast<char*>(layout.y.data()),
          static_cast<std::streamsize>(n * sizeof(float)));
  in.read(reinterpret_cast<char*>(layout.linked.data()), static_cast<std::streamsize>(n));
  // A short file fails the stream, and peek finds bytes left over after the last field. The
  // negated test also refuses a side that is NaN.
  if (!in || in.peek() != std::char_traits<char>::eof() || !(layout.side > 0)) return std::nullopt;
  return layout;
}

bool writelayoutcache(const std::string& path, const std::string& game, const Layout& layout) {
  if (path.empty()) return false;
  if (!makedirs(path.substr(0, path.rfind('/')))) return false;
  // The process number keeps two running servers from writing the same temporary file. It sits
  // beside the target because rename cannot cross file systems.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string head = header(game, layout.sectors());
    const auto n = static_cast<size_t>(layout.sectors());
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(&layout.left), sizeof layout.left);
    out.write(reinterpret_cast<const char*>(&layout.top), sizeof layout.top);
    out.write(reinterpret_cast<const char*>(&layout.side), sizeof layout.side);
    out.write(reinterpret_cast<const char*>(layout.x.data()),
              static_cast<std::streamsize>(n * sizeof(float)));
    out.write(reinterpret_cast<const char*>(layout.y.data()),
              static_cast<std::streamsize>(n * sizeof(float)));
    out.write(reinterpret_cast<const char*>(layout.linked.data()), static_cast<std::streamsize>(n));
    // Closing flushes the buffer, so a full disk may show only here. The stream is therefore
    // tested afterwards.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  // The rename replaces an older file in one step, so a reader opens either the old layout or the
  // new one, not a half-written one.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace warpnav
