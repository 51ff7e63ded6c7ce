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

Findings qualityfindings(const Universe& u, const std::vector<SkippedLine>& skipped) {
  Findings all;
  for (const SkippedLine& s : skipped) {
    // The sector the reader took the line for, when its reading names one.
    int sector = 0;
    if (s.reading.starts_with("sector ")) sector = std::atoi(s.reading.c_str() + 7);
    all.list.push_back(Finding{FindingKind::line, sector, &s});
  }
  const SectorTable& warps = u.warps;
  const int n = sectorcount(warps);
  auto add = [&](FindingKind kind, int sector, std::span<const int> sectors) {
    all.list.push_back(Finding{kind, sector, nullptr, static_cast<uint32_t>(all.sectors.size()),
                               static_cast<uint32_t>(sectors.size())});
    all.sectors.insert(all.sectors.end(), sectors.begin(), sectors.end());
  };
  // One pass over the lists: warps to the sector itself and warps listed again (rare, kept
  // aside), and every other warp as a (target, source) pair, sources ascending. The lists are
  // sorted: a warp listed twice stands next to itself, and is one finding however often listed.
  std::vector<std::pair<int, int>> self, twice;
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(warps.size() * 3);
  std::vector<int> start(static_cast<size_t>(n) + 2, 0);
  for (const auto& slot : warps) {
    if (!slot) continue;
    const int s = slot->sector;
    int last = 0, before = 0;  // the previous two warps of the list
    for (int i = 0; i < kMaxWarps && slot->warp[static_cast<size_t>(i)] != 0; ++i) {
      const int t = slot->warp[static_cast<size_t>(i)];
      const bool again = t == last;
      if (t == s) {
        if (!again) self.emplace_back(s, t);
      } else if (again) {
        if (t != before) twice.emplace_back(s, t);
      } else if (t <= n) {
        pairs.emplace_back(t, s);
        ++start[static_cast<size_t>(t) + 1];
      }
      before = last;
      last = t;
    }
  }
  for (const auto& [s, t] : self) add(FindingKind::self, s, std::span<const int>(&t, 1));
  for (const auto& [s, t] : twice) add(FindingKind::twice, s, std::span<const int>(&t, 1));
  // For every sector, the explored sectors other than itself whose lists lead there, once each,
  // ascending: entries start[t] to start[t + 1] - 1 of `from`.
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int> from(pairs.size());
  {
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const auto& [t, s] : pairs) from[static_cast<size_t>(fill[static_cast<size_t>(t)]++)] = s;
  }
  auto into = [&](int t) {
    return std::span<const int>(from.data() + start[static_cast<size_t>(t)],
                                from.data() + start[static_cast<size_t>(t) + 1]);
  };
  for (int t = 1; t <= n; ++t)
    if (!getsector(warps, t) && !into(t).empty()) add(FindingKind::unexplored, t, into(t));
  portsinorder(u.ports.root, [&](const _port* p) {
    if (getsector(warps, p->sector)) return;
    add(FindingKind::port, p->sector, {});
    all.list.back().portclass = portclass(*p);
  });
  for (int t = 2; t <= n; ++t)
    if (getsector(warps, t) && into(t).empty()) add(FindingKind::unreachable, t, {});
  return all;
}

std::span<const int> findingsectors(const Findings& all, const Finding& f) {
  return std::span<const int>(all.sectors).subspan(f.first, f.count);
}

std::string findingtext(const Findings& all, const Finding& f) {
  switch (f.kind) {
    case FindingKind::line:
      return f.line ? f.line->text : std::string();
    case FindingKind::self:
      return "a warp to the sector itself";
    case FindingKind::twice:
      return "warp to " + std::to_string(findingsectors(all, f)[0]) + " listed more than once";
    case FindingKind::unexplored:
      return "unexplored; " + std::to_string(f.count) +
             (f.count == 1 ? " warp leads here" : " warps lead here");
    case FindingKind::port:
      return "a class " + std::to_string(f.portclass) + " port in an unexplored sector";
    case FindingKind::unreachable:
      return "no explored sector's warp leads here";
  }
  return {};
}

}  // namespace warpnav
