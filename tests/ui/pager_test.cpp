// The pager: the page pause after every full page, and Esc or q there ending the listing, for each
// of the six listings that page (in batch mode, through the whole program).
#include "ui/pager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "test_util.h"
#include "ui/pause.h"
#include "universe/text.h"

namespace warpnav {
namespace {

TEST(PagerTest, KeyAtTheFullPageSaysWhetherTheListingGoesOn) {
  test::TempDir dir;
  setprintfile(dir.file("game.prn"));
  struct Case {
    std::string key;
    Page page;
    bool printed;
  };
  const Case cases[] = {
      {"\x1b", Page::stop, false}, {"q", Page::stop, false},
      {"Q", Page::stop, false},    {" ", Page::next, false},
      {"\r", Page::next, false},   {"x", Page::next, false},
      {"P", Page::next, true},     {std::string("\0\x48", 2), Page::next, false},  // Up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << int(static_cast<unsigned char>(c.key[0])));
    std::filesystem::remove(dir.file("game.prn"));
    auto& b = test::scripted(c.key + "7");
    clearpagestop();
    Pager pager{3};
    outputwindow();
    EXPECT_EQ(pageline(pager), Page::same);
    EXPECT_EQ(pageline(pager), Page::same);
    EXPECT_TRUE(b.pages.empty());
    cputs("on the page");
    EXPECT_EQ(pageline(pager), c.page);
    EXPECT_EQ(pagestopped(), c.page == Page::stop);
    ASSERT_EQ(b.pages.size(), 1u);
    EXPECT_EQ(test::pagerows(b.pages[0], 12, 12), "on the page");
    // Either way the window is empty again and the count starts afresh.
    EXPECT_EQ(test::windowrows(), std::vector<std::string>{});
    EXPECT_EQ(pager.count, 0);
    EXPECT_EQ(std::filesystem::exists(dir.file("game.prn")), c.printed);
    // The pause took the key whole and nothing more.
    EXPECT_EQ(getch(), '7');
  }
  clearpagestop();
  EXPECT_FALSE(pagestopped());
}

// A ring of `n` sectors, each warping to the next only: every sector is a pocket, every warp
// one-way.
void writering(const test::TempDir& dir, int n) {
  std::vector<std::string> warps;
  for (int k = 1; k <= n; ++k) warps.push_back(std::to_string(k) + " " + std::to_string(k % n + 1));
  dir.write("ring.sct", test::warpfile(warps));
  dir.write("ring.prt", test::portfile({}));
}

// Pairs 2k-1 <-> 2k whose ports trade fuel ore one way and organics the other, and both buy
// equipment: one trade route and one port group per pair.
void writepairs(const test::TempDir& dir, int n) {
  std::vector<std::string> warps, ports;
  for (int k = 1; k <= n; ++k) {
    const std::string a = std::to_string(2 * k - 1), b = std::to_string(2 * k);
    warps.push_back(a + " " + b);
    warps.push_back(b + " " + a);
    ports.push_back(a + " 100 50% -100 50% -100 50%");
    ports.push_back(b + " -100 50% 100 50% -100 50%");
  }
  dir.write("pairs.sct", test::warpfile(warps));
  dir.write("pairs.prt", test::portfile(ports));
}

// Sector 1 (Terra) and, for d = 2..n+1, sector d warping to Terra and to d+99, whose only warp
// in is that one: n home-sector candidates one warp from Terra. Every sector has a port.
void writehub(const test::TempDir& dir, int n) {
  std::vector<std::string> warps{"1 2"}, ports{"1 100 50% 100 50% 100 50%"};
  for (int d = 2; d <= n + 1; ++d) {
    const std::string c = std::to_string(d + 99);
    warps.push_back(std::to_string(d) + " 1 " + c);
    warps.push_back(c + " 1 2");
    ports.push_back(std::to_string(d) + " 100 50% 100 50% 100 50%");
    ports.push_back(c + " 100 50% 100 50% 100 50%");
  }
  dir.write("hub.sct", test::warpfile(warps));
  dir.write("hub.prt", test::portfile(ports));
}

struct Listing {
  const char* name;
  const char* game;
  std::string keys;  // from the menu to the listing's first page
};
void PrintTo(const Listing& l, std::ostream* os) {
  *os << l.name;
}

const Listing kListings[] = {
    {"Pockets", "ring", "2\n"},
    {"OneWayWarps", "ring", "3\n"},
    {"TradeRoutes", "pairs", "4\n0\n0\n0\n"},
    {"HomeSectors", "hub", "6\n5\n"},
    {"CloseFeatures", "kesrun", "9\nPort\n1\n9\n"},
    {"PortsToRob", "pairs", "10\n"},
};

class PagerListingTest : public ::testing::TestWithParam<Listing> {
 protected:
  void SetUp() override {
    writering(dir, 400);
    writepairs(dir, 40);
    writehub(dir, 40);
    ASSERT_TRUE(test::writeexample(dir));
  }
  // The first screen's key, `keys`, then command 0.
  test::RunResult run(const std::string& keys) {
    return test::runwarpnav(dir.path, {GetParam().game}, "\n" + keys + "0\n");
  }
  test::TempDir dir;
};

TEST_P(PagerListingTest, EscOrQAtAPagePauseReturnsToTheMenu) {
  const Listing& l = GetParam();
  // Every page: enough keys for all of them; Backspaces type nothing at "Command: ".
  test::RunResult all = run(l.keys + std::string(60, '\x7f'));
  ASSERT_EQ(all.status, 0) << all.err;
  std::vector<std::string> full = all.pages();
  // The statistics, at least three pages of the listing, and the command loop's pause.
  ASSERT_GE(full.size(), 5u) << all.out;

  for (int at : {1, 2}) {  // the first pause of the listing, and the second
    for (const char* key : {"\x1b", "q"}) {
      SCOPED_TRACE(testing::Message() << "key " << int(key[0]) << " at page " << at);
      // After the key, the statistics again: the next screen shows whether the menu came back.
      test::RunResult r =
          run(l.keys + std::string(static_cast<size_t>(at - 1), '\x7f') + key + "99\n\n");
      ASSERT_EQ(r.status, 0) << r.err;
      std::vector<std::string> pages = r.pages();
      ASSERT_EQ(pages.size(), static_cast<size_t>(at) + 2) << r.out;
      // The pages up to the key are the listing's own, as without it.
      for (int k = 0; k <= at; ++k)
        EXPECT_EQ(pages[static_cast<size_t>(k)], full[static_cast<size_t>(k)]);
      // Then the menu, with no pause of the command loop in between.
      const std::string& next = pages.back();
      EXPECT_NE(test::pagerows(next, 11, 11).find("Command: 99"), std::string::npos) << next;
      EXPECT_EQ(test::pagerows(next, 12, 12).rfind("Stats for game ", 0), 0u) << next;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Listings, PagerListingTest, ::testing::ValuesIn(kListings),
                         [](const auto& info) { return std::string(info.param.name); });

// At the command loop's own pause Esc is a key like any other: the menu comes next either way.
TEST(PagerTest, EscAtTheCommandsOwnPauseGoesOn) {
  test::TempDir dir;
  writering(dir, 300);
  test::RunResult r = test::runwarpnav(dir.path, {"ring"},
                                       "\n7\n1\n5\n\x1b"
                                       "99\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> pages = r.pages();
  ASSERT_EQ(pages.size(), 3u) << r.out;
  EXPECT_NE(pages[1].find("Distance:  4"), std::string::npos) << pages[1];
  EXPECT_NE(test::pagerows(pages[2], 11, 11).find("Command: 99"), std::string::npos) << pages[2];
}

}  // namespace
}  // namespace warpnav
