// The quality findings: one pass over the sector table for the warps, one over the port tree.
#include "reports/quality.h"

#include <cstdlib>
#include <memory>
#include <span>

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
  // A byte a sector: 1 explored, 2 named by another sector's warp; small enough to stay in the
  // cache while every warp looks its target up.
  std::vector<uint8_t> mark(static_cast<size_t>(n) + 1, 0);
  size_t explored = 0;
  for (const auto& slot : warps)
    if (slot) {
      mark[static_cast<size_t>(slot->sector)] = 1;
      ++explored;
    }
  // One pass over the lists: the rare warps to the sector itself and warps listed again, and
  // every warp into an unexplored sector as (target, source), sources ascending. The lists are
  // sorted: a warp listed twice stands next to itself, and is one finding however often it is
  // listed. The pairs are stored whether they count or not and kept by a sum, since a branch
  // on whether the target is explored would mispredict on a random universe.
  std::vector<std::pair<int, int>> self, twice;
  // Room for seven warps a sector, left uninitialised: only the pages the kept pairs reach are
  // touched. Every slot is read, those past the list's end as sector 0 (unused), so that the
  // list's length is not a branch either.
  struct Pair {
    int target, source;
  };
  const auto unexploredpairs = std::make_unique_for_overwrite<Pair[]>(explored * kMaxWarps + 1);
  size_t pairs = 0;
  for (const auto& slot : warps) {
    if (!slot) continue;
    const int s = slot->sector;
    const auto& w = slot->warp;
    bool open = true;
    for (int i = 0; i < kMaxWarps; ++i) {
      open = open & (w[static_cast<size_t>(i)] != 0);
      const int t = open ? w[static_cast<size_t>(i)] : 0;
      const bool again = open & (i > 0) & (w[static_cast<size_t>(i > 0 ? i - 1 : 0)] == t);
      if (again) {
        if (t != s && !(i > 1 && w[static_cast<size_t>(i - 2)] == t)) twice.emplace_back(s, t);
      } else if (open & (t == s)) {
        self.emplace_back(s, t);
      }
      const uint8_t m = mark[static_cast<size_t>(t)];
      mark[static_cast<size_t>(t)] = static_cast<uint8_t>(m | ((t != s) << 1));
      unexploredpairs[pairs] = {t, s};
      pairs += open & !again & ((m & 1) == 0);
    }
  }
  const std::span<const Pair> unexplored(unexploredpairs.get(), pairs);
  // Room for every finding at once (the pairs bound the unexplored targets, the port records
  // the ports): the list is never copied as it grows.
  int unreachable = 0;
  for (int t = 2; t <= n; ++t) unreachable += mark[static_cast<size_t>(t)] == 1;
  all.list.reserve(all.list.size() + self.size() + twice.size() + pairs + u.ports.records.size() +
                   static_cast<size_t>(unreachable));
  for (const auto& [s, t] : self) add(FindingKind::self, s, std::span<const int>(&t, 1));
  for (const auto& [s, t] : twice) add(FindingKind::twice, s, std::span<const int>(&t, 1));
  // The unexplored targets in ascending order, each with its sources: a counting sort of the
  // pairs by target keeps the sources ascending.
  {
    std::vector<int> start(static_cast<size_t>(n) + 2, 0);
    for (const Pair& pair : unexplored) ++start[static_cast<size_t>(pair.target) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<int> from(unexplored.size());
    // Each target's entry moves from its first place to its last as its sources are placed, so
    // target t's sources end up from start[t - 1] to start[t].
    for (const auto& [t, s] : unexplored)
      from[static_cast<size_t>(start[static_cast<size_t>(t)]++)] = s;
    all.sectors.reserve(all.sectors.size() + from.size());
    for (int t = 1; t <= n; ++t) {
      const auto first = static_cast<size_t>(start[static_cast<size_t>(t) - 1]);
      const auto last = static_cast<size_t>(start[static_cast<size_t>(t)]);
      if (first != last)
        add(FindingKind::unexplored, t, std::span<const int>(from.data() + first, last - first));
    }
  }
  portsinorder(u.ports.root, [&](const _port* p) {
    if (getsector(warps, p->sector)) return;
    add(FindingKind::port, p->sector, {});
    all.list.back().portclass = portclass(*p);
  });
  // An explored sector that no other sector's warp names.
  for (int t = 2; t <= n; ++t)
    if (mark[static_cast<size_t>(t)] == 1) add(FindingKind::unreachable, t, {});
  return all;
}

std::array<int, std::size(kFindingKinds)> qualitycounts(const Universe& u,
                                                        const std::vector<SkippedLine>& skipped) {
  std::array<int, std::size(kFindingKinds)> counts{};
  const SectorTable& warps = u.warps;
  const int n = sectorcount(warps);
  // A byte a sector: 1 explored, 2 named by another sector's warp. The counts are sums of
  // comparisons rather than branches: on a random universe the branches would mispredict.
  std::vector<uint8_t> mark(static_cast<size_t>(n) + 1, 0);
  int self = 0, twice = 0;
  for (const auto& slot : warps) {
    if (!slot) continue;
    const int s = slot->sector;
    mark[static_cast<size_t>(s)] |= 1;
    const auto& w = slot->warp;
    // The lists are sorted: a warp listed again stands next to itself. As qualityfindings
    // does, a warp to the sector itself counts once, and a warp listed twice once however
    // often it is listed.
    for (int i = 0, count = countwarps(*slot); i < count; ++i) {
      const int t = w[static_cast<size_t>(i)];
      const bool again = i > 0 && w[static_cast<size_t>(i - 1)] == t;
      const bool againbefore = i > 1 && w[static_cast<size_t>(i - 2)] == t;
      self += !again && t == s;
      twice += again && !againbefore && t != s;
      mark[static_cast<size_t>(t)] |= static_cast<uint8_t>((t != s) << 1);
    }
  }
  int unexplored = 0, unreachable = 0;
  for (int t = 1; t <= n; ++t) {
    const uint8_t m = mark[static_cast<size_t>(t)];
    unexplored += m == 2;
    unreachable += m == 1 && t != 1;
  }
  int ports = 0;
  portsinorder(u.ports.root, [&](const _port* p) { ports += !getsector(warps, p->sector); });
  counts[static_cast<size_t>(FindingKind::line)] = static_cast<int>(skipped.size());
  counts[static_cast<size_t>(FindingKind::self)] = self;
  counts[static_cast<size_t>(FindingKind::twice)] = twice;
  counts[static_cast<size_t>(FindingKind::unexplored)] = unexplored;
  counts[static_cast<size_t>(FindingKind::port)] = ports;
  counts[static_cast<size_t>(FindingKind::unreachable)] = unreachable;
  return counts;
}

std::span<const int> findingsectors(const Findings& all, const Finding& f) {
  return std::span<const int>(all.sectors).subspan(f.first, f.count);
}

std::string findingtext(const Findings& all, const Finding& f) {
  std::string s;
  appendfindingtext(s, all, f);
  return s;
}

void appendfindingtext(std::string& out, const Findings& all, const Finding& f) {
  switch (f.kind) {
    case FindingKind::line:
      if (f.line) out += f.line->text;
      return;
    case FindingKind::self:
      out += "a warp to the sector itself";
      return;
    case FindingKind::twice:
      out += "warp to " + std::to_string(findingsectors(all, f)[0]) + " listed more than once";
      return;
    case FindingKind::unexplored:
      out += "unexplored; ";
      out += std::to_string(f.count);
      out += f.count == 1 ? " warp leads here" : " warps lead here";
      return;
    case FindingKind::port:
      out += "a class " + std::to_string(f.portclass) + " port in an unexplored sector";
      return;
    case FindingKind::unreachable:
      out += "no explored sector's warp leads here";
      return;
  }
}

}  // namespace warpnav
