// The quality findings: one pass over the sector table for the warps, one over the port tree.
#include "reports/quality.h"

#include "universe/portclass.h"

namespace warpnav {

const char* findingname(FindingKind kind) {
  switch (kind) {
    case FindingKind::line:
      return "line";
    case FindingKind::self:
      return "self";
    case FindingKind::twice:
      return "twice";
    case FindingKind::unexplored:
      return "unexplored";
    case FindingKind::port:
      return "port";
    case FindingKind::unreachable:
      return "unreachable";
  }
  return "";
}

std::vector<Finding> qualityfindings(const Universe& u, const std::vector<SkippedLine>& skipped) {
  std::vector<Finding> lines, self, twice, unexplored, ports, unreachable;
  for (const SkippedLine& s : skipped) {
    // The sector the reader took the line for, when its reading names one.
    int sector = 0;
    if (s.reading.starts_with("sector ")) sector = std::atoi(s.reading.c_str() + 7);
    lines.push_back(Finding{FindingKind::line, s.file, s.line, sector, {}, s.text, s.reading});
  }
  const SectorTable& warps = u.warps;
  const int n = sectorcount(warps);
  // For every sector, the explored sectors other than itself whose lists lead there.
  std::vector<std::vector<int>> into(static_cast<size_t>(n) + 1);
  for (const auto& slot : warps) {
    if (!slot) continue;
    const int s = slot->sector;
    const int count = countwarps(*slot);
    for (int i = 0; i < count; ++i) {
      const int t = slot->warp[static_cast<size_t>(i)];
      // The lists are sorted: a warp listed twice stands next to itself, and each such warp is
      // one finding however often it is listed.
      const bool again = i > 0 && slot->warp[static_cast<size_t>(i - 1)] == t;
      if (t == s) {
        if (!again)
          self.push_back(
              Finding{FindingKind::self, {}, 0, s, {t}, "a warp to the sector itself", {}});
        continue;
      }
      if (again) {
        if (i < 2 || slot->warp[static_cast<size_t>(i - 2)] != t)
          twice.push_back(Finding{FindingKind::twice,
                                  {},
                                  0,
                                  s,
                                  {t},
                                  "warp to " + std::to_string(t) + " listed more than once",
                                  {}});
        continue;
      }
      if (t >= 1 && t <= n) into[static_cast<size_t>(t)].push_back(s);
    }
  }
  for (int t = 1; t <= n; ++t) {
    const auto& from = into[static_cast<size_t>(t)];
    const bool explored = getsector(warps, t) != nullptr;
    if (!explored && !from.empty())
      unexplored.push_back(Finding{FindingKind::unexplored,
                                   {},
                                   0,
                                   t,
                                   from,
                                   "unexplored; " + std::to_string(from.size()) +
                                       (from.size() == 1 ? " warp leads" : " warps lead") + " here",
                                   {}});
    if (explored && t != 1 && from.empty())
      unreachable.push_back(Finding{
          FindingKind::unreachable, {}, 0, t, {}, "no explored sector's warp leads here", {}});
  }
  portsinorder(u.ports.root, [&](const _port* p) {
    if (!getsector(warps, p->sector))
      ports.push_back(
          Finding{FindingKind::port,
                  {},
                  0,
                  p->sector,
                  {},
                  "a class " + std::to_string(portclass(*p)) + " port in an unexplored sector",
                  {}});
  });
  std::vector<Finding> all = std::move(lines);
  for (auto* group : {&self, &twice, &unexplored, &ports, &unreachable})
    all.insert(all.end(), std::make_move_iterator(group->begin()),
               std::make_move_iterator(group->end()));
  return all;
}

}  // namespace warpnav
