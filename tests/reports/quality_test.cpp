// The quality findings of small universes: each kind, its sectors and the order of the list.
#include "reports/quality.h"

#include <gtest/gtest.h>

#include "test_util.h"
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

}  // namespace
}  // namespace warpnav
