// Command 8 on the picture's pixels: the cells' centres, the warp lines, the symbols, the numbers,
// the stars; the command's questions and key; and the PNG that batch mode writes.
#include "map/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "map/layout.h"
#include "map/map_fixtures.h"
#include "map/random.h"
#include "platform/console/palette.h"
#include "platform/picture/graphics.h"
#include "platform/picture/pngfile.h"
#include "shell/commands.h"
#include "test_util.h"
#include "universe/load.h"
#include "universe/text.h"

namespace warpnav {
namespace {

using test::Lcg;

// The stars as the generator places them: 749 of them, each a shade, then y, then x.
std::vector<uint8_t> stars(Lcg& lcg) {
  std::vector<uint8_t> p(640 * 480, kBlack);
  for (int i = 1; i < 750; ++i) {
    const int shade = 3 * lcg.next() / 32768;
    const int y = 479 * lcg.next() / 32768;
    const int x = 639 * lcg.next() / 32768;
    p[y * 640 + x] = static_cast<uint8_t>(shade == 0   ? kDarkGrey
                                          : shade == 1 ? kLightGrey
                                                       : kWhite);
  }
  return p;
}

// Sector 10 warps to 11 (back), 12 (unexplored), 13 (back) and 14 (one way: 14 goes on to 15).
// 11 has a class-4 port, 13 a class-3 port and a second warp. At distance 1 they stand at
// (8, 5), (8, 7), (7, 6) and (9, 6) round 10 at (8, 6).
const char* kWarps = "10 11 12 13 14\n11 10\n13 10 16\n14 15\n";
PortTree fixtureports() {
  return test::porttree({test::portat(11, 100, 100, -100), test::portat(13, 100, -100, -100)});
}

int px(int x, int y) {
  return getpixel(x, y);
}

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmaprandom();
    test::scripted("");
    session.files = gamefiles(dir.file("game"));
    session.universe.warps = test::makewarps(kWarps);
    session.universe.ports = fixtureports();
  }
  void TearDown() override {
    closegraph();
    setbackend(nullptr);
  }
  // Graphics up with the half-cell sizes set, the stars wiped so that every pixel is known, and
  // the map of 10 at `dist` drawn.
  void drawfixture(int dist = 1) {
    int16_t ignored = 0;
    test::scripted(std::to_string(dist) + "\r");
    GetDimensions(xdim, xlen, ydim, ylen, ignored);
    std::fill(graphpicture().pixels.begin(), graphpicture().pixels.end(), kBlack);
    layout(session.universe.warps, *getsector(session.universe.warps, 10), ignored);
    drawgrid(session.universe.warps, session.universe.ports.root);
  }
  test::TempDir dir;
  Session session;
};

TEST_F(MapTest, CellCentresInterleaveEverySecondLine) {
  drawfixture();
  EXPECT_EQ(xdim, 17);
  EXPECT_EQ(ydim, 12);
  EXPECT_EQ(xlen, 18);
  EXPECT_EQ(ylen, 19);
  EXPECT_EQ(xpixel(8, 6), 288);
  EXPECT_EQ(ypixel(8, 6), 209);
  EXPECT_EQ(xpixel(8, 5), 270);
  EXPECT_EQ(ypixel(8, 5), 171);
  // The start's number is written on its centre.
  ASSERT_FALSE(graphpicture().texts.empty());
  const auto& texts = graphpicture().texts;
  const auto start =
      std::find_if(texts.begin(), texts.end(), [](auto& t) { return t.text == "10"; });
  ASSERT_NE(start, texts.end());
  EXPECT_EQ(start->x, 288);
  EXPECT_EQ(start->y, 209);
}

TEST_F(MapTest, ATwoWayWarpIsOneThinSolidRedLine) {
  drawfixture();
  // 13 at (252, 209) and 10 at (288, 209): between the two symbols, one row of red.
  for (int x = 264; x <= 277; ++x) {
    EXPECT_EQ(px(x, 209), kRed) << x;
    EXPECT_EQ(px(x, 208), kBlack) << x;
    EXPECT_EQ(px(x, 210), kBlack) << x;
  }
}

// Each row crossed by a steep line between two symbols holds exactly one red pixel, each next to
// the one above.
void expectthinsteepline(int top, int bottom, int left, int right) {
  int last = -1;
  for (int y = top; y <= bottom; ++y) {
    int hits = 0, at = -1;
    for (int x = left; x <= right; ++x)
      if (px(x, y) == kRed) ++hits, at = x;
    ASSERT_EQ(hits, 1) << "row " << y;
    if (last >= 0) {
      EXPECT_LE(std::abs(at - last), 1) << "row " << y;
    }
    last = at;
  }
}

TEST_F(MapTest, AWarpToAnUnexploredSectorIsAThinSolidLine) {
  drawfixture();
  expectthinsteepline(221, 235, 260, 300);  // 10 (288, 209) down to 12 at (270, 247)
  expectthinsteepline(184, 197, 260, 300);  // and the two-way warp up to 11 at (270, 171)
}

TEST_F(MapTest, AOneWayWarpIsThickDashedRedWithABlackCoreAndAPatternedLineInIt) {
  drawfixture();
  // From 10 at (288, 209) to 14 at (324, 209); the patterns count from 10's centre.
  for (int x = 299; x <= 312; ++x) {
    const int i = x - 288;
    const bool dash = 0xF8F8 & (0x8000 >> (i % 16)), core = 0xE1E1 & (0x8000 >> (i % 16));
    EXPECT_EQ(px(x, 209), core ? kRed : kBlack) << x;
    EXPECT_EQ(px(x, 208), dash ? kRed : kBlack) << x;
    EXPECT_EQ(px(x, 210), dash ? kRed : kBlack) << x;
    EXPECT_EQ(px(x, 207), kBlack) << x;
    EXPECT_EQ(px(x, 211), kBlack) << x;
  }
}

// What a symbol looks like round its centre (px, py): inside, on its outline, beyond it.
struct SymbolCase {
  int sector, px, py;
  bool rectangle, thick;
  int fill, outline;
};

TEST_F(MapTest, SymbolsShowThePortClassAndTheNumberOfWarps) {
  drawfixture();
  const SymbolCase cases[] = {
      {10, 288, 209, true, false, kBlack, kDarkGrey},   // four warps, no port
      {11, 270, 171, false, true, kLightGrey, kRed},    // one warp, class-4 port
      {12, 270, 247, false, false, kBlack, kDarkGrey},  // unexplored
      {13, 252, 209, true, true, kLightGrey, kCyan},    // two warps, class-3 port
      {14, 324, 209, false, false, kBlack, kDarkGrey},  // one warp, no port
  };
  for (const SymbolCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sector " << c.sector);
    const int x = c.px, y = c.py;
    if (c.rectangle) {
      // A bar of 19 x 19 pixels and its outline, corners included.
      EXPECT_EQ(px(x + 5, y - 9), c.outline);
      EXPECT_EQ(px(x + 9, y - 9), c.outline);
      EXPECT_EQ(px(x + 9, y - 4), c.outline);
      EXPECT_EQ(px(x + 5, y - 10), c.thick ? c.outline : kBlack);
      EXPECT_EQ(px(x + 5, y - 8), c.thick ? c.outline : c.fill);
      EXPECT_EQ(px(x + 5, y - 7), c.fill);
      EXPECT_EQ(px(x + 5, y - 11), kBlack);
      EXPECT_EQ(px(x + 10, y - 4), c.thick ? c.outline : kBlack);
    } else {
      // An ellipse of radius 9 with its edge, ringed at radius 10; no corners.
      EXPECT_EQ(px(x, y - 9), c.outline);
      EXPECT_EQ(px(x, y - 10), c.outline);
      EXPECT_EQ(px(x, y - 11), c.thick ? c.outline : kBlack);
      EXPECT_EQ(px(x, y - 12), kBlack);
      EXPECT_EQ(px(x, y - 8), c.fill);
      EXPECT_EQ(px(x + 9, y - 9), kBlack);
    }
    EXPECT_EQ(px(x + 3, y - 6), c.fill);
    // The number in white, centred on the cell's centre, nothing white beyond it.
    std::array<int, 4> box{640, 480, -1, -1};
    for (int yy = y - 18; yy <= y + 18; ++yy)
      for (int xx = x - 17; xx <= x + 17; ++xx)
        if (px(xx, yy) == kWhite)
          box = {std::min(box[0], xx), std::min(box[1], yy), std::max(box[2], xx),
                 std::max(box[3], yy)};
    EXPECT_EQ(box[1], y - 3);
    EXPECT_EQ(box[3], y + 3);
    EXPECT_GE(box[0], x - 5);
    EXPECT_LE(box[2], x + 5);
    EXPECT_LE(std::abs(box[0] + box[2] - 2 * x), 1);
    const auto& texts = graphpicture().texts;
    const auto t = std::find_if(texts.begin(), texts.end(),
                                [&](auto& t) { return t.text == std::to_string(c.sector); });
    ASSERT_NE(t, texts.end());
    EXPECT_EQ(t->x, x);
    EXPECT_EQ(t->y, y);
    EXPECT_EQ(t->colour, kWhite);
    EXPECT_EQ(t->background, c.fill);
  }
  EXPECT_EQ(graphpicture().texts.size(), 5u);
}

TEST_F(MapTest, TheStarsComeFromTheGeneratorAndASecondMapContinuesIt) {
  test::scripted("");
  Lcg lcg;
  initgraphics();
  EXPECT_EQ(graphpicture().pixels, stars(lcg));
  initgraphics();
  EXPECT_EQ(graphpicture().pixels, stars(lcg));
  EXPECT_EQ(maprandom(), lcg.next());
}

TEST_F(MapTest, CommandEightAsksTwiceDrawsWaitsAndComesBackWithoutAPause) {
  auto& b = test::scripted("10\r2\rq");
  process(8, session);
  EXPECT_TRUE(b.pages.empty());
  EXPECT_EQ(b.reports, "");
  EXPECT_EQ(display(), Display::text);
  EXPECT_NE(test::row(11).find("Max distance to include: 2"), std::string::npos) << test::row(11);
  EXPECT_FALSE(avoided(session.universe.warps, 10));
  // The batch screen wrote the picture at its wait, under the game's name, the sector and the
  // distance.
  Picture written;
  std::string error;
  ASSERT_TRUE(readpng(dir.file("game-map-10-d2.png"), written, error)) << error;
  EXPECT_EQ(written.pixels, graphpicture().pixels);
  EXPECT_EQ(graphpicture().texts.size(), 7u);  // 10 to 14, and 15 and 16 two warps away
}

TEST_F(MapTest, NoMapWithoutAnExploredSectorAndTheReasonBeforeThePause) {
  const struct {
    const char* reply;
    const char* why;
  } cases[] = {
      {"0", "Sector 0 is not in the universe."},
      {"x", "Sector 0 is not in the universe."},
      {"1001", "Sector 1001 is not in the universe."},
      {"-10", "Sector -10 is not in the universe."},
      {"12", "Sector 12 is unexplored: it has no warps to map."},
      {"1000", "Sector 1000 is unexplored: it has no warps to map."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    auto& b = test::scripted(std::string(c.reply) + "\r\r");
    process(8, session);
    EXPECT_EQ(test::row(11).find("Max distance"), std::string::npos);
    // One page: the reason in the output window, at the pause.
    ASSERT_EQ(b.pages.size(), 1u);
    EXPECT_NE(b.pages[0].find("Sector to map around:  "), std::string::npos);
    EXPECT_NE(b.pages[0].find(std::string("\n") + c.why + "\n"), std::string::npos) << b.pages[0];
    EXPECT_NE(b.pages[0].find("[Press any key]"), std::string::npos);
    EXPECT_EQ(display(), Display::text);
    EXPECT_FALSE(std::filesystem::exists(dir.file("game-map-10-d1.png")));
  }
}

TEST_F(MapTest, DistanceZeroShowsTheStartAloneOnTheStars) {
  test::scripted("10\r0\rq");
  process(8, session);
  ASSERT_EQ(graphpicture().texts.size(), 1u);
  EXPECT_EQ(graphpicture().texts[0].text, "10");
  const auto& p = graphpicture().pixels;
  EXPECT_EQ(std::count(p.begin(), p.end(), kRed), 0);
}

TEST_F(MapTest, PSavesThePictureAndSaysWhereThenAnyOtherKeyEndsTheMap) {
  auto& b = test::scripted("10\r1\rpPq");
  process(8, session);
  const std::string file = dir.file("game-map-10-d1.png");
  EXPECT_EQ(b.reports, "Map written to " + file + "\n" + "Map written to " + file + "\n");
  Picture written;
  std::string error;
  ASSERT_TRUE(readpng(file, written, error)) << error;
  EXPECT_EQ(written.pixels, graphpicture().pixels);
  EXPECT_EQ(display(), Display::text);
}

TEST_F(MapTest, APictureThatCannotBeSavedIsReportedAndTheMapGoesOn) {
  session.files = gamefiles(dir.file("missing/game"));
  auto& b = test::scripted("10\r1\rPq");
  process(8, session);
  // At both waits (batch mode saves there) and on P.
  const std::string line =
      "Cannot write " + dir.file("missing/game-map-10-d1.png") + ": No such file or directory\n";
  EXPECT_EQ(b.reports, line + line + line);
  EXPECT_EQ(display(), Display::text);
}

TEST_F(MapTest, OneGetchTakesAKeyWithoutACharacterAndLeavesItsScanCode) {
  test::scripted(std::string("10\r1\r\0H", 7));
  process(8, session);
  EXPECT_EQ(display(), Display::text);
  EXPECT_EQ(readkey(), (KeyEvent{0, 'H'}));
}

// A headless screen whose display cannot show pictures.
class NoPictures : public HeadlessBackend {
 public:
  explicit NoPictures(std::string keys)
      : HeadlessBackend([keys, pos = size_t{0}]() mutable -> int {
          return pos < keys.size() ? static_cast<unsigned char>(keys[pos++]) : -1;
        }) {}
  bool canshowpictures(std::string& why) override {
    why = "no pictures here";
    return false;
  }
};

TEST_F(MapTest, WithoutGraphicsTheErrorIsReportedAndTheKeyStillAwaited) {
  auto owned = std::make_unique<NoPictures>("10\r1\rPz");
  NoPictures& b = *owned;
  setbackend(std::move(owned));
  resetconsole();
  process(8, session);
  EXPECT_EQ(b.reports, "Graphics error: no pictures here");
  EXPECT_EQ(display(), Display::text);
  EXPECT_EQ(getch(), 'z');  // the P ended the map: there is nothing to save
  EXPECT_FALSE(std::filesystem::exists(dir.file("game-map-10-d1.png")));
}

// The example universe through the real binary in batch mode, and the same map drawn here.
class BatchMapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::writeexample(dir)); }
  test::RunResult run(const std::string& keys) {
    return test::runwarpnav(dir.path, {"kesrun"}, keys,
                            {"TZ=UTC", "LC_ALL=C.UTF-8", "HOME=" + dir.path, "TERM=dumb"});
  }
  test::TempDir dir;
};

TEST_F(BatchMapTest, ThePngWrittenInBatchModeIsThePictureDrawnHere) {
  test::RunResult r = run("\n8\n1\n3\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.pages().size(), 1u);  // the statistics screen only: no page for the map
  EXPECT_EQ(r.err, "");
  Picture batch;
  std::string error;
  ASSERT_TRUE(readpng(dir.file("kesrun-map-1-d3.png"), batch, error)) << error;

  Session s;
  test::TempDir here;
  s.files = gamefiles(here.file("kesrun"));
  ASSERT_TRUE(loaduniverse(gamefiles(dir.file("kesrun")), s.universe).ok());
  resetmaprandom();  // the binary drew its first map from the first number
  test::scripted("1\r3\r\r");
  process(8, s);
  EXPECT_EQ(batch.width, 640);
  EXPECT_EQ(batch.height, 480);
  EXPECT_TRUE(batch.pixels == graphpicture().pixels);
  setbackend(nullptr);
}

TEST_F(BatchMapTest, MessagesWhileTheMapIsUpGoToStandardErrorAndInputEndingThereWritesNoPage) {
  test::RunResult r = run("\n8\n1\n40\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.pages().size(), 1u);
  EXPECT_EQ(r.out.find("FIND"), std::string::npos);
  EXPECT_NE(r.err.find("FIND:  Seek failed!\n"), std::string::npos);
  EXPECT_EQ(r.err.substr(r.err.size() - 12), "input ended\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("kesrun-map-1-d40.png")));
}

TEST_F(BatchMapTest, PAtTheMapSaysWhereThePictureWent) {
  test::RunResult r = run("\n8\n1\n2\nP\n0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Map written to kesrun-map-1-d2.png\n");
}

}  // namespace
}  // namespace warpnav
