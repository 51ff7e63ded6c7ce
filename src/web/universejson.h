// The universe as the page draws it: /api/universe's JSON document.
#pragma once

#include <string>

#include "universe/universe.h"
#include "web/layout/layout.h"

namespace warpnav {

// {"game":NAME,"sectors":N,"generation":G,"nodes":[{"s":1,"x":0.5123,"y":0.2071,
// "explored":true,"class":3,"warps":[2,3,4]},...]}: a node per sector in order, its position in
// [0, 1] to 4 decimals, its port's class (0: no port) and its warps out. `layout` has the
// universe's size.
std::string universejson(const std::string& game, const Universe& universe, const Layout& layout,
                         long generation);

}  // namespace warpnav
