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
  // The lists are sorted: a warp listed twice stands next to itself, and is one finding however
  // often it is listed. `leads`: the warp in slot i leads to another sector, listed there first.
  auto again = [](const _warp& w, int i) {
    return i > 0 && w.warp[static_cast<size_t>(i - 1)] == w.warp[static_cast<size_t>(i)];
  };
  auto leads = [&](const _warp& w, int i) {
    const int t = w.warp[static_cast<size_t>(i)];
    return t != w.sector && t <= n && !again(w, i);
  };
  // First pass: the rare warps to the sector itself and warps listed again, and for every target
  // the number of sectors leading there.
  std::vector<int> start(static_cast<size_t>(n) + 3, 0);
  std::vector<std::pair<int, int>> self, twice;
  for (const auto& slot : warps) {
    if (!slot) continue;
    const int s = slot->sector;
    for (int i = 0, count = countwarps(*slot); i < count; ++i) {
      const int t = slot->warp[static_cast<size_t>(i)];
      if (leads(*slot, i))
        ++start[static_cast<size_t>(t) + 1];
      else if (t == s && !again(*slot, i))
        self.emplace_back(s, t);
      else if (t != s && again(*slot, i) && !again(*slot, i - 1))
        twice.emplace_back(s, t);
    }
  }
  for (const auto& [s, t] : self) add(FindingKind::self, s, std::span<const int>(&t, 1));
  for (const auto& [s, t] : twice) add(FindingKind::twice, s, std::span<const int>(&t, 1));
  // Second pass, backwards: after the running sum start[t + 1] is where the sources of target t
  // end; each is counted down as one is placed, so that they come out ascending and start[t + 1]
  // ends where they begin, start[t + 2] where they end.
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<int> from(static_cast<size_t>(start.back()));
  for (auto slot = warps.rbegin(); slot != warps.rend(); ++slot) {
    if (!*slot) continue;
    for (int i = countwarps(**slot); i-- > 0;)
      if (leads(**slot, i)) {
        const auto t = static_cast<size_t>((*slot)->warp[static_cast<size_t>(i)]);
        from[static_cast<size_t>(--start[t + 1])] = (*slot)->sector;
      }
  }
  auto into = [&](int t) {
    return std::span<const int>(from.data() + start[static_cast<size_t>(t) + 1],
                                from.data() + start[static_cast<size_t>(t) + 2]);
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
