// The page's files: built into the program, or read from $WARPNAV_WEB_ASSETS while developing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace warpnav {

// One file built into the program (the generated table of the page's build).
struct EmbeddedAsset {
  const char* path;  // "/index.html", "/app.js"
  const unsigned char* data;
  size_t size;
};

struct Asset {
  std::string type;  // its content type, from its extension
  std::string body;
};

// The page's file at the request's path ("/" is "/index.html"), or nothing: only names of
// letters, digits, '-', '_' and '.', never starting with a dot, in the page's own folders.
// From the directory $WARPNAV_WEB_ASSETS when it is set, else from the program.
std::optional<Asset> findasset(std::string_view path);
// The content type of a file name by its extension.
std::string assettype(std::string_view path);
// True when the program carries the built page (not the page saying it was not built).
bool pagebuilt();

}  // namespace warpnav
