// The quality findings: the lines the readers skipped or read in part, and what the warp and port
// records say that needs a look (warps to the sector itself or listed twice, unexplored targets,
// ports of unexplored sectors, sectors no warp leads to).
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <span>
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

// One finding. Its sectors (self, twice: the warp; unexplored: the sectors that lead there) are
// entries first to first + count - 1 of its list's `sectors`.
struct Finding {
  FindingKind kind = FindingKind::line;
  int sector = 0;                     // the sector concerned, 0 for none
  const SkippedLine* line = nullptr;  // line: the reader's account, in the list given
  uint32_t first = 0, count = 0;
  int portclass = 0;  // port: the class of the port
};
struct Findings {
  std::vector<Finding> list;
  std::vector<int> sectors;
};

// Every finding: first the skipped lines as the load gave them (file order), then the other kinds
// in the order above, each in ascending order of its sector. The line findings point into
// `skipped`, which must outlive them.
Findings qualityfindings(const Universe& u, const std::vector<SkippedLine>& skipped);
// How many findings of each kind qualityfindings gives (indexed by the kind), made without the
// list: one pass over the warp lists and one over the port records.
std::array<int, std::size(kFindingKinds)> qualitycounts(const Universe& u,
                                                        const std::vector<SkippedLine>& skipped);
// The sectors of a finding.
std::span<const int> findingsectors(const Findings& all, const Finding& f);
// What the report says of a finding: the line itself for a line, else a few words.
std::string findingtext(const Findings& all, const Finding& f);
// The same appended to `out`.
void appendfindingtext(std::string& out, const Findings& all, const Finding& f);

}  // namespace warpnav
