// Command 13's bubbles as records, from the command's own search and its reading of the sizes.
#include "report/bubblekind.h"

#include "navigation/bubbles.h"

namespace warpnav {
namespace {

BubbleSizes sizesof(const Record& query, int sectors) {
  return bubblesizes(static_cast<int>(optionnumber(query, "min")),
                     static_cast<int>(optionnumber(query, "max")), sectors);
}

// Pairs of sectors as a list of two-item lists.
Value pairs(const std::vector<WarpPair>& warps) {
  List l;
  l.reserve(warps.size());
  for (const auto& [a, b] : warps) l.emplace_back(List{a, b});
  return l;
}

}  // namespace

std::string bubblescheck(const Record& query, int sectors) {
  const BubbleSizes s = sizesof(query, sectors);
  if (s.largest < s.smallest)
    return "--max " + std::to_string(s.largest) + " is below the smallest bubble, " +
           std::to_string(s.smallest);
  if (s.largest > sectors)
    return "--max " + std::to_string(s.largest) + " is above the universe's " +
           std::to_string(sectors) + " sectors";
  return {};
}

std::string bubblesjson(ReportInput& in, const Document& doc) {
  const Universe& u = in.universe;
  const BubbleSizes s = sizesof(in.query, sectorcount(u.warps));
  const std::vector<Bubble> bubbles = findbubbles(u.warps, u.ports.root, s.smallest, s.largest);
  return writejson(doc, bubbles.size(), [&bubbles](std::string& out, size_t i) {
    const Bubble& b = bubbles[i];
    JsonObject o(out);
    o.number("gate", b.gate);
    o.number("size", b.size());
    o.number("deepest", b.deepest);
    o.number("depth", b.depth);
    o.numbers("sectors", b.sectors);
    o.numbers("ports", b.ports);
    o.pairs("backdoors", b.backdoors);
    o.pairs("oneway_exits", b.oneway_exits);
    o.pairs("unexplored_exits", b.unexplored_exits);
    o.close();
  });
}

std::vector<Record> bubbleskind(ReportInput& in) {
  const Universe& u = in.universe;
  const BubbleSizes s = sizesof(in.query, sectorcount(u.warps));
  std::vector<Record> results;
  for (const Bubble& b : findbubbles(u.warps, u.ports.root, s.smallest, s.largest))
    results.push_back(Record{{"gate", b.gate},
                             {"size", b.size()},
                             {"deepest", b.deepest},
                             {"depth", b.depth},
                             {"sectors", numberlist(b.sectors)},
                             {"ports", numberlist(b.ports)},
                             {"backdoors", pairs(b.backdoors)},
                             {"oneway_exits", pairs(b.oneway_exits)},
                             {"unexplored_exits", pairs(b.unexplored_exits)}});
  return results;
}

}  // namespace warpnav
