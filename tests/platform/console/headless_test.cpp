// The headless screen: how script bytes become keys, and the screens it writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console/backends.h"
#include "platform/picture/picture.h"
#include "platform/picture/pngfile.h"
#include "test_util.h"

namespace warpnav {
namespace {

// Ask for no more keys than the script yields: reading past its end exits the whole test program.
std::vector<int> keys(std::string script, size_t count) {
  test::scripted(std::move(script));
  std::vector<int> got;
  for (size_t i = 0; i < count; ++i) got.push_back(getch());
  return got;
}

TEST(HeadlessTest, LineEndsAndDeleteBecomeEnterAndBackspace) {
  // A carriage return with its line feed counts as one key, so nine bytes make eight keys here;
  // the last, from the delete byte, is left unread.
  EXPECT_EQ(keys("a\nb\r\nc\rd\x7f", 7), (std::vector<int>{'a', 13, 'b', 13, 'c', 13, 'd'}));
  EXPECT_EQ(keys("\r\n\r\n\x7f", 3), (std::vector<int>{13, 13, 8}));
  EXPECT_EQ(keys("\r\r", 2), (std::vector<int>{13, 13}));
}

TEST(HeadlessTest, CrLfSeenByKbhitIsStillOneEnter) {
  test::scripted("\r\nx");
  EXPECT_EQ(getch(), 13);
  // The line feed of the first Enter is still next in the script. kbhit() has to look past it to
  // the "x", and must not report it as a key.
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(kbhit(), 0);
  test::scripted("\r\n");
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(kbhit(), 0);  // the line feed belongs to the Enter
}

TEST(HeadlessTest, PauseWaitWritesTheScreen) {
  auto& b = test::scripted("ab");
  cputs("hello   ");
  getch();
  EXPECT_TRUE(b.pages.empty());
  pausewait();
  getch();
  ASSERT_EQ(b.pages.size(), 1u);
  // All 25 rows are written, each with its line end and without trailing blanks; a form feed and a
  // line end close the page.
  std::string expected = "hello\n" + std::string(24, '\n') + "\f\n";
  EXPECT_EQ(b.pages[0], expected);
}

TEST(HeadlessTest, PageHoldsEveryByteAsItsUtf8Glyph) {
  test::scripted("");
  // All 256 bytes, blanks and zeros among them, and a row that ends in blanks.
  std::vector<uint8_t> image;
  // 256 byte values and 64 blanks make 320 cells, exactly the four rows of 80 that puttext() fills
  // below. The attributes start again from 0 after 255.
  for (int i = 0; i < 256 + 64; ++i) {
    image.push_back(i < 256 ? static_cast<uint8_t>(i) : ' ');
    image.push_back(static_cast<uint8_t>(i));
  }
  puttext(1, 3, 80, 6, image.data());
  EXPECT_EQ(pagetext(screen()), screentext() + "\f\n");
  std::string reused = "left over from the page before";
  // This form must replace what the string held, not append to it.
  pagetext(screen(), reused);
  EXPECT_EQ(reused, screentext() + "\f\n");
}

// There is one colour number per pixel, 4 x 2 = 8 in all, and no two are alike, so a swapped or
// shifted pixel shows when the file is read back.
Picture smallpicture(const std::string& file) {
  Picture p;
  p.width = 4;
  p.height = 2;
  p.pixels = {0, 4, 7, 15, 8, 1, 2, 14};
  p.file = file;
  return p;
}

TEST(HeadlessTest, APictureWaitWritesThePictureAsPngAndNoPage) {
  test::TempDir dir;
  auto& b = test::scripted("ab");
  const Picture p = smallpicture(dir.file("map.png"));
  showpicture(p);
  EXPECT_EQ(kbhit(), 1);  // presenting outside a wait writes nothing
  EXPECT_FALSE(std::filesystem::exists(p.file));
  EXPECT_EQ(getch(), 'a');
  EXPECT_TRUE(b.pages.empty());
  EXPECT_TRUE(b.reports.empty()) << b.reports;
  Picture back;
  std::string error;
  ASSERT_TRUE(readpng(p.file, back, error)) << error;
  EXPECT_EQ(back.pixels, p.pixels);
  showtext();
  // The file from the picture wait has to go first; only then does its absence after the next key
  // prove that nothing was written again.
  std::filesystem::remove(p.file);
  EXPECT_EQ(getch(), 'b');  // an ordinary wait again
  EXPECT_FALSE(std::filesystem::exists(p.file));
}

TEST(HeadlessTest, APictureThatCannotBeWrittenIsReportedAndTheWaitGoesOn) {
  test::TempDir dir;
  auto& b = test::scripted("k");
  const Picture p = smallpicture(dir.file("no/such/dir/map.png"));
  showpicture(p);
  EXPECT_EQ(getch(), 'k');
  // rfind() from position 0 tests for a prefix; the reason after the colon is left open.
  EXPECT_EQ(b.reports.rfind("Cannot write " + p.file + ": ", 0), 0u) << b.reports;
  EXPECT_TRUE(b.pages.empty());
  showtext();
}

TEST(HeadlessTest, EndOfInputSaysSoAndExitsWithStatus2) {
  // The statement runs in a child process, so its exit does not end the test run. The text is
  // matched against what the child writes to stderr.
  EXPECT_EXIT(
      {
        auto& b = test::scripted("");
        b.echo = true;
        cputs("waiting");
        getch();
      },
      ::testing::ExitedWithCode(2), "input ended");
}

}  // namespace
}  // namespace warpnav
