// PNG files of pictures: indexed colour with the 16-colour palette, written and read back.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture/picture.h"

namespace warpnav {

// The picture as PNG bytes in `out`; false with `error` set when encoding fails.
bool encodepng(const Picture& picture, std::string& out, std::string& error);
// Writes the picture as a PNG file at `path` (replacing it); false with `error` set otherwise,
// and then no partial file is left.
bool writepng(const Picture& picture, const std::string& path, std::string& error);
// Reads an indexed-colour PNG whose palette holds only the 16 colours into `picture` (pixels as
// colour numbers; texts and file untouched); false with `error` set otherwise.
bool decodepng(std::string_view bytes, Picture& picture, std::string& error);
bool readpng(const std::string& path, Picture& picture, std::string& error);

}  // namespace warpnav
