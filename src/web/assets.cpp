// Looking up the page's files: the checked path, the built-in table or the development folder.
#include "web/assets.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace warpnav {

// The generated table (web_assets.cpp in the build tree).
extern const EmbeddedAsset kEmbeddedAssets[];
extern const size_t kEmbeddedAssetCount;
extern const bool kPageBuilt;

namespace {

// Walks the path part by part between slashes. An empty part or one with a leading dot fails, so
// "/a//b" and "/a/../b" are both refused before findasset joins the path to a directory.
bool safepath(std::string_view path) {
  if (path.size() < 2 || path[0] != '/' || path.size() > 200) return false;
  size_t start = 1;
  // The <= gives a trailing slash one more round: in "/js/" start reaches 4, the size, and the
  // empty part there is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part[0] == '.') return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
        return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string assettype(std::string_view path) {
  const size_t dot = path.rfind('.');
  // Without a dot the extension is empty and the type falls through to the last return. The
  // comparisons are case-sensitive, so "PNG" ends there too.
  const std::string_view ext = dot == path.npos ? std::string_view() : path.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "js" || ext == "mjs") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "json" || ext == "map") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "ico") return "image/x-icon";
  if (ext == "txt") return "text/plain; charset=utf-8";
  if (ext == "woff2") return "font/woff2";
  return "application/octet-stream";
}

bool pagebuilt() {
  return kPageBuilt;
}

std::optional<Asset> findasset(std::string_view path) {
  // Must come before the check, which refuses paths shorter than two characters.
  if (path == "/") path = "/index.html";
  if (!safepath(path)) return std::nullopt;
  // An empty variable counts as unset. Once a directory is set, a file missing there is not looked
  // up in the built-in table.
  if (const char* dir = std::getenv("WARPNAV_WEB_ASSETS"); dir && *dir) {
    const std::string file = std::string(dir) + std::string(path);
    // With an error code the test returns false on failure instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    return Asset{assettype(path), std::move(body).str()};
  }
  for (size_t k = 0; k < kEmbeddedAssetCount; ++k)
    if (path == kEmbeddedAssets[k].path)
      return Asset{assettype(path),
                   std::string(reinterpret_cast<const char*>(kEmbeddedAssets[k].data),
                               kEmbeddedAssets[k].size)};
  return std::nullopt;
}

}  // namespace warpnav
