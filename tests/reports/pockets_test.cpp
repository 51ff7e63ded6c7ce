// Command 2: which sectors are pockets, how deep their corridors reach, the listing and its pages.
#include "reports/pockets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "literal_pockets.h"
#include "platform/console/console.h"
#include "report_fixtures.h"
#include "test_util.h"

namespace warpnav {
namespace {

using test::colourat;
using test::row;

int depthof(const SectorTable& warps, int pocket) {
  CorridorMarks marks;
  return pocketdepth(warps, pocket, marks);
}

TEST(PocketsTest, Depths) {
  struct Case {
    const char* name;
    const char* warps;
    int pocket, depth;
  };
  const Case cases[] = {
      // The walk leaves 20 by 30, not back by 10, although 10 stands first in 20's list.
      {"corridor to a hub", "10 20\n20 10 30\n30 20 40\n40 1 2 3 4\n", 10, 3},
      {"neighbour unexplored", "5 10\n10 20\n", 10, 1},
      {"neighbour with three warps", "10 20\n20 10 30 40\n", 10, 1},
      {"neighbour with one warp", "10 20\n20 10\n", 10, 1},
      {"corridor ends in an unexplored sector", "10 20\n20 10 30\n", 10, 2},
      {"both warps lead back", "10 20\n20 10 10\n", 10, 2},
      // A walk that ends by itself counts every corridor sector it meets, 20 twice here.
      {"loop back to the pocket", "10 20\n20 10 30\n30 20 40\n40 20 30\n", 10, 5},
      // Rings: the walk stops where it would repeat a step; each ring sector counts once.
      {"ring at the pocket's door", "50 10 51\n10 20\n20 30 40\n30 20 40\n40 20 30\n", 10, 4},
      {"ring behind a corridor", "10 20\n20 10 30\n30 40 50\n40 30 50\n50 30 40\n", 10, 5},
      {"ring of doubled warps", "50 10 51\n10 20\n20 30 30\n30 40 40\n40 20 20\n", 10, 4},
      {"corridor sector leading only to itself", "50 10 51\n10 20\n20 20 20\n", 10, 3},
      // 30 and 20 are passed once each way (each a new step) before 40 would repeat its step.
      {"ring after passing sectors both ways",
       "5 10 6\n10 20\n20 30 60\n30 20 40\n40 50 70\n50 30 80\n60 70 90\n70 40 95\n", 10, 9},
      {"not explored", "5 10\n", 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(depthof(test::makewarps(c.warps), c.pocket), c.depth) << c.name;
}

TEST(PocketsTest, MarksCarryOverBetweenWalks) {
  // Two pockets share the ring; the second walk must not see the first one's steps.
  SectorTable warps = test::makewarps("1 20\n2 20\n5 1 6\n6 2 7\n20 30 40\n30 20 40\n40 20 30\n");
  CorridorMarks marks;
  EXPECT_EQ(pocketdepth(warps, 1, marks), 4);
  EXPECT_EQ(pocketdepth(warps, 2, marks), 4);
  EXPECT_EQ(pocketdepth(warps, 1, marks), 4);
}

// Corridors that merge, cross and close into rings, entered at different doors. Each case gives
// the depth of several starting sectors; they are walked in the order given, in the reverse order
// and one by one, with what earlier walks remembered and without, and the literal walk must agree.
TEST(PocketsTest, WalksThatShareCorridorsAndRings) {
  struct Start {
    int pocket, depth;
  };
  struct Case {
    const char* name;
    const char* warps;
    std::vector<Start> starts;
  };
  const Case cases[] = {
      // The ring 20, 30, 40 one way round: each door sees the whole ring.
      {"two doors on a one-way ring",
       "1 20\n2 40\n20 30 90\n30 40 91\n40 20 92\n",
       {{1, 4}, {2, 4}}},
      // Each sector lists both others; from 20 the walk goes 30, 40, from 30 it goes 20, 40: the
      // two walks take different steps round the same ring.
      {"two doors on a two-way ring",
       "1 20\n2 30\n20 30 40\n30 20 40\n40 20 30\n",
       {{1, 4}, {2, 4}}},
      // Rho: 20 and 21 lead into the ring 30, 31, 32; pocket 2 joins the corridor at 21.
      {"corridor into a ring, joined half way",
       "1 20\n2 21\n20 21 90\n21 30 91\n30 31 92\n"
       "31 32 93\n32 30 94\n",
       {{1, 6}, {2, 5}}},
      // Figure eight: 20 leads round 30, 31 and back; 40, 41 lead into 20 from the other side.
      {"figure eight",
       "1 20\n2 40\n20 30 40\n30 31 90\n31 20 91\n40 41 92\n41 20 93\n",
       {{1, 4}, {2, 6}}},
      // 20 is left by 30 on the ring (from 1, 2, 4) and by 40 on the way out (from 3), 40 likewise:
      // a walk passes a sector whose other slot leads back into the same corridor.
      {"sectors left by both slots",
       "1 20\n2 40\n3 30\n4 41\n20 30 40\n30 20 31\n31 30 40\n"
       "40 20 41\n41 40 50\n50 1 2 3\n",
       {{1, 5}, {2, 5}, {3, 5}, {4, 6}}},
      // The ring of "ring after passing sectors both ways" is 40, 50, 30, 20, 60, 70 (six steps)
      // behind the two steps 20, 30 from pocket 10; doors 1 to 4 open onto the ring itself.
      {"doors onto a ring behind a corridor",
       "1 40\n2 30\n3 60\n4 50\n7 20\n10 20\n20 30 60\n30 20 40\n40 50 70\n50 30 80\n60 70 90\n"
       "70 40 95\n",
       {{10, 9}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {7, 9}}},
      // Both slots of 20 lead to itself: the walk leaves it by each once, then stops.
      {"sector leading only to itself", "1 20\n2 21\n20 20 20\n21 20 90\n", {{1, 3}, {2, 4}}},
      // 20 lists itself and 30: the walk comes back into 20 from 20 and leaves by 30.
      {"self-warp on the way", "1 20\n20 20 30\n30 40 50\n", {{1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SectorTable warps = test::makewarps(c.warps);
    for (const Start& start : c.starts) {
      test::LiteralWalkMarks literal;
      EXPECT_EQ(test::literalpocketdepth(warps, start.pocket, literal), start.depth)
          << "literal, from " << start.pocket;
      EXPECT_EQ(depthof(warps, start.pocket), start.depth) << "alone, from " << start.pocket;
    }
    CorridorMarks forward, backward;
    for (const Start& start : c.starts)
      EXPECT_EQ(pocketdepth(warps, start.pocket, forward), start.depth) << "from " << start.pocket;
    for (auto it = c.starts.rbegin(); it != c.starts.rend(); ++it)
      EXPECT_EQ(pocketdepth(warps, it->pocket, backward), it->depth) << "back from " << it->pocket;
  }
}

// A table for the walks: nearly every sector explored, most of them (a share drawn per table)
// corridor sectors whose warps lead a few sectors on or back, so that corridors merge, cross and
// close into rings of every shape; some list a sector twice or themselves, some lead out of the
// table. Lists are sorted as the reader leaves them or kept in the order drawn.
SectorTable corridorworld(std::mt19937& rng) {
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  const int n = pick(2, 120);
  const bool sorted = pick(0, 1);
  const int corridors = pick(50, 100);  // percent
  SectorTable t = makesectortable(n);
  for (int s = 1; s <= n; ++s) {
    if (pick(0, 40) == 0) continue;  // unexplored
    _warp w{static_cast<int16_t>(s)};
    const int kind = pick(0, 3);
    const int count = pick(1, 100) <= corridors ? 2 : kind == 0 ? 0 : kind == 1 ? 1 : pick(3, 7);
    for (int k = 0; k < count; ++k) {
      int to = 0;
      switch (pick(0, 19)) {
        case 0:
          to = s;
          break;
        case 1:
          to = k > 0 ? w.warp[static_cast<size_t>(k - 1)] : s;
          break;
        case 2:
          to = pick(1, n);
          break;
        case 3:
          to = pick(0, 1) ? n + 1 : -1;
          break;
        default:
          to = (s - 1 + pick(-3, 3) + 3 * n) % n + 1;
          break;
      }
      w.warp[static_cast<size_t>(k)] = static_cast<int16_t>(to);
    }
    if (sorted) std::sort(w.warp.begin(), w.warp.begin() + count);
    t[static_cast<size_t>(s - 1)] = w;
  }
  return t;
}

// True when the walk from `pocket` ends on a ring: without the stop it would go on past every
// step a walk can take without repeating one (two per sector).
bool endsonring(const SectorTable& warps, int pocket) {
  const _warp* y = getsector(warps, pocket);
  if (!y) return false;
  int lastwarp = pocket, at = y->warp[0];
  const _warp* whoo = getsector(warps, at);
  for (int steps = 0; whoo && countwarps(*whoo) == 2; ++steps) {
    if (steps > 2 * sectorcount(warps)) return true;
    const int slot = whoo->warp[0] != lastwarp ? 0 : whoo->warp[1] != lastwarp ? 1 : 2;
    lastwarp = at;
    at = whoo->warp[static_cast<size_t>(slot)];
    whoo = getsector(warps, at);
  }
  return false;
}

// Every explored sector as the start of a walk, in random order, one set of marks for the whole
// table (what a listing does) and fresh marks for each walk, against the literal walk.
TEST(PocketsTest, DepthsAgreeWithTheLiteralWalk) {
  std::mt19937 rng(14);
  int walks = 0, rings = 0, ringtables = 0;
  for (int u = 0; u < 3000; ++u) {
    const SectorTable warps = corridorworld(rng);
    const int n = sectorcount(warps);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), rng);
    test::LiteralWalkMarks literal;
    CorridorMarks shared;
    int ringwalks = 0;
    for (int s : order) {
      if (!getsector(warps, s)) continue;
      CorridorMarks fresh;
      const int want = test::literalpocketdepth(warps, s, literal);
      ASSERT_EQ(pocketdepth(warps, s, shared), want) << "table " << u << ", from " << s;
      ASSERT_EQ(pocketdepth(warps, s, fresh), want) << "table " << u << ", from " << s;
      ++walks;
      if (endsonring(warps, s)) ++ringwalks;
    }
    rings += ringwalks;
    if (ringwalks >= 2) ++ringtables;
  }
  // The tables must be rich in rings, many of them met by several walks, for the agreement to
  // prove much.
  EXPECT_GE(rings * 10, walks) << rings << " of " << walks << " walks end on a ring";
  EXPECT_GE(ringtables * 2, 3000) << ringtables << " tables with two walks onto rings";
}

TEST(PocketsTest, RingAroundAThirtyThousandSectorUniverse) {
  // Pocket 1 leads into a ring through every sector from 3 to 30000, each linked both ways.
  constexpr int kSectors = 30000;
  std::string text = "1 3\n2 1\n3 4 30000\n";
  for (int s = 4; s < kSectors; ++s)
    text += std::to_string(s) + " " + std::to_string(s - 1) + " " + std::to_string(s + 1) + "\n";
  text += "30000 29999 3\n";
  SectorTable warps = test::makewarps(text, kSectors);
  EXPECT_EQ(depthof(warps, 1), 1 + (kSectors - 2));
  test::scripted("");
  display_pockets(warps, nullptr);
  EXPECT_EQ(row(12), "29999,-:1");
  EXPECT_EQ(row(13), "");
}

TEST(PocketsTest, ListingShowsOnlyPocketsWithClassInItsColour) {
  // 10: pocket behind a corridor, class 4 port. 50: pocket into unexplored space. 70 has two
  // warps in, 80 two warps out, 51, 72, 73 and 83 none in: none of those is a pocket.
  SectorTable warps = test::makewarps(
      "10 20\n20 10 30\n30 20 40\n40 1 2 3 4\n50 60\n51 50\n70 71\n72 70\n73 70\n80 81 82\n"
      "83 80\n");
  PortTree ports = test::makeports("10 500 50% 600 60% -700 70%\n50 0\n");
  test::scripted("");
  textcolor(3);
  display_pockets(warps, ports.root);
  EXPECT_EQ(row(12), "3,4:10  1,-:50");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(colourat(1, 12), 7);
  EXPECT_EQ(colourat(2, 12), 7);
  EXPECT_EQ(colourat(3, 12), 4);
  EXPECT_EQ(colourat(4, 12), 7);
  EXPECT_EQ(colourat(11, 12), 7);
}

TEST(PocketsTest, EveryClassInItsOwnColour) {
  // Pockets 1 to 8, each with a port of the class of its number; their neighbours unexplored.
  std::string text;
  for (int s = 1; s <= 8; ++s)
    text += std::to_string(s) + " 900\n" + std::to_string(100 + s) + " " + std::to_string(s) + "\n";
  SectorTable warps = test::makewarps(text);
  PortTree ports = test::makeports(
      "1 -1 1% -1 1% 1 1%\n2 -1 1% 1 1% -1 1%\n3 1 1% -1 1% -1 1%\n4 1 1% 1 1% -1 1%\n"
      "5 1 1% -1 1% 1 1%\n6 -1 1% 1 1% 1 1%\n7 1 1% 1 1% 1 1%\n8 -1 1% -1 1% -1 1%\n");
  test::scripted("");
  display_pockets(warps, ports.root);
  EXPECT_EQ(row(12), "1,1:1   1,2:2   1,3:3   1,4:4   1,5:5   1,6:6   1,7:7   1,8:8");
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(colourat(3 + 8 * (s - 1), 12), s) << s;
}

// `count` pockets 1..count, each entered from 500+its number and leading into unexplored 999.
SectorTable manypockets(int count) {
  std::string text;
  for (int p = 1; p <= count; ++p)
    text += std::to_string(p) + " 999\n" + std::to_string(500 + p) + " " + std::to_string(p) + "\n";
  return test::makewarps(text);
}

// A row of the listing for pockets first.. (count entries), trailing blanks removed.
std::string pocketrow(int first, int count = 10) {
  std::string r;
  for (int p = first; p < first + count; ++p) {
    std::string entry = "1,-:" + std::to_string(p);
    r += entry + std::string(8 - entry.size(), ' ');
  }
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

TEST(PocketsTest, PausesAfterEvery130Entries) {
  SectorTable warps = manypockets(130);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  ASSERT_EQ(console.pages.size(), 1u);
  for (int r = 0; r < 13; ++r)
    EXPECT_EQ(test::pagerows(console.pages[0], 12 + r, 12 + r), pocketrow(1 + 10 * r)) << r;
  EXPECT_EQ(test::pagerows(console.pages[0], 25, 25), "");
  EXPECT_NE(console.pages[0].find("[Press any key]"), std::string::npos);
  // The pause came even though no pocket followed, and left the window cleared.
  for (int y = 12; y <= 25; ++y) EXPECT_EQ(row(y), "") << y;
}

TEST(PocketsTest, EntryAfterThePauseStartsTheNextPage) {
  SectorTable warps = manypockets(131);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  EXPECT_EQ(console.pages.size(), 1u);
  EXPECT_EQ(row(12), "1,-:131");
}

TEST(PocketsTest, NoPauseBelow130Entries) {
  SectorTable warps = manypockets(129);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  EXPECT_EQ(console.pages.size(), 0u);
  EXPECT_EQ(row(23), pocketrow(111));
  EXPECT_EQ(row(24), pocketrow(121, 9));
}

// Pockets at the given sectors of a universe of `sectors`, each entered from a sector of its own
// (the 900th from the last on) and leading into the unexplored last sector; plus `extra` lines.
SectorTable pocketsat(const std::vector<int>& pockets, int sectors, const std::string& extra = "") {
  std::string text = extra;
  int from = sectors - 900;
  for (int p : pockets)
    text += std::to_string(p) + " " + std::to_string(sectors) + "\n" + std::to_string(from++) +
            " " + std::to_string(p) + "\n";
  return test::makewarps(text, sectors);
}

TEST(PocketsTest, WideCellsBeyondAThousandSectors) {
  // Regression: four- and five-digit sector numbers ran into the next entry (3,-:11021,-:1155).
  // 15000 leads through nine corridor sectors to hub 15010: depth 10, an entry of two cells,
  // which no longer fits in the first row.
  std::string corridor = "15000 15001\n15010 1 2 3\n";
  for (int c = 15001; c <= 15009; ++c)
    corridor +=
        std::to_string(c) + " " + std::to_string(c - 1) + " " + std::to_string(c + 1) + "\n";
  SectorTable warps =
      pocketsat({5, 1102, 12345, 12346, 12347, 12348, 12349, 19999}, 30000, corridor);
  PortTree ports = test::makeports("12345 1 1% 1 1% -1 1%\n", 30000);
  test::scripted("");
  display_pockets(warps, ports.root);
  EXPECT_EQ(row(12), "1,-:5     1,-:1102  1,4:12345 1,-:12346 1,-:12347 1,-:12348 1,-:12349");
  EXPECT_EQ(row(13), "10,-:15000          1,-:19999");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(colourat(23, 12), 4);
  EXPECT_EQ(colourat(24, 12), 7);
  // Four-digit universes get the same cells.
  warps = pocketsat({5, 1102, 1103}, 5000);
  test::scripted("");
  display_pockets(warps, nullptr);
  EXPECT_EQ(row(12), "1,-:5     1,-:1102  1,-:1103");
}

TEST(PocketsTest, WideCellsPauseAfterEvery13Rows) {
  std::vector<int> pockets;
  for (int p = 10001; p <= 10105; ++p) pockets.push_back(p);
  SectorTable warps = pocketsat(pockets, 20000);
  HeadlessBackend& console = test::scripted(" ");
  display_pockets(warps, nullptr);
  // 104 entries, eight to a row, fill the page; the 105th starts the next one.
  ASSERT_EQ(console.pages.size(), 1u);
  for (int r = 0; r < 13; ++r) {
    std::string want;
    for (int p = 10001 + 8 * r; p < 10009 + 8 * r; ++p) want += "1,-:" + std::to_string(p) + " ";
    EXPECT_EQ(test::pagerows(console.pages[0], 12 + r, 12 + r), want.substr(0, 79)) << r;
  }
  EXPECT_EQ(test::pagerows(console.pages[0], 25, 25), "");
  EXPECT_EQ(row(12), "1,-:10105");
  EXPECT_EQ(row(13), "");
}

TEST(PocketsTest, EndToEnd) {
  test::TempDir dir;
  test::writesmalluniverse(dir);
  test::RunResult r = test::runwarpnav(dir.path, {}, " 2\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(test::outputrows(pages[1]), "3,4:10" + std::string(13, '\n'));
}

TEST(PocketsTest, EndToEndPagesAfter130) {
  test::TempDir dir;
  std::vector<std::string> lines;
  for (int p = 1; p <= 130; ++p) {
    lines.push_back(std::to_string(p) + " 999");
    lines.push_back(std::to_string(500 + p) + " " + std::to_string(p));
  }
  dir.write("kesrun.sct", test::warpfile(lines));
  dir.write("kesrun.prt", test::portfile({}));
  test::RunResult r = test::runwarpnav(dir.path, {}, " 2\n  0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto pages = r.pages();
  // Statistics, the listing's own pause after 130 entries, then the command loop's pause.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(test::pagerows(pages[1], 12, 12), pocketrow(1));
  EXPECT_EQ(test::pagerows(pages[1], 24, 24), pocketrow(121));
  EXPECT_EQ(test::outputrows(pages[2]), std::string(13, '\n'));
}

}  // namespace
}  // namespace warpnav
