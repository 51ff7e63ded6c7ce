// The universe's layout: positions in the frame, kept when the files change, new sectors beside
// their neighbours, and the cache that carries it from one run to the next.
#include "web/layout/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "generate.h"
#include "test_util.h"
#include "universe/load.h"
#include "web/cache.h"

namespace warpnav {
namespace {

Universe generated(int sectors, double explored) {
  GeneratorOptions o;
  o.sectors = sectors;
  o.explored = explored;
  const GeneratedUniverse g = generate(o);
  test::TempDir dir;
  dir.write("g.sct", g.sct);
  dir.write("g.prt", g.prt);
  dir.write("g.not", g.notes);
  Universe u;
  EXPECT_TRUE(loaduniverse(gamefiles(dir.file("g")), u, sectors).ok());
  return u;
}

// The universe with the explored sectors in `forget` unexplored, as before an import.
Universe without(const Universe& u, const std::vector<int>& forget) {
  Universe before;
  before.warps = u.warps;
  for (int s : forget) before.warps[static_cast<size_t>(s - 1)].reset();
  // Every warp that leads to a forgotten sector goes too: the import is what found them.
  for (auto& slot : before.warps) {
    if (!slot) continue;
    std::array<int16_t, kMaxWarps> kept{};
    size_t n = 0;
    for (int16_t t : slot->warp)
      if (t != 0 && std::find(forget.begin(), forget.end(), t) == forget.end()) kept[n++] = t;
    slot->warp = kept;
  }
  return before;
}

TEST(WebLayoutTest, EverySectorIsPlacedInTheFrameAndTheSameUniverseGivesTheSameLayout) {
  const Universe u = generated(2000, 0.6);
  const LayoutEffort quick{.schedule = 0.05, .updateiterations = 10};
  const Layout a = layoutuniverse(u, quick), b = layoutuniverse(u, quick);
  ASSERT_EQ(a.sectors(), 2000);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  float spread = 0;
  for (int s = 1; s <= 2000; ++s) {
    EXPECT_GE(layoutx(a, s), 0.0f);
    EXPECT_LE(layoutx(a, s), 1.0f);
    EXPECT_GE(layouty(a, s), 0.0f);
    EXPECT_LE(layouty(a, s), 1.0f);
    spread = std::max(spread, std::abs(layoutx(a, s) - layoutx(a, 1)));
  }
  EXPECT_GT(spread, 0.2f) << "the sectors are not spread over the map";
  // The linked sectors fill the map: a few sectors flung far must not squeeze the others into
  // its middle (the middle 98% of them span at least half its width and height).
  std::vector<float> xs, ys;
  for (int s = 1; s <= 2000; ++s)
    if (a.linked[static_cast<size_t>(s - 1)])
      xs.push_back(layoutx(a, s)), ys.push_back(layouty(a, s));
  ASSERT_GT(xs.size(), 100u);
  for (std::vector<float>* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    const size_t cut = v->size() / 100;
    EXPECT_GT((*v)[v->size() - 1 - cut] - (*v)[cut], 0.5f) << "the map's middle holds them all";
  }
}

// An import that explores 50 more sectors of 20,000: no sector placed before moves more than
// 1% of the map's width, and each new one lands near the sectors it is linked to.
TEST(WebLayoutTest, AnImportOfFiftySectorsMovesNoSectorPlacedBefore) {
  const int n = 20000;
  const Universe after = generated(n, 0.5);
  // Fifty explored sectors forgotten before the import, with every warp that leads to them.
  std::vector<int> forget;
  for (int s = 2; s <= n && forget.size() < 50; s += 97)
    if (getsector(after.warps, s)) forget.push_back(s);
  ASSERT_EQ(forget.size(), 50u);
  const Universe before = without(after, forget);
  const LayoutEffort quick{.schedule = 0.1, .updateiterations = 30};
  const Layout old = layoutuniverse(before, quick);
  const Layout now = updatelayout(old, after, quick);

  // The mean warp's length on the map before the import: the scale of "beside".
  double warp = 0;
  int warps = 0;
  for (int t = 1; t <= n; ++t)
    if (const _warp* w = getsector(before.warps, t))
      for (int k = 0; k < countwarps(*w); ++k, ++warps) {
        const int u = w->warp[static_cast<size_t>(k)];
        warp += std::hypot(layoutx(old, t) - layoutx(old, u), layouty(old, t) - layouty(old, u));
      }
  ASSERT_GT(warps, 0);
  warp /= warps;
  EXPECT_LT(warp, 0.1) << "a warp spans the map: the layout keeps no neighbour near another";

  double worst = 0;
  int fresh = 0;
  for (int s = 1; s <= n; ++s) {
    if (!old.linked[static_cast<size_t>(s - 1)]) continue;
    worst = std::max({worst, std::abs(double(layoutx(now, s)) - layoutx(old, s)),
                      std::abs(double(layouty(now, s)) - layouty(old, s))});
  }
  EXPECT_LE(worst, 0.01);
  for (int s : forget) {
    ASSERT_FALSE(old.linked[static_cast<size_t>(s - 1)]);
    ++fresh;
    // Its neighbours: the sectors a warp links it to, either way.
    std::vector<int> near;
    for (int t = 1; t <= n; ++t)
      if (const _warp* w = getsector(after.warps, t))
        for (int k = 0; k < countwarps(*w); ++k) {
          const int u = w->warp[static_cast<size_t>(k)];
          if (t == s && u != s) near.push_back(u);
          if (u == s && t != s) near.push_back(t);
        }
    double mx = 0, my = 0;
    for (int t : near) mx += layoutx(now, t), my += layouty(now, t);
    mx /= double(near.size()), my /= double(near.size());
    EXPECT_LT(std::hypot(layoutx(now, s) - mx, layouty(now, s) - my), 2 * warp)
        << "sector " << s << " is far from its neighbours";
  }
  EXPECT_GT(fresh, 0) << "no forgotten sector was new to the layout: the test shows nothing";
}

TEST(WebLayoutTest, TheCacheGivesBackWhatItKeptAndOnlyForItsGameAndSize) {
  test::TempDir dir;
  setenv("XDG_CACHE_HOME", dir.path.c_str(), 1);
  const std::string path = layoutcachepath("/games/kesrun");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(path.rfind(dir.path + "/warpnav/layout-", 0), 0u) << path;
  EXPECT_NE(path, layoutcachepath("/games/other"));

  const Universe u = generated(300, 0.7);
  const Layout l = layoutuniverse(u, {.schedule = 0.05, .updateiterations = 5});
  ASSERT_TRUE(writelayoutcache(path, "/games/kesrun", l));
  const auto back = readlayoutcache(path, "/games/kesrun", 300);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, l.x);
  EXPECT_EQ(back->y, l.y);
  EXPECT_EQ(back->linked, l.linked);
  EXPECT_EQ(back->side, l.side);
  EXPECT_FALSE(readlayoutcache(path, "/games/other", 300));
  EXPECT_FALSE(readlayoutcache(path, "/games/kesrun", 301));
  // A file cut short (a full disk, a crash) is no layout.
  const std::string whole = test::slurp(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 7);
  EXPECT_FALSE(readlayoutcache(path, "/games/kesrun", 300));
}

}  // namespace
}  // namespace warpnav
