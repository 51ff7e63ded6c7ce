// Pictures in the terminal: the mode names, detection, the symbols with their texts, protocols.
#include "platform/picture/pictureview.h"

#include <gtest/gtest.h>

#include <regex>

namespace warpnav {
namespace {

// A 640x480 picture: black, a light grey block around (320, 240), "123" in white on it.
Picture testpicture() {
  Picture p;
  p.width = 640;
  p.height = 480;
  p.pixels.assign(640 * 480, 0);
  for (int y = 200; y < 280; ++y)
    for (int x = 260; x < 380; ++x) p.pixels[static_cast<size_t>(y) * 640 + x] = 7;
  p.texts.push_back(PictureText{320, 240, "123", 15, 7});
  p.texts.push_back(PictureText{40, 40, "7", 15, 0});
  return p;
}

// The printable characters of `bytes` with the escape sequences taken out.
std::string visible(const std::string& bytes) {
  return std::regex_replace(bytes, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

TEST(PictureViewTest, ModeNames) {
  struct Case {
    const char* name;
    bool ok;
    PictureMode mode;
  };
  const Case cases[] = {
      {"auto", true, PictureMode::automatic},   {"text", true, PictureMode::text},
      {"symbols", true, PictureMode::symbols},  {"sixel", true, PictureMode::sixel},
      {"kitty", true, PictureMode::kitty},      {"iterm", true, PictureMode::iterm},
      {"Sixel", false, PictureMode::automatic}, {"", false, PictureMode::automatic},
      {"sixels", false, PictureMode::automatic}};
  for (const Case& c : cases) {
    PictureMode m = PictureMode::automatic;
    EXPECT_EQ(parsepicturemode(c.name, m), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(m, c.mode) << c.name;
      EXPECT_EQ(picturemodename(m), std::string(c.name));
    }
  }
}

TEST(PictureViewTest, DetectionPicksTheTerminalsProtocolUnlessOneIsForced) {
  EXPECT_EQ(detectpictureterminal({"TERM=xterm-kitty"}, PictureMode::automatic, true).mode,
            PictureMode::kitty);
  EXPECT_EQ(detectpictureterminal({"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
                                  PictureMode::automatic, true)
                .mode,
            PictureMode::iterm);
  EXPECT_EQ(detectpictureterminal({"TERM=mlterm"}, PictureMode::automatic, true).mode,
            PictureMode::sixel);
  PictureTerminal plain = detectpictureterminal({"TERM=linux"}, PictureMode::automatic, true);
  EXPECT_EQ(plain.mode, PictureMode::text);  // no image protocol: the map in text cells
  EXPECT_GE(plain.colours, 8);
  EXPECT_EQ(detectpictureterminal({"TERM=tmux-256color"}, PictureMode::automatic, true).mode,
            PictureMode::text);
  EXPECT_EQ(detectpictureterminal({"TERM=linux"}, PictureMode::symbols, true).mode,
            PictureMode::symbols);
  // The user's choice wins over detection, either way.
  EXPECT_EQ(detectpictureterminal({"TERM=linux"}, PictureMode::kitty, true).mode,
            PictureMode::kitty);
  EXPECT_EQ(detectpictureterminal({"TERM=xterm-kitty"}, PictureMode::symbols, true).mode,
            PictureMode::symbols);
  EXPECT_EQ(detectpictureterminal({"TERM=xterm-256color", "COLORTERM=truecolor"},
                                  PictureMode::automatic, true)
                .colours,
            1 << 24);
}

TEST(PictureViewTest, SymbolsFillTheAreaInProportionWithTheTextsWrittenOver) {
  PictureTerminal t{PictureMode::symbols, 16, true};
  // 80x23 cells of 1:2: a 4:3 picture takes 61 columns of all 23 rows.
  PictureOutput out = renderpicture(testpicture(), t, PictureArea{0, 0, 80, 23, 0, 0});
  EXPECT_EQ(out.rows, 23);
  EXPECT_NEAR(out.cols, 61, 1);
  // Every row is placed by position, centred across the area from its top.
  const int left = (80 - out.cols) / 2 + 1;
  EXPECT_EQ(out.bytes.rfind("\x1b[1;" + std::to_string(left) + "H", 0), 0u);
  EXPECT_NE(out.bytes.find("\x1b[23;" + std::to_string(left) + "H"), std::string::npos);
  EXPECT_EQ(out.bytes.find("\x1b[24;"), std::string::npos);
  // "123" is centred on the cell of (320, 240): row 23*240/480 = 11, column cols/2 - 1; on the
  // light grey symbol the white digits would not read, so they are black (ANSI 30) on grey (47).
  char where[32];
  std::snprintf(where, sizeof where, "\x1b[%d;%dH\x1b[0;30;47m123", 12, left + out.cols / 2 - 1);
  EXPECT_NE(out.bytes.find(where), std::string::npos) << visible(out.bytes);
  // White on black stays white (ANSI 97 on 40).
  EXPECT_NE(out.bytes.find("\x1b[0;97;40m7"), std::string::npos);
}

TEST(PictureViewTest, SymbolsRespectTheAreasOriginAndColourDepth) {
  Picture p = testpicture();
  PictureOutput out = renderpicture(p, PictureTerminal{PictureMode::symbols, 1 << 24, true},
                                    PictureArea{2, 10, 40, 12, 8, 16});
  EXPECT_LE(out.cols, 40);
  EXPECT_EQ(out.bytes.rfind("\x1b[3;" + std::to_string(11 + (40 - out.cols) / 2) + "H", 0), 0u);
  EXPECT_LE(out.rows, 12);
  // Direct colour: the palette's own RGB (black text on light grey AAAAAA).
  EXPECT_NE(out.bytes.find("\x1b[0;38;2;0;0;0;48;2;170;170;170m123"), std::string::npos);
  // Without Unicode the symbols are ASCII.
  out = renderpicture(p, PictureTerminal{PictureMode::symbols, 16, false},
                      PictureArea{0, 0, 80, 23, 0, 0});
  for (unsigned char c : visible(out.bytes)) EXPECT_LT(c, 0x80);
}

TEST(PictureViewTest, ImageProtocolsKeepThePicturesOwnSizeWhenItFits) {
  struct Case {
    PictureMode mode;
    std::string begins;
  };
  const Case cases[] = {{PictureMode::sixel, "\x1bP"},
                        {PictureMode::kitty, "\x1b_G"},
                        {PictureMode::iterm, "\x1b]1337;File="}};
  for (const Case& c : cases) {
    SCOPED_TRACE(picturemodename(c.mode));
    PictureOutput out = renderpicture(testpicture(), PictureTerminal{c.mode, 256, true},
                                      PictureArea{0, 0, 200, 60, 10, 20});
    // 640x480 in 10x20 cells: 64 by 24, not the whole 200x60.
    EXPECT_EQ(out.cols, 64);
    EXPECT_EQ(out.rows, 24);
    ASSERT_EQ(out.bytes.rfind("\x1b[1;69H", 0), 0u);  // (200 - 64) / 2 columns in
    EXPECT_EQ(out.bytes.compare(7, c.begins.size(), c.begins), 0);
    // Too small a terminal: smaller, still in proportion.
    out = renderpicture(testpicture(), PictureTerminal{c.mode, 256, true},
                        PictureArea{0, 0, 80, 12, 10, 20});
    EXPECT_EQ(out.rows, 12);
    EXPECT_NEAR(out.cols, 32, 1);
  }
  EXPECT_EQ(clearpicture(PictureMode::kitty), "\x1b_Ga=d\x1b\\");
  EXPECT_EQ(clearpicture(PictureMode::sixel), "");
}

}  // namespace
}  // namespace warpnav
