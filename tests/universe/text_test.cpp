// Line pieces read a chunk at a time against the whole-text reading, and opening data files.
#include "universe/text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

namespace warpnav {
namespace {

std::vector<std::string> wholepieces(std::string_view raw) {
  const std::string text = dostext(raw);
  LineReader lines(text);
  std::vector<std::string> out;
  for (std::string_view piece; lines.next(piece);) out.emplace_back(piece);
  return out;
}

std::vector<std::string> chunkedpieces(PieceReader& lines) {
  std::vector<std::string> out;
  for (std::string_view piece; lines.next(piece);) out.emplace_back(piece);
  return out;
}

std::vector<std::string> chunkedpieces(std::string_view raw, size_t chunk) {
  PieceReader lines(raw, chunk);
  return chunkedpieces(lines);
}

// Chunk sizes around a piece's length and the bytes kept ahead of it, so that every boundary
// falls on every position of a line.
constexpr size_t kChunks[] = {1, 2, 3, 7, 78, 79, 80, 81, 82, 160, 4096, PieceReader::kChunk};

void expectsamepieces(const std::string& raw, const std::string& name) {
  const std::vector<std::string> want = wholepieces(raw);
  for (size_t chunk : kChunks)
    ASSERT_EQ(chunkedpieces(raw, chunk), want) << name << ", chunks of " << chunk;
}

TEST(PieceReaderTest, SameAsWholeTextOnAdversarialInputs) {
  const std::string x77(77, 'x'), x78(78, 'x'), x79(79, 'x'), x80(80, 'x');
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"only a line feed", "\n"},
      {"only a CR LF", "\r\n"},
      {"lone CR at the end", "ab\r"},
      {"CR CR LF", "ab\r\r\ncd\n"},
      {"lines of 77 to 80 with LF", x77 + "\n" + x78 + "\n" + x79 + "\n" + x80 + "\n"},
      {"lines of 77 to 80 with CR LF", x77 + "\r\n" + x78 + "\r\n" + x79 + "\r\n" + x80 + "\r\n"},
      {"CR as the 79th character", x78 + "\rx\n"},
      {"CR as the 80th character", x79 + "\r\n" + x79 + "\rx"},
      {"CR LF after 78 at the end", x78 + "\r\n"},
      {"a line of 240 characters", std::string(240, 'y') + "\n" + "z\n"},
      {"Ctrl-Z mid-line", "1 2 3\n4 5\x1a 6\n7 8\n"},
      {"Ctrl-Z right after a CR", "1 2\r\x1a\n3\n"},
      {"Ctrl-Z first",
       "\x1a"
       "1 2\n"},
      {"no final line feed", "1 2\n3 4"},
      {"blank lines and short ones", "\n\n1\n\r\n12\n123\n"},
  };
  for (const auto& [name, raw] : cases) expectsamepieces(raw, name);
}

TEST(PieceReaderTest, SameAsWholeTextOnRandomInputs) {
  std::mt19937 rng(12);
  // Mostly line text, with the bytes that matter to the rules often enough to meet each other.
  const std::string alphabet = "aaaaaaaa   1234567890\r\r\n\n\n\x1a";
  for (int round = 0; round < 3000; ++round) {
    const size_t size = std::uniform_int_distribution<size_t>(0, round % 10 == 0 ? 2000 : 300)(rng);
    const bool ctrlz = round % 3 == 0;
    std::string raw;
    for (size_t i = 0; i < size; ++i) {
      char c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
      if (c == '\x1a' && !ctrlz) c = 'b';
      // Long runs without a line feed reach the 79-character cut.
      if (round % 4 == 1 && c == '\n') c = 'c';
      raw += c;
    }
    expectsamepieces(raw, "random input " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

TEST(PieceReaderTest, ReadsAPipeThatDeliversLittleAtATime) {
  std::string raw;
  for (int i = 0; i < 500; ++i)
    raw += std::to_string(i) + std::string(static_cast<size_t>(i % 90), 'w') + "\r\n";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    // Writes of odd sizes, so that reads end at every kind of place.
    for (size_t at = 0, step = 1; at < raw.size(); at += step, step = step % 97 + 13)
      if (::write(fds[1], raw.data() + at, std::min(step, raw.size() - at)) < 0) break;
    ::close(fds[1]);
  });
  PieceReader lines(fds[0], 64);
  std::vector<std::string> got = chunkedpieces(lines);
  writer.join();
  ::close(fds[0]);
  EXPECT_FALSE(lines.failed());
  EXPECT_EQ(got, wholepieces(raw));
}

TEST(PieceReaderTest, ReadErrorIsAFailureOnlyWhenItCutsTheText) {
  test::TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
  int fd = ::open(dir.file("d").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  PieceReader lines(fd);
  std::string_view piece;
  EXPECT_FALSE(lines.next(piece));
  EXPECT_TRUE(lines.failed());  // reading a directory fails
  ::close(fd);

  PieceReader text(std::string_view("1 2\n"));
  EXPECT_TRUE(text.next(piece));
  EXPECT_FALSE(text.next(piece));
  EXPECT_FALSE(text.failed());
}

TEST(DataFileTest, DevicesAndDirectoriesAreRefusedUnopenedAndPipesOpened) {
  test::TempDir dir;
  dir.write("plain", "1 2\n");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.file("dir").c_str(), 0755), 0);
  struct Case {
    std::string path;
    bool opens, irregular;
  };
  const Case cases[] = {{dir.file("plain"), true, false},
                        {dir.file("missing"), false, false},
                        {"/dev/zero", false, true},
                        {"/dev/null", false, true},
                        // Fault: a directory opened, failed to read and passed for a missing file.
                        {dir.file("dir"), false, true}};
  for (const Case& c : cases) {
    DataFile f;
    opendata(c.path, f);
    EXPECT_EQ(f.fd >= 0, c.opens) << c.path;
    EXPECT_EQ(f.irregular, c.irregular) << c.path;
  }
  // A pipe opens once it has a writer, and its text is read.
  std::thread writer([&] {
    int fd = ::open(dir.file("fifo").c_str(), O_WRONLY);
    if (fd >= 0 && ::write(fd, "5 6\n", 4) == 4) ::close(fd);
  });
  DataFile f;
  opendata(dir.file("fifo"), f);
  ASSERT_GE(f.fd, 0);
  EXPECT_FALSE(f.irregular);
  PieceReader lines(f.fd);
  EXPECT_EQ(chunkedpieces(lines), std::vector<std::string>{"5 6\n"});
  writer.join();
}

}  // namespace
}  // namespace warpnav
