// The quality findings: the lines the readers skipped or read in part, and what the warp and port
// records say that needs a look (warps to the sector itself or listed twice, unexplored targets,
// ports of unexplored sectors, sectors no warp leads to).
#pragma once

#include <string>
#include <vector>

#include "universe/load.h"
#include "universe/universe.h"

namespace warpnav {

// The kinds of finding, in the order they are listed. ("beyond", a warp to a sector beyond the
// universe, never reaches a loaded universe: the warp reader refuses the file.)
enum class FindingKind { line, self, twice, unexplored, port, unreachable };
inline constexpr FindingKind kFindingKinds[] = {FindingKind::line,  FindingKind::self,
                                                FindingKind::twice, FindingKind::unexplored,
                                                FindingKind::port,  FindingKind::unreachable};
// The kind's name as the report writes it: "line", "self", ...
const char* findingname(FindingKind kind);

struct Finding {
  FindingKind kind = FindingKind::line;
  std::string file;          // line: the file; else empty
  long line = 0;             // line: its number; else 0
  int sector = 0;            // the sector concerned, 0 for none
  std::vector<int> sectors;  // self, twice: the warp; unexplored: the sectors that lead there
  std::string text;          // line: the line itself; else a short description
  std::string reading;       // line: what the reader made of it; else empty
};

// Every finding: first the skipped lines as the load gave them (file order), then the other kinds
// in the order above, each in ascending order of its sector.
std::vector<Finding> qualityfindings(const Universe& u, const std::vector<SkippedLine>& skipped);

}  // namespace warpnav
