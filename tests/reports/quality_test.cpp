// The quality findings of small universes: each kind, its sectors and the order of the list.
#include "reports/quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "test_util.h"
#include "universe/portclass.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

struct Shown {
  std::string kind;
  int sector;
  std::vector<int> sectors;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  *os << s.kind << " " << s.sector << " [";
  for (int x : s.sectors) *os << " " << x;
  *os << " ]";
}

std::vector<Shown> shown(const Findings& findings) {
  std::vector<Shown> out;
  for (const Finding& f : findings.list) {
    const auto s = findingsectors(findings, f);
    out.push_back({findingname(f.kind), f.sector, std::vector<int>(s.begin(), s.end())});
  }
  return out;
}

// The findings as first written: the unreachable sectors from the incoming counts of the load.
Findings plainfindings(const Universe& u, const std::vector<SkippedLine>& skipped) {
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
  // often it is listed.
  auto again = [](const _warp& w, int i) {
    return i > 0 && w.warp[static_cast<size_t>(i - 1)] == w.warp[static_cast<size_t>(i)];
  };
  // One pass over the lists: the rare warps to the sector itself and warps listed again, and
  // every warp into an unexplored sector as (target, source), sources ascending.
  std::vector<std::pair<int, int>> self, twice, unexploredpairs;
  // Which sectors are explored, a byte each: small enough to stay in the cache while every warp
  // looks its target up.
  std::vector<uint8_t> explored(static_cast<size_t>(n) + 1, 0);
  for (const auto& slot : warps)
    if (slot) explored[static_cast<size_t>(slot->sector)] = 1;
  for (const auto& slot : warps) {
    if (!slot) continue;
    const int s = slot->sector;
    for (int i = 0, count = countwarps(*slot); i < count; ++i) {
      const int t = slot->warp[static_cast<size_t>(i)];
      if (again(*slot, i)) {
        if (t != s && !again(*slot, i - 1)) twice.emplace_back(s, t);
      } else if (t == s) {
        self.emplace_back(s, t);
      } else if (!explored[static_cast<size_t>(t)]) {
        unexploredpairs.emplace_back(t, s);
      }
    }
  }
  for (const auto& [s, t] : self) add(FindingKind::self, s, std::span<const int>(&t, 1));
  for (const auto& [s, t] : twice) add(FindingKind::twice, s, std::span<const int>(&t, 1));
  // The unexplored targets in ascending order, each with its sources: a counting sort of the
  // pairs by target keeps the sources ascending.
  {
    std::vector<int> start(static_cast<size_t>(n) + 2, 0);
    for (const auto& pair : unexploredpairs) ++start[static_cast<size_t>(pair.first) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<int> from(unexploredpairs.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const auto& [t, s] : unexploredpairs)
      from[static_cast<size_t>(fill[static_cast<size_t>(t)]++)] = s;
    for (int t = 1; t <= n; ++t) {
      const auto first = static_cast<size_t>(start[static_cast<size_t>(t)]);
      const auto last = static_cast<size_t>(start[static_cast<size_t>(t) + 1]);
      if (first != last)
        add(FindingKind::unexplored, t, std::span<const int>(from.data() + first, last - first));
    }
  }
  portsinorder(u.ports.root, [&](const _port* p) {
    if (getsector(warps, p->sector)) return;
    add(FindingKind::port, p->sector, {});
    all.list.back().portclass = portclass(*p);
  });
  // No other sector leads to an explored sector when its incoming count (set at load: every warp
  // of an explored list, its own included) is made of its own warps to itself.
  for (int t = 2; t <= n; ++t) {
    const _warp* w = getsector(warps, t);
    if (!w) continue;
    int own = 0;
    for (int i = 0, count = countwarps(*w); i < count; ++i)
      own += w->warp[static_cast<size_t>(i)] == t;
    if (std::abs(w->incoming) == own) add(FindingKind::unreachable, t, {});
  }
  return all;
}

TEST(QualityTest, EveryKindInItsOrder) {
  Universe u;
  // 3 warps to itself (twice: one finding); 4 lists 5 twice; 7, 9 and 11 are unexplored and
  // entered; 6 is entered by nobody but itself, 8 by nobody at all, 1 never counts; ports at 9
  // (unexplored) and 2.
  std::string warps =
      "1 2\n2 1 3 4\n3 3 3 1\n4 5 5 7\n5 4 9\n6 6 9\n7 0\n8 1 11\n9 0\n10 0\n11 0\n";
  ASSERT_TRUE(parsewarps(warps, u.warps, 11, "w").ok());
  setupwarpsin(u.warps);
  u.ports = test::porttree({test::portat(2, 1, 1, 1), test::portat(9, -1, 1, -1)});
  const std::vector<SkippedLine> skipped = {{"w", 4, "4 5 5 7 x", "sector 4: warps 5 5 7"},
                                            {"n", 2, " note", "a note of no sector"}};
  const auto findings = qualityfindings(u, skipped);
  const std::vector<Shown> expected = {
      {"line", 4, {}},   {"line", 0, {}},        {"self", 3, {3}},          {"self", 6, {6}},
      {"twice", 4, {5}}, {"unexplored", 7, {4}}, {"unexplored", 9, {5, 6}}, {"unexplored", 11, {8}},
      {"port", 9, {}},   {"unreachable", 6, {}}, {"unreachable", 8, {}},
  };
  EXPECT_EQ(shown(findings), expected);
  ASSERT_EQ(findings.list.size(), expected.size());
  EXPECT_EQ(findings.list[0].line, &skipped[0]);
  EXPECT_EQ(findingtext(findings, findings.list[0]), "4 5 5 7 x");
  EXPECT_EQ(findingtext(findings, findings.list[4]), "warp to 5 listed more than once");
  EXPECT_EQ(findingtext(findings, findings.list[6]), "unexplored; 2 warps lead here");
  EXPECT_EQ(findingtext(findings, findings.list[8]), "a class 2 port in an unexplored sector");
}

TEST(QualityTest, AWellKeptUniverseHasNone) {
  Universe u;
  ASSERT_TRUE(parsewarps("1 2 3\n2 1 3\n3 1 2\n", u.warps, 3, "w").ok());
  setupwarpsin(u.warps);
  u.ports = test::porttree({test::portat(1, 1, 1, 1)});
  EXPECT_TRUE(qualityfindings(u, {}).list.empty());
}

// qualityfindings lists what the plain version above lists, and qualitycounts counts it kind by
// kind: on the fixture above and on
// random universes full of warps to the sector itself, warps listed two and three times,
// unexplored targets, ports of unexplored sectors and sectors nobody enters.
TEST(QualityTest, TheCountsAreThoseOfTheList) {
  auto counted = [](const Findings& findings) {
    std::array<int, std::size(kFindingKinds)> c{};
    for (const Finding& f : findings.list) ++c[static_cast<size_t>(f.kind)];
    return c;
  };
  std::mt19937 rng(19);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 40);
    std::string text;
    std::vector<_port> ports;
    for (int s = 1; s <= n; ++s) {
      text += std::to_string(s);
      const int warps = static_cast<int>(rng() % 8);  // 0: unexplored
      if (warps == 0 || rng() % 5 == 0) {
        text += " 0";
      } else {
        for (int k = 0; k < std::min(warps, kMaxWarps); ++k) {
          // Now and then the sector itself or the warp before it again.
          const int r = static_cast<int>(rng() % 10);
          const int t = r == 0 ? s : 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
          text += " " + std::to_string(t);
          if (r == 1 && k + 1 < warps) {
            text += " " + std::to_string(t);
            ++k;
          }
        }
      }
      text += "\n";
      if (rng() % 3 == 0) ports.push_back(test::portat(s, 1, -1, 1));
    }
    Universe u;
    ASSERT_TRUE(parsewarps(text, u.warps, n, "w").ok()) << text;
    setupwarpsin(u.warps);
    u.ports = test::porttree(ports);
    const std::vector<SkippedLine> skipped(rng() % 3, SkippedLine{"w", 1, "x", "y"});
    const Findings findings = qualityfindings(u, skipped);
    EXPECT_EQ(qualitycounts(u, skipped), counted(findings)) << text;
    const Findings plain = plainfindings(u, skipped);
    EXPECT_EQ(shown(findings), shown(plain)) << text;
    for (size_t k = 0; k < std::min(findings.list.size(), plain.list.size()); ++k) {
      EXPECT_EQ(findings.list[k].line, plain.list[k].line);
      EXPECT_EQ(findingtext(findings, findings.list[k]), findingtext(plain, plain.list[k]));
    }
  }
  Universe u;
  ASSERT_TRUE(
      parsewarps("1 2\n2 1 3 4\n3 3 3 1\n4 5 5 7\n5 4 9\n6 6 9\n7 0\n8 1 11\n9 0\n10 0\n11 0\n",
                 u.warps, 11, "w")
          .ok());
  setupwarpsin(u.warps);
  u.ports = test::porttree({test::portat(2, 1, 1, 1), test::portat(9, -1, 1, -1)});
  const std::array<int, std::size(kFindingKinds)> expected = {0, 2, 1, 3, 1, 2};
  EXPECT_EQ(qualitycounts(u, {}), expected);
  EXPECT_EQ(counted(qualityfindings(u, {})), expected);
}

}  // namespace
}  // namespace warpnav
