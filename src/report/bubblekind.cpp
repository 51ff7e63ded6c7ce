// Command 13's bubbles as records, from the command's own search and its reading of the sizes.
#include "report/bubblekind.h"

#include "navigation/bubbles.h"

namespace warpnav {
namespace {

// Turns --min and --max into the sizes the search uses. An absent option reads as 0, so it and an
// explicit 0 reach bubblesizes alike. The check and both functions that make results go through
// here, so the limits that were checked are the ones searched with.
BubbleSizes sizesof(const Record& query, int sectors) {
  return bubblesizes(static_cast<int>(optionnumber(query, "min")),
                     static_cast<int>(optionnumber(query, "max")), sectors);
}

// Pairs of sectors as a list of two-item lists.
Value pairs(const std::vector<WarpPair>& warps) {
  List l;
  l.reserve(warps.size());
  // Each warp becomes one item of the outer list: (5,9) and (7,3) give [[5,9],[7,3]].
  for (const auto& [a, b] : warps) l.emplace_back(List{a, b});
  return l;
}

}  // namespace

std::string bubblescheck(const Record& query, int sectors) {
  const BubbleSizes s = sizesof(query, sectors);
  // The resolved sizes are compared, not the options as typed, so a limit that was left out takes
  // part with its default.
  if (s.largest < s.smallest)
    return "--max " + std::to_string(s.largest) + " is below the smallest bubble, " +
           std::to_string(s.smallest);
  if (s.largest > sectors)
    return "--max " + std::to_string(s.largest) + " is above the universe's " +
           std::to_string(sectors) + " sectors";
  return {};
}

JsonWriter bubblesjson(ReportInput& in) {
  const Universe& u = in.universe;
  const BubbleSizes s = sizesof(in.query, sectorcount(u.warps));
  // The search runs now, while the universe is loaded, and its result moves into the returned
  // function. That function captures neither `in` nor `u`, which are gone when runreport calls it.
  return [l = listbubbles(u.warps, u.ports.root, s.smallest, s.largest)](const Document& doc) {
    // At most 8 bytes a number, 16 a pair and 160 for the rest of a result: the document grows
    // no further, and fits where the universe was.
    const size_t room =
        1024 + l.size() * 160 + (l.sectors.size() + l.ports.size()) * 8 +
        (l.backdoors.size() + l.oneway_exits.size() + l.unexplored_exits.size()) * 16;
    // Two bubbles with 30 sectors, 4 ports and 3 warp pairs between them make room 1024 + 320 +
    // 272 + 48 = 1664 bytes.
    return writejson(
        doc, l.size(),
        [&l](std::string& out, size_t i) {
          const BubbleListing::Entry& e = l.entries[i];
          JsonObject o(out);
          // Names, order and values repeat the record in bubbleskind, because both must give the
          // same JSON bytes; a field changed in one must change in the other.
          o.number("gate", e.gate);
          o.number("size", static_cast<long long>(l.sectorsof(i).size()));
          o.number("deepest", e.deepest);
          o.number("depth", e.depth);
          o.numbers("sectors", l.sectorsof(i));
          o.numbers("ports", l.portsof(i));
          o.pairs("backdoors", l.backdoorsof(i));
          o.pairs("oneway_exits", l.onewayexitsof(i));
          o.pairs("unexplored_exits", l.unexploredexitsof(i));
          o.close();
        },
        room);
  };
}

// Serves CSV and text; for JSON, runreport takes bubblesjson from the kind's row instead.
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
