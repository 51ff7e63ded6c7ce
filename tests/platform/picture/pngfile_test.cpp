// PNG files of pictures: indexed colour in the 16-colour palette, and what fails to read or write.
#include "platform/picture/pngfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console/palette.h"
#include "test_util.h"

namespace warpnav {
namespace {

// Every colour, in an odd width so that the last byte of a row holds one pixel.
Picture allcolours() {
  Picture p;
  p.width = 7;
  p.height = 5;
  // 5 and 16 share no factor, so the first 16 pixels are all different (0, 5, 10, 15, 4 and so on)
  // and 35 pixels hold every colour.
  for (int i = 0; i < p.width * p.height; ++i)
    p.pixels.push_back(static_cast<uint8_t>((i * 5) % 16));
  return p;
}

uint32_t bigendian(const std::string& b, size_t at) {
  // Each byte goes through uint8_t first: where char is signed, a byte from 0x80 up would
  // otherwise spread its sign over the higher bits.
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) |
         (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) |
         uint32_t{static_cast<uint8_t>(b[at + 3])};
}

TEST(PngTest, PicturesRoundTripAsFourBitIndexedColourWithTheTextPalette) {
  const Picture p = allcolours();
  std::string bytes, error;
  ASSERT_TRUE(encodepng(p, bytes, error)) << error;
  // The header chunk: width, height, bit depth 4, colour type 3 (palette).
  ASSERT_EQ(bytes.substr(12, 4), "IHDR");
  // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the header's data starts
  // at 16.
  EXPECT_EQ(bigendian(bytes, 16), 7u);
  EXPECT_EQ(bigendian(bytes, 20), 5u);
  EXPECT_EQ(bytes[24], 4);
  EXPECT_EQ(bytes[25], 3);
  const size_t plte = bytes.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // A chunk's length stands just before its type: 16 colours of 3 bytes make 48. The colours start
  // 4 bytes after the type's first letter.
  ASSERT_EQ(bigendian(bytes, plte - 4), 48u);
  for (size_t i = 0; i < 16; ++i) {
    const Rgb c{static_cast<uint8_t>(bytes[plte + 4 + 3 * i]),
                static_cast<uint8_t>(bytes[plte + 5 + 3 * i]),
                static_cast<uint8_t>(bytes[plte + 6 + 3 * i])};
    EXPECT_EQ(c, kPalette[i]) << "colour " << i;
  }
  Picture back;
  ASSERT_TRUE(decodepng(bytes, back, error)) << error;
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, p.pixels);
}

TEST(PngTest, TheTextPaletteIsTheStandardOne) {
  EXPECT_EQ(kPalette[kBlack], (Rgb{0, 0, 0}));
  EXPECT_EQ(kPalette[kRed], (Rgb{0xAA, 0, 0}));
  // Brown breaks the pattern of the dark colours: its green is 0x55, not 0xAA.
  EXPECT_EQ(kPalette[kBrown], (Rgb{0xAA, 0x55, 0}));
  EXPECT_EQ(kPalette[kLightGrey], (Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(kPalette[kDarkGrey], (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(kPalette[kYellow], (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(kPalette[kWhite], (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(PngTest, FilesAreWrittenWholeOrNotAtAll) {
  test::TempDir dir;
  const Picture p = allcolours();
  std::string error;
  ASSERT_TRUE(writepng(p, dir.file("map.png"), error)) << error;
  Picture back;
  ASSERT_TRUE(readpng(dir.file("map.png"), back, error)) << error;
  EXPECT_EQ(back.pixels, p.pixels);

  EXPECT_FALSE(writepng(p, dir.file("missing/map.png"), error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing/map.png")));
  // A target that cannot be replaced: the temporary file beside it goes again.
  std::filesystem::create_directory(dir.file("taken"));
  // Emptied so that text found afterwards must come from this call, not from the failure above.
  error.clear();
  EXPECT_FALSE(writepng(p, dir.file("taken"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
  int entries = 0;
  // Counts whatever is in the directory, so a temporary file left under any name would make it
  // three.
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) entries += e.exists();
  EXPECT_EQ(entries, 2);  // map.png and taken
  EXPECT_FALSE(writepng(Picture{}, dir.file("empty.png"), error));
  EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
}

TEST(PngTest, DamagedFilesAreRefusedWithAReason) {
  std::string bytes, error;
  ASSERT_TRUE(encodepng(allcolours(), bytes, error));
  Picture back;
  EXPECT_FALSE(decodepng("not a picture at all", back, error));
  EXPECT_EQ(error, "not a PNG file");
  error.clear();
  // Half the file still has its signature, so this gets past the check that refused the plain text
  // and must fail further on.
  EXPECT_FALSE(decodepng(bytes.substr(0, bytes.size() / 2), back, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(readpng("/nonexistent/map.png", back, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace warpnav
