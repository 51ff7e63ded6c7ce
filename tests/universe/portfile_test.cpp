// Port file reader: the line grammar, line counting, DOS text, and the balanced port tree.
#include "universe/portfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>

#include "test_util.h"

namespace warpnav {
namespace {

struct Goods {
  int fuelore, fuelperc, organics, orgperc, equipment, equiperc;
  bool operator==(const Goods&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Goods& g) {
  return os << g.fuelore << " " << g.fuelperc << "% " << g.organics << " " << g.orgperc << "% "
            << g.equipment << " " << g.equiperc << "%";
}

// The one port a one-sector file makes of `line`, or nothing.
std::optional<Goods> readone(const std::string& line) {
  PortTree ports;
  EXPECT_TRUE(parseports(line + "\n", ports, 1).ok());
  if (!ports.root) {
    EXPECT_TRUE(ports.records.empty());
    return std::nullopt;
  }
  EXPECT_EQ(ports.records.size(), 1u);
  const _port& p = *ports.root;
  EXPECT_EQ(p.sector, 1);
  return Goods{p.fuelore, p.fuelperc, p.organics, p.orgperc, p.equipment, p.equiperc};
}

// The sectors of the tree in order.
std::vector<int> inorder(const _port* t) {
  std::vector<int> out;
  portsinorder(t, [&out](const _port* p) { out.push_back(p->sector); });
  return out;
}

int depth(const _port* t) {
  int deepest = 0;
  std::vector<std::pair<const _port*, int>> stack;
  if (t) stack.push_back({t, 1});
  while (!stack.empty()) {
    auto [p, d] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, d);
    if (p->left) stack.push_back({p->left, d + 1});
    if (p->right) stack.push_back({p->right, d + 1});
  }
  return deepest;
}

// The tree's shape as "(left sector right)", "-" for no subtree; only for small trees.
std::string shape(const _port* t) {
  if (!t) return "-";
  return "(" + shape(t->left) + " " + std::to_string(t->sector) + " " + shape(t->right) + ")";
}

// A port file with a port at each of `sectors` (all other lines "N 0").
std::string portsat(const std::vector<int>& sectors, int total = 1000) {
  std::vector<std::string> lines;
  for (int s : sectors)
    lines.push_back(std::to_string(s) + " -" + std::to_string(s) + " 10% " +
                    std::to_string(s % 700 + 1) + " 20% 5 30%");
  return test::portfile(lines, total);
}

TEST(PortFileTest, LineGrammar) {
  struct Case {
    const char* line;
    std::optional<Goods> port;
  };
  const Case cases[] = {
      {"12 0", std::nullopt},
      {"13 -234 100% 182 67% -44 31%", Goods{-234, 100, 182, 67, -44, 31}},
      {"14 980 45% -150 88% 300 7%", Goods{980, 45, -150, 88, 300, 7}},
      // "-" counts only as the first character of a field: behind an extra blank it is skipped.
      {"13  -234 100% 182 67% -44 31%", Goods{234, 100, 182, 67, -44, 31}},
      {"13 -234 100% 182 67%  -44 31%", Goods{-234, 100, 182, 67, 44, 31}},
      {"13 -234 100%  -182 67% -44 31%", Goods{-234, 100, 182, 67, -44, 31}},
      {"13 x-5 1% 2 3% 4 5%", Goods{5, 1, 2, 3, 4, 5}},
      // Leading zeros, any character in front of the digits, and any one character after "%".
      {"13 x007 1% 09 2% 3 4%", Goods{7, 1, 9, 2, 3, 4}},
      {"13 5 10%x6 20%y7 30%", Goods{5, 10, 6, 20, 7, 30}},
      {"13 5   40% 6 7% 8 9%", Goods{5, 40, 6, 7, 8, 9}},
      {"13 1 2% 3 4% 5 6% and the rest is ignored", Goods{1, 2, 3, 4, 5, 6}},
      // The leading number is only looked for, never read: it starts at the first digit 1 to 9.
      {"  x0913 1 2% 3 4% 5 6%", Goods{1, 2, 3, 4, 5, 6}},
      // A fuel ore field that begins with "0" is no port; elsewhere a quantity 0 is read as 0.
      {"13 00 5% 1 2% 3 4%", std::nullopt},
      {"13 -0 5% 1 2% 3 4%", Goods{0, 5, 1, 2, 3, 4}},
      {"13 5 10% 0 67% 3 4%", Goods{5, 10, 0, 67, 3, 4}},
      {"13 5 10% 6 7% 0 1%", Goods{5, 10, 6, 7, 0, 1}},
      // Out of the 16-bit range: clamped, never wrapped.
      {"13 99999 100000% -99999 5% 1 1%", Goods{32767, 32767, -32768, 5, 1, 1}},
      // Outside the grammar: no port at all, nothing half-read.
      {"no digit at all", std::nullopt},
      {"00 0 0", std::nullopt},
      {"13", std::nullopt},
      {"13 ", std::nullopt},
      {"13 5", std::nullopt},
      {"13 5 10", std::nullopt},
      {"13 5 10% 6 7%", std::nullopt},
      {"13 5 10% 6 7% 8", std::nullopt},
      {"13 5 10% 6 7% 8 9", std::nullopt},
      {"13 5 10% 6 7% ", std::nullopt},
      {"13 5 10%", std::nullopt},
      {"13 -", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readone(c.line), c.port);
  }
}

TEST(PortFileTest, SectorIsThePositionAmongCountedLines) {
  PortTree ports;
  // Lines shorter than 3 characters with their line feed are skipped; "ab" (3) counts. The
  // leading numbers are never compared: "7" on the second counted line is still sector 2.
  ASSERT_TRUE(parseports("1 0\n\n9\n7 5 1% 6 2% 7 3%\nab\n4 8 1% 9 2% 10 3%\n", ports, 10).ok());
  EXPECT_EQ(inorder(ports.root), (std::vector<int>{2, 4}));
  EXPECT_EQ(getport(ports.root, 2)->fuelore, 5);
  EXPECT_EQ(getport(ports.root, 4)->fuelore, 8);
  EXPECT_EQ(getport(ports.root, 7), nullptr);
}

TEST(PortFileTest, LongLineGoesOnAsTheNextLine) {
  // 79 characters are one read; the rest of the line is a counted line of its own (no port).
  std::string first = "1 1 2% 3 4% 5 6%";
  first += std::string(85 - first.size(), 'x');
  PortTree ports;
  ASSERT_TRUE(parseports(first + "\n2 7 8% 9 10% 11 12%\n", ports, 5).ok());
  EXPECT_EQ(inorder(ports.root), (std::vector<int>{1, 3}));
  EXPECT_EQ(getport(ports.root, 3)->fuelore, 7);
}

TEST(PortFileTest, EndsEarlyOrGoesOnTooLong) {
  PortTree ports;
  // Ending early leaves the remaining sectors without ports, and is no failure.
  ASSERT_TRUE(parseports("1 0\n2 5 1% 6 2% 7 3%", ports, 1000).ok());
  EXPECT_EQ(inorder(ports.root), (std::vector<int>{2}));
  // Past the last sector nothing is read.
  ASSERT_TRUE(parseports("1 0\n2 5 1% 6 2% 7 3%\n3 5 1% 6 2% 7 3%\n", ports, 2).ok());
  EXPECT_EQ(inorder(ports.root), (std::vector<int>{2}));
  ASSERT_TRUE(parseports("", ports, 1000).ok());
  EXPECT_EQ(ports.root, nullptr);
}

TEST(PortFileTest, DosTextLineEndsAndCtrlZ) {
  PortTree ports;
  ASSERT_TRUE(parseports("1 5 1% 6 2% 7 3%\r\n2 0\r\n3 -8 9% 10 11% -12 13%\r\n\x1a"
                         "4 1 1% 1 1% 1 1%\r\n",
                         ports, 1000)
                  .ok());
  EXPECT_EQ(inorder(ports.root), (std::vector<int>{1, 3}));
  const _port* p = getport(ports.root, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((Goods{p->fuelore, p->fuelperc, p->organics, p->orgperc, p->equipment, p->equiperc}),
            (Goods{-8, 9, 10, 11, -12, 13}));
}

TEST(PortFileTest, ReaderMakesAChainHighestFirst) {
  PortTree ports;
  ASSERT_TRUE(parseports(portsat({3, 8, 20}, 30), ports, 30).ok());
  EXPECT_EQ(shape(ports.root), "(((- 3 -) 8 -) 20 -)");
}

TEST(PortFileTest, ReadportsFromFile) {
  test::TempDir dir;
  PortTree ports;
  LoadResult r = readports(dir.file("none.prt"), ports);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.message, "Error:  " + dir.file("none.prt") + " not found.\n");
  EXPECT_EQ(ports.root, nullptr);

  dir.write("game.prt", portsat({5, 999}));
  ASSERT_TRUE(readports(dir.file("game.prt"), ports).ok());
  EXPECT_EQ(inorder(ports.root), (std::vector<int>{5, 999}));
}

TEST(PortFileTest, BalancedShapesForNoneToFivePorts) {
  struct Case {
    std::vector<int> sectors;
    const char* shape;
  };
  const Case cases[] = {
      {{}, "-"},
      {{3}, "(- 3 -)"},
      // One or two ports: the chain as read, the higher one the root.
      {{3, 8}, "((- 3 -) 8 -)"},
      {{3, 8, 20}, "((- 3 -) 8 (- 20 -))"},
      {{3, 8, 20, 41}, "((- 3 -) 8 ((- 20 -) 41 -))"},
      {{3, 8, 20, 41, 77}, "((- 3 (- 8 -)) 20 (- 41 (- 77 -)))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    PortTree ports;
    ASSERT_TRUE(parseports(portsat(c.sectors, 100), ports, 100).ok());
    EXPECT_EQ(shape(balanced_tree(ports.root)), c.shape);
  }
}

TEST(PortFileTest, BalancedTreeOfManyPorts) {
  std::mt19937 random(1993);
  for (int n : {6, 7, 8, 63, 100, 399, 400, 401, 402, 777, 999, 1000}) {
    SCOPED_TRACE(n);
    std::vector<int> all(1000);
    for (int s = 0; s < 1000; ++s) all[static_cast<size_t>(s)] = s + 1;
    std::shuffle(all.begin(), all.end(), random);
    std::vector<int> chosen(all.begin(), all.begin() + n);
    std::sort(chosen.begin(), chosen.end());

    PortTree ports;
    ASSERT_TRUE(parseports(portsat(chosen), ports, 1000).ok());
    ports.root = balanced_tree(ports.root);
    EXPECT_EQ(inorder(ports.root), chosen);
    std::set<int> have(chosen.begin(), chosen.end());
    for (int s = -1; s <= 1001; ++s) {
      const _port* p = getport(ports.root, s);
      if (have.count(s)) {
        ASSERT_NE(p, nullptr) << s;
        EXPECT_EQ(p->fuelore, -s);
      } else {
        EXPECT_EQ(p, nullptr) << s;
      }
    }
    // Balanced halves: log2(n) + 1 levels, one more on the right when n is even.
    int levels = static_cast<int>(std::floor(std::log2(n))) + 1;
    EXPECT_GE(depth(ports.root), levels);
    EXPECT_LE(depth(ports.root), levels + 1);
  }
}

TEST(PortFileTest, ThirtyThousandPortChainIsBalanced) {
  // The chain as read is as deep as it is long: walking it must not recurse per record.
  const int n = kMaxSectors;
  std::string text;
  for (int s = 1; s <= n; ++s) text += std::to_string(s) + " -1 2% 3 4% 5 6%\n";
  PortTree ports;
  ASSERT_TRUE(parseports(text, ports, n).ok());
  ASSERT_EQ(ports.records.size(), static_cast<size_t>(n));
  EXPECT_EQ(depth(ports.root), n);
  ports.root = balanced_tree(ports.root);
  EXPECT_LE(depth(ports.root), 16);
  std::vector<int> order = inorder(ports.root);
  ASSERT_EQ(order.size(), static_cast<size_t>(n));
  for (int s = 1; s <= n; ++s) ASSERT_EQ(order[static_cast<size_t>(s - 1)], s);
  for (int s : {1, 2, 12345, n - 1, n}) EXPECT_NE(getport(ports.root, s), nullptr) << s;
}

TEST(PortFileTest, BalancesAnySearchTreeRightLeaningToo) {
  // balanced_tree takes any search tree: here a chain of right links, lowest sector on top.
  PortTree ports;
  const int n = 20000;
  for (int s = 1; s <= n; ++s) {
    _port p;
    p.sector = static_cast<int16_t>(s);
    ports.records.push_back(p);
  }
  for (int s = 0; s + 1 < n; ++s)
    ports.records[static_cast<size_t>(s)].right = &ports.records[static_cast<size_t>(s + 1)];
  ports.root = balanced_tree(&ports.records.front());
  EXPECT_LE(depth(ports.root), 16);
  std::vector<int> order = inorder(ports.root);
  ASSERT_EQ(order.size(), static_cast<size_t>(n));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(ports.root->sector, n / 2);
}

}  // namespace
}  // namespace warpnav
