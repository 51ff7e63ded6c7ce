// The text map's scene from the map's layout: the same cells the picture draws, and its warps.
#include "map/scene.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "map/layout.h"
#include "platform/console/palette.h"
#include "universe/portclass.h"

namespace warpnav {
namespace {

int digitsof(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

const _pair* cellof(int sector) {
  if (sector < 0 || static_cast<size_t>(sector) >= onscreen.size()) return nullptr;
  const _pair& p = onscreen[static_cast<size_t>(sector)];
  return p.visible ? &p : nullptr;
}

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The lines' colour: one no class takes, so that no port's label reads as a line.
constexpr int kLineColour = kYellow;

// The pattern of a class: fuel ore, organics, equipment, each B (bought) or S (sold).
std::string classpattern(int cls) {
  for (int code = 0; code < 8; ++code)
    if (classofcode(code) == cls) {
      std::string pattern;
      for (int bit : {4, 2, 1}) pattern += (code & bit) ? 'S' : 'B';
      return pattern;
    }
  return "";
}

void addlegend(TextScene& scene) {
  auto item = [](std::vector<LegendRun> runs, bool newline = false) {
    return LegendItem{std::move(runs), newline};
  };
  const LegendItem more = item({{"+k"}, {" k warps lead off the map"}});
  const LegendItem head = item({{"", kLineColour, false, false, true}, {" one way"}});
  scene.legend = {more, head, item({{"unexplored", kLightGrey, true}}),
                  item({{"the start", kLightGrey, false, true}})};
  scene.legend.push_back(item({{"Port classes:"}}, true));
  for (int cls = 1; cls <= 8; ++cls)
    scene.legend.push_back(
        item({{std::to_string(cls), mapclasscolour(cls)}, {" " + classpattern(cls)}}));
  scene.plainlegend = {more, head, item({{"(n) unexplored"}}), item({{"*n* the start"}}),
                       item({{"[n] a port"}})};
}

}  // namespace

int mapclasscolour(int cls) {
  if (cls == kBlue) return kLightBlue;
  if (cls == kDarkGrey) return kWhite;
  return cls;
}

TextScene mapscene(const SectorTable& warps, const _port* ports, int start, int dist,
                   const std::vector<int16_t>& unplaced) {
  TextScene scene;
  scene.digits = digitsof(sectorcount(warps));
  scene.keys = kMapKeys;
  // Node index of every placed sector, in the grid order the picture draws them.
  std::vector<std::pair<int, int>> index;  // (sector, node), sorted for look-ups below
  std::vector<int> sectors;                // the nodes' sectors
  for (int row = 1; row <= kGridRows; ++row)
    for (int col = 1; col <= kGridCols; ++col) {
      const int s = grid[static_cast<size_t>(row)][static_cast<size_t>(col)].sectornum;
      if (!s) continue;
      SceneNode n;
      // Half cells across, as the picture's centres: every even line is half a cell on.
      n.x = col % 2 ? 2 * row - 1 : 2 * row;
      n.y = col;
      n.label = std::to_string(s);
      n.focus = s == start;
      const _warp* rec = getsector(warps, s);
      if (const _port* p = getport(ports, s)) {
        n.kind = NodeKind::marked;
        n.colour = mapclasscolour(portclass(*p));
      } else {
        n.kind = rec ? NodeKind::plain : NodeKind::dim;
      }
      if (rec)
        for (int k = 0; k < countwarps(*rec); ++k)
          if (!cellof(rec->warp[static_cast<size_t>(k)])) ++n.more;
      index.emplace_back(s, static_cast<int>(scene.nodes.size()));
      sectors.push_back(s);
      scene.nodes.push_back(std::move(n));
    }
  std::sort(index.begin(), index.end());
  auto nodeof = [&](int sector) {
    return std::lower_bound(index.begin(), index.end(), std::pair{sector, -1})->second;
  };
  std::set<std::pair<int, int>> drawn;  // two-way warps, by their lower sector first
  for (const int s : sectors) {
    const _warp* rec = getsector(warps, s);
    if (!rec) continue;
    for (int k = 0; k < countwarps(*rec); ++k) {
      const int w = rec->warp[static_cast<size_t>(k)];
      if (!cellof(w) || w == s) continue;
      SceneEdge e{nodeof(s), nodeof(w), EdgeKind::both, kLineColour};
      if (!getsector(warps, w)) {
        e.kind = EdgeKind::open;
      } else if (!link(w, s, warps)) {
        e.kind = EdgeKind::oneway;
      } else if (!drawn.insert({std::min(s, w), std::max(s, w)}).second) {
        continue;
      }
      scene.edges.push_back(e);
    }
  }
  const int others = static_cast<int>(scene.nodes.size()) - 1;
  scene.title =
      "Sector " + std::to_string(start) +
      (others > 0 ? " and the " + counted(others, "sector", "sectors") : ": no other sector") +
      " within " + counted(dist, "warp", "warps");
  scene.listhead = "; not placed: ";
  for (const int16_t u : unplaced) scene.list.push_back(std::to_string(u));
  addlegend(scene);
  return scene;
}

}  // namespace warpnav
