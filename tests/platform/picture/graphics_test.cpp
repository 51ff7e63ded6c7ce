// The graphics layer on the in-memory picture: mode, failure, lines, shapes and stroked text.
#include "platform/picture/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/console/palette.h"
#include "test_util.h"

namespace warpnav {
namespace {

// A headless screen whose display cannot show pictures.
class NoPictures : public HeadlessBackend {
 public:
  NoPictures() : HeadlessBackend([] { return 'x'; }) {}
  // The reason leaves through `why`. A test below expects grapherrormsg to hand back this very
  // text, so the wording here and there must stay the same.
  bool canshowpictures(std::string& why) override {
    why = "this terminal shows no pictures";
    return false;
  }
};

class GraphicsTest : public ::testing::Test {
 protected:
  // Each test begins with graphics up. initgraph writes its first two arguments, so they must be
  // variables, and reading graphresult here also resets it, so that no old error reaches the test
  // body.
  void SetUp() override {
    test::scripted("");
    int driver = kDetect, mode = 0;
    initgraph(driver, mode, "");
    ASSERT_EQ(graphresult(), kGraphOk);
  }
  // Runs after a test that has already called closegraph itself too, so a second call in a row has
  // to be harmless.
  void TearDown() override { closegraph(); }
  static int px(int x, int y) { return getpixel(x, y); }
  // The pixels of one row from x1 to x2.
  static std::vector<int> rowpixels(int y, int x1, int x2) {
    std::vector<int> out;
    for (int x = x1; x <= x2; ++x) out.push_back(px(x, y));
    return out;
  }
  // The smallest box holding every pixel of `colour`: left, top, right, bottom.
  static std::array<int, 4> box(int colour) {
    // Starts inside out, so the first hit sets all four edges: a lone pixel at (5, 7) gives 5, 7,
    // 5, 7. A colour that is nowhere leaves {640, 480, -1, -1}.
    std::array<int, 4> b{640, 480, -1, -1};
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (px(x, y) == colour)
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }
  static int count(int colour) {
    const auto& p = graphpicture().pixels;
    return static_cast<int>(std::count(p.begin(), p.end(), colour));
  }
};

TEST_F(GraphicsTest, DetectionPicks640x480In16ColoursWithSquarePixels) {
  int driver = kDetect, mode = 0;
  // SetUp has already started graphics, so this is a second start with no closegraph between;
  // detection must replace kDetect and the mode in the caller's variables again.
  initgraph(driver, mode, "");
  EXPECT_EQ(driver, kVga);
  EXPECT_EQ(mode, kVgaHi);
  EXPECT_EQ(graphresult(), kGraphOk);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getmaxcolor(), 15);
  int xasp = 0, yasp = 0;
  getaspectratio(xasp, yasp);
  EXPECT_GT(xasp, 0);
  EXPECT_EQ(xasp, yasp);
  EXPECT_GE(registerbgidriver(), 0);
  EXPECT_GE(registerbgifont(), 0);
  const Picture& p = graphpicture();
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 480);
  EXPECT_EQ(count(kBlack), 640 * 480);
  EXPECT_EQ(display(), Display::picture);
}

TEST_F(GraphicsTest, AStartClearsTheLastPictureItsTextsAndItsFile) {
  putpixel(5, 5, kYellow);
  outtextxy(100, 100, "7");
  graphpicture().file = "old.png";
  int driver = kDetect, mode = 0;
  initgraph(driver, mode, "");
  EXPECT_EQ(count(kBlack), 640 * 480);
  EXPECT_TRUE(graphpicture().texts.empty());
  EXPECT_TRUE(graphpicture().file.empty());
}

TEST_F(GraphicsTest, ClosegraphGivesTheTextScreenBackWholeAndStopsDrawing) {
  // SetUp left the picture up. It is closed first so that the text is written while the text
  // screen shows, and the later start has something to cover and give back.
  closegraph();
  test::scripted("");
  cputs("text under the picture");
  int driver = kDetect, mode = 0;
  initgraph(driver, mode, "");
  putpixel(1, 1, kWhite);
  closegraph();
  EXPECT_EQ(display(), Display::text);
  EXPECT_EQ(test::row(1), "text under the picture");
  putpixel(2, 2, kWhite);  // graphics are down: nothing is drawn
  // The picture outlives closegraph: getpixel still reads the pixel drawn before it, which is how
  // the test can tell that the later putpixel did nothing.
  EXPECT_EQ(px(1, 1), kWhite);
  EXPECT_EQ(px(2, 2), kBlack);
}

TEST(GraphicsStartTest, ADisplayWithoutPicturesIsAGraphicsErrorWithItsReason) {
  // A plain TEST and not the fixture, whose SetUp asserts that graphics start.
  setbackend(std::make_unique<NoPictures>());
  resetconsole();
  int driver = kDetect, mode = 0;
  initgraph(driver, mode, "");
  EXPECT_EQ(driver, kGraphNotDetected);
  // Kept in a variable, because the next read gives kGraphOk while grapherrormsg below still needs
  // the code.
  const int result = graphresult();
  EXPECT_EQ(result, kGraphNotDetected);
  EXPECT_EQ(graphresult(), kGraphOk);  // reading the result resets it
  EXPECT_EQ(grapherrormsg(result), "this terminal shows no pictures");
  EXPECT_EQ(display(), Display::text);
  // A copy, not a reference: a reference would compare the picture with itself and pass whatever
  // was drawn.
  const std::vector<uint8_t> before = graphpicture().pixels;
  putpixel(3, 3, kWhite);
  bar(0, 0, 50, 50);
  EXPECT_EQ(graphpicture().pixels, before);
  EXPECT_NE(grapherrormsg(kGraphInvalidDriver), grapherrormsg(kGraphNotDetected));
  // Takes the backend without pictures away again, so that it does not stay in place for tests run
  // later in the same process.
  setbackend(nullptr);
}

TEST(GraphicsStartTest, OnlyVgaHighIsAMode) {
  test::scripted("");
  int driver = 3, mode = 0;
  initgraph(driver, mode, "");
  EXPECT_EQ(graphresult(), kGraphInvalidDriver);
  // Both variables are set anew before each start, since initgraph may have written to them; the
  // test above sees a failed start put its error code in the driver.
  driver = kVga;
  mode = 1;
  initgraph(driver, mode, "");
  EXPECT_EQ(graphresult(), kGraphInvalidMode);
  driver = kVga;
  mode = kVgaHi;
  initgraph(driver, mode, "");
  EXPECT_EQ(graphresult(), kGraphOk);
  closegraph();
}

// The line styles along a horizontal line of 40 pixels: a pixel is drawn where its bit (high bit
// first, from the first end) is set. A thick line is the same pattern on three rows.
struct StyleCase {
  int style;
  unsigned pattern;  // given to setlinestyle
  unsigned expect;   // the pattern along the line
  int thickness;
};

TEST_F(GraphicsTest, LineStylesRunAlongTheLineFromItsFirstEnd) {
  const StyleCase cases[] = {
      {kSolidLine, 0, 0xFFFF, kNormWidth},        {kSolidLine, 0, 0xFFFF, kThickWidth},
      {kDashedLine, 0, 0xF8F8, kNormWidth},       {kDashedLine, 0, 0xF8F8, kThickWidth},
      {kUserBitLine, 0xE1E1, 0xE1E1, kNormWidth}, {kUserBitLine, 0x8001, 0x8001, kThickWidth},
      {kDottedLine, 0, 0xCCCC, kNormWidth},
  };
  for (const StyleCase& c : cases) {
    for (bool backwards : {false, true}) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " thickness " << c.thickness
                                      << (backwards ? " right to left" : ""));
      // Wipes the line of the run before, which lay on the same pixels: a red one left where the
      // new pattern has a clear bit would fail the check.
      setfillstyle(kSolidFill, kBlack);
      bar(0, 0, 639, 479);
      setcolor(kRed);
      setlinestyle(c.style, c.pattern, c.thickness);
      ASSERT_EQ(graphresult(), kGraphOk);
      if (backwards)
        line(139, 50, 100, 50);
      else
        line(100, 50, 139, 50);
      for (int i = 0; i < 40; ++i) {
        const int x = backwards ? 139 - i : 100 + i;
        // The mask goes from the high bit down and starts over every 16 pixels. 0xF8F8 is
        // 1111100011111000, so pixels 0 to 4 are red, 5 to 7 black, 8 to 12 red, and pixel 16 is
        // like pixel 0. Forty pixels cover two and a half rounds.
        const int want = (c.expect & (0x8000u >> (i % 16))) ? kRed : kBlack;
        ASSERT_EQ(px(x, 50), want) << "pixel " << i;
        ASSERT_EQ(px(x, 49), c.thickness == kThickWidth ? want : kBlack) << "pixel " << i;
        ASSERT_EQ(px(x, 51), c.thickness == kThickWidth ? want : kBlack) << "pixel " << i;
        ASSERT_EQ(px(x, 48), kBlack);
        ASSERT_EQ(px(x, 52), kBlack);
      }
      EXPECT_EQ(px(99, 50), kBlack);
      EXPECT_EQ(px(140, 50), kBlack);
    }
  }
}

TEST_F(GraphicsTest, ThickSteepLinesSpreadAcrossAndSlantedLinesHaveNoGaps) {
  setcolor(kGreen);
  setlinestyle(kSolidLine, 0, kThickWidth);
  line(300, 100, 300, 120);
  // A vertical line gets its thickness in columns, not rows: x 299 to 301 are green, with black on
  // both sides.
  for (int y = 100; y <= 120; ++y)
    EXPECT_EQ(rowpixels(y, 298, 302), (std::vector<int>{0, kGreen, kGreen, kGreen, 0}));
  setlinestyle(kSolidLine, 0, kNormWidth);
  setcolor(kCyan);
  line(10, 200, 60, 217);  // shallow: one pixel per column, each step at most one row
  int lasty = -1;
  for (int x = 10; x <= 60; ++x) {
    // Counts the cyan pixels of one column and keeps the row of the last. Rows 195 to 222 leave
    // five spare on each side of the line's 200 to 217, so strays close by are caught as well.
    int hits = 0, y = -1;
    for (int yy = 195; yy <= 222; ++yy)
      if (px(x, yy) == kCyan) ++hits, y = yy;
    ASSERT_EQ(hits, 1) << x;
    if (lasty >= 0) {
      EXPECT_LE(std::abs(y - lasty), 1);
    }
    lasty = y;
  }
  EXPECT_EQ(px(10, 200), kCyan);
  EXPECT_EQ(px(60, 217), kCyan);
}

TEST_F(GraphicsTest, InvalidStylesAreErrorsAndChangeNothing) {
  setcolor(kRed);
  setlinestyle(kDashedLine, 0, kThickWidth);
  setlinestyle(7, 0, kNormWidth);
  EXPECT_EQ(graphresult(), kGraphError);
  setlinestyle(kSolidLine, 0, 2);
  EXPECT_EQ(graphresult(), kGraphError);
  line(0, 10, 15, 10);  // still thick dashed
  // Row 9 lies above the line's own row, so red here proves the thickness, and five on, three off
  // proves the dashes (1111 1000). Had either refused call taken effect, the row would be black or
  // solid red.
  EXPECT_EQ(rowpixels(9, 0, 7), (std::vector<int>{4, 4, 4, 4, 4, 0, 0, 0}));
  setfillstyle(5, kBlue);
  EXPECT_EQ(graphresult(), kGraphError);
}

TEST_F(GraphicsTest, BarFillsWithoutOutlineAndRectangleOutlinesWithoutFill) {
  setcolor(kYellow);
  setfillstyle(kSolidFill, kBlue);
  bar(20, 30, 24, 33);  // corners included
  EXPECT_EQ(box(kBlue), (std::array<int, 4>{20, 30, 24, 33}));
  EXPECT_EQ(count(kBlue), 5 * 4);
  EXPECT_EQ(count(kYellow), 0);
  setfillstyle(kEmptyFill, kBlue);
  bar(20, 30, 21, 30);
  EXPECT_EQ(count(kBlue), 5 * 4 - 2);  // an empty fill is black

  rectangle(100, 100, 110, 106);
  EXPECT_EQ(box(kYellow), (std::array<int, 4>{100, 100, 110, 106}));
  // Two rows of 11 pixels, x 100 to 110, and two sides of 5, y 101 to 105: 32, with each corner
  // counted once.
  EXPECT_EQ(count(kYellow), 2 * 11 + 2 * 5);
  EXPECT_EQ(px(105, 103), kBlack);
  setlinestyle(kSolidLine, 0, kThickWidth);
  setcolor(kRed);
  rectangle(200, 200, 220, 210);
  // The thick side is centred on x 200 and takes 199 to 201. The top edge likewise takes rows 199
  // to 201, so row 202 is already inside.
  EXPECT_EQ(rowpixels(205, 198, 203), (std::vector<int>{0, 4, 4, 4, 0, 0}));
  EXPECT_EQ(px(210, 199), kRed);
  EXPECT_EQ(px(210, 202), kBlack);
}

// Pixels reachable from (x, y) without crossing `colour`, four-way: a closed outline keeps the
// fill inside its own radius.
int farthestreach(int x, int y, int colour) {
  std::vector<bool> seen(640 * 480);
  std::vector<std::pair<int, int>> todo{{x, y}};
  // Pixels are marked when pushed, not when popped, so each enters the stack at most once. The
  // start pixel's own colour is not checked.
  seen[y * 640 + x] = true;
  int far = 0;
  while (!todo.empty()) {
    auto [cx, cy] = todo.back();
    todo.pop_back();
    // Distance is the larger of the two offsets, not their sum. From (100, 100) inside a closed
    // ring of radius 10 the result is 9; through a gap the fill would run on to the picture's edge
    // and give 539.
    far = std::max(far, std::max(std::abs(cx - x), std::abs(cy - y)));
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = cx + dx[k], ny = cy + dy[k];
      if (nx < 0 || ny < 0 || nx >= 640 || ny >= 480 || seen[ny * 640 + nx]) continue;
      if (getpixel(nx, ny) == colour) continue;
      seen[ny * 640 + nx] = true;
      todo.push_back({nx, ny});
    }
  }
  return far;
}

TEST_F(GraphicsTest, CirclesAreClosedRingsOfTheirThickness) {
  setcolor(kMagenta);
  circle(100, 100, 10);
  EXPECT_EQ(rowpixels(100, 88, 112), (std::vector<int>{0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0}));
  EXPECT_EQ(px(100, 90), kMagenta);
  EXPECT_EQ(px(100, 110), kMagenta);
  EXPECT_EQ(box(kMagenta), (std::array<int, 4>{90, 90, 110, 110}));
  EXPECT_EQ(farthestreach(100, 100, kMagenta), 9);

  setcolor(kGreen);
  setlinestyle(kSolidLine, 0, kThickWidth);
  circle(300, 300, 10);
  // The ring covers radii 9 to 11 here, x 289 to 291, so the box grows by one on each side and the
  // reach inside falls from 9 to 8.
  EXPECT_EQ(rowpixels(300, 288, 294), (std::vector<int>{0, 2, 2, 2, 0, 0, 0}));
  EXPECT_EQ(box(kGreen), (std::array<int, 4>{289, 289, 311, 311}));
  EXPECT_EQ(farthestreach(300, 300, kGreen), 8);
}

TEST_F(GraphicsTest, FilledEllipseTakesTheFillInsideAndTheDrawingColourOnItsEdge) {
  setcolor(kRed);
  setfillstyle(kSolidFill, kLightGrey);
  fillellipse(200, 150, 12, 6);
  EXPECT_EQ(box(kRed), (std::array<int, 4>{188, 144, 212, 156}));
  EXPECT_EQ(px(188, 150), kRed);
  EXPECT_EQ(px(189, 150), kLightGrey);
  EXPECT_EQ(px(200, 144), kRed);
  EXPECT_EQ(px(200, 145), kLightGrey);
  EXPECT_EQ(px(200, 150), kLightGrey);
  EXPECT_EQ(px(187, 150), kBlack);
  EXPECT_EQ(px(200, 143), kBlack);
  // The wider radius decides: 12 across less the edge pixel.
  EXPECT_EQ(farthestreach(200, 150, kRed), 11);
}

TEST_F(GraphicsTest, DrawingIsClippedToThePicture) {
  setcolor(kWhite);
  putpixel(-1, 0, kWhite);
  putpixel(640, 479, kWhite);
  putpixel(0, 480, kWhite);
  EXPECT_EQ(count(kWhite), 0);
  line(-20, 10, 5, 10);
  // Only x 0 to 5 of the line are on the picture. The bar below likewise keeps 630 to 639 by 470
  // to 479.
  EXPECT_EQ(count(kWhite), 6);
  setfillstyle(kSolidFill, kBrown);
  bar(630, 470, 700, 900);
  EXPECT_EQ(count(kBrown), 10 * 10);
  circle(639, 0, 30);
  fillellipse(-5, -5, 20, 20);
  EXPECT_EQ(getpixel(-1, -1), 0);
}

// A digit at size 4: 5 pixels wide, 7 high; numbers centred on the point given.
TEST_F(GraphicsTest, TextIsCentredAtItsSizeAndKeptWithItsColours) {
  settextstyle(kSmallFont, kHorizDir, 4);
  settextjustify(kCenterText, kCenterText);
  EXPECT_EQ(textwidth("8"), 5);
  EXPECT_EQ(textheight("8"), 7);
  // Five digits of 5 pixels and four gaps of 1.
  EXPECT_EQ(textwidth("12345"), 29);
  setfillstyle(kSolidFill, kLightGrey);
  bar(280, 200, 296, 218);
  setcolor(kWhite);
  outtextxy(288, 209, "98760");  // each of these digits reaches every edge of its box
  // 29 by 7 pixels around (288, 209): 14 to each side, 3 up and down. The text is wider than the
  // grey bar, yet the background kept below is the bar's grey, the colour around the centre.
  EXPECT_EQ(box(kWhite), (std::array<int, 4>{274, 206, 302, 212}));
  ASSERT_EQ(graphpicture().texts.size(), 1u);
  const PictureText& t = graphpicture().texts[0];
  EXPECT_EQ(t.x, 288);
  EXPECT_EQ(t.y, 209);
  EXPECT_EQ(t.text, "98760");
  EXPECT_EQ(t.colour, kWhite);
  EXPECT_EQ(t.background, kLightGrey);

  settextjustify(kLeftText, kTopText);
  setcolor(kYellow);
  outtextxy(10, 20, "808");
  EXPECT_EQ(box(kYellow), (std::array<int, 4>{10, 20, 26, 26}));
  // The point kept is the middle of the text whatever the justification: x 10 to 26 gives 18, y 20
  // to 26 gives 23.
  EXPECT_EQ(graphpicture().texts.back().x, 18);
  EXPECT_EQ(graphpicture().texts.back().y, 23);
  settextjustify(kRightText, kBottomText);
  setcolor(kGreen);
  outtextxy(100, 100, "0");
  EXPECT_EQ(box(kGreen), (std::array<int, 4>{96, 94, 100, 100}));

  settextstyle(kSmallFont, kHorizDir, 8);  // twice the size
  settextjustify(kLeftText, kTopText);
  setcolor(kCyan);
  outtextxy(400, 400, "8");
  // Offsets double, not pixel counts: the last column goes from 4 to 8 and the last row from 6 to
  // 12, so the digit is 9 by 13.
  EXPECT_EQ(box(kCyan), (std::array<int, 4>{400, 400, 408, 412}));
}

TEST_F(GraphicsTest, EveryDigitHasAGlyphOfItsOwnWithinItsBox) {
  settextstyle(kSmallFont, kHorizDir, 4);
  settextjustify(kLeftText, kTopText);
  setcolor(kWhite);
  std::set<std::vector<int>> glyphs;
  for (char d = '0'; d <= '9'; ++d) {
    setfillstyle(kSolidFill, kBlack);
    bar(0, 0, 20, 20);
    outtextxy(5, 5, std::string(1, d));
    std::vector<int> bits;
    // Scans the 5 by 7 box with a margin of one pixel all round. The margin goes into `bits` too,
    // but it must be black for every digit and so cannot make two glyphs differ.
    for (int y = 4; y <= 12; ++y)
      for (int x = 4; x <= 10; ++x) {
        const bool inside = x >= 5 && x <= 9 && y >= 5 && y <= 11;
        if (!inside) {
          EXPECT_EQ(px(x, y), kBlack) << d;
        }
        bits.push_back(px(x, y));
      }
    // Keeps a blank or nearly blank glyph from passing merely because it is unlike the others.
    EXPECT_GE(std::count(bits.begin(), bits.end(), kWhite), 5) << d;
    glyphs.insert(bits);
  }
  EXPECT_EQ(glyphs.size(), 10u);
}

}  // namespace
}  // namespace warpnav
