// The layout kept between runs: one file per game under $XDG_CACHE_HOME/warpnav/, named by a
// hash of the game's absolute path, so that nothing is written beside the game's files.
#pragma once

#include <optional>
#include <string>

#include "web/layout/layout.h"

namespace warpnav {

// The cache file of the game whose absolute path is `game` ("" when neither $XDG_CACHE_HOME
// nor $HOME says where the cache is).
std::string layoutcachepath(const std::string& game);
// The layout kept in `path` for `game` at `sectors` sectors, or nothing when there is none, it
// is another game's or another size's, or it cannot be read whole.
std::optional<Layout> readlayoutcache(const std::string& path, const std::string& game,
                                      int sectors);
// Writes `layout` to `path` (a temporary file renamed into place, its directories made);
// false when it cannot, which only costs the next run the first layout again.
bool writelayoutcache(const std::string& path, const std::string& game, const Layout& layout);

}  // namespace warpnav
