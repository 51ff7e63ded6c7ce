// Notes: reading the note file and the note search.
#include "universe/notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "universe/codepage.h"
#include "universe/text.h"

#include "test_util.h"

namespace warpnav {
namespace {

struct Expected {
  int sector;
  std::string text;
};

void expectnotes(const NoteList& notes, const std::vector<Expected>& expected) {
  ASSERT_EQ(notes.size(), expected.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].sector, expected[i].sector);
    EXPECT_EQ(notes[i].text, expected[i].text);
  }
}

TEST(NotesTest, NewestLineFirstWithLineBreaks) {
  NoteList notes = parsenotes("17 first\n231 class 0 port\n17 Stargate to 444\n");
  expectnotes(notes, {{17, "Stargate to 444\n"}, {231, "class 0 port\n"}, {17, "first\n"}});
}

TEST(NotesTest, LineForms) {
  struct Case {
    const char* line;
    int sector;
    const char* text;
  };
  const Case cases[] = {
      // No leading number: a note of sector 0, the text after the first blank.
      {"Stargate to 444\n", 0, "to 444\n"},
      // The first blank ends the number, so a leading blank leaves it empty.
      {" 17 leading blank\n", 0, "17 leading blank\n"},
      {"-5 signed\n", -5, "signed\n"},
      {"+6 signed\n", 6, "signed\n"},
      {"17x not all digits\n", 17, "not all digits\n"},
      {"17  two blanks\n", 17, " two blanks\n"},
      {"17 \n", 17, "\n"},
      // Kept in 16 bits as every typed number is.
      {"65553 wraps\n", 17, "wraps\n"},
      // No blank at all: the whole line is the text, the number (if any) its sector.
      {"17\n", 17, "17\n"},
      {"Stargate\n", 0, "Stargate\n"},
      {"\n", 0, "\n"},
      {"a\tb\n", 0, "a\tb\n"},
      {"17\tb c\n", 17, "c\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    expectnotes(parsenotes(c.line), {{c.sector, c.text}});
  }
}

TEST(NotesTest, LastLineWithoutLineBreak) {
  expectnotes(parsenotes("1 a\n2 last"), {{2, "last"}, {1, "a\n"}});
}

TEST(NotesTest, LongLines) {
  // Over 64 characters the text is kept whole; over 79 the rest is read as a note of its own,
  // with its own leading number when it has one.
  std::string seventy(70, 'x');
  std::string first = "6 " + std::string(77, 'y');
  expectnotes(parsenotes("5 " + seventy + "\n" + first + "zzz\n" + first + "999 tail\n"),
              {{999, "tail\n"},
               {6, std::string(77, 'y')},
               {0, "zzz\n"},
               {6, std::string(77, 'y')},
               {5, seventy + "\n"}});
}

TEST(NotesTest, DosTextLineEndsAndCtrlZ) {
  expectnotes(parsenotes("17 a\r\n18 b\r\n\x1a"
                         "19 c\r\n"),
              {{18, "b\n"}, {17, "a\n"}});
  // A carriage return without a line feed is part of the text.
  expectnotes(parsenotes("17 a\rb\n"), {{17, "a\rb\n"}});
}

TEST(NotesTest, ReadnotesFromFile) {
  test::TempDir dir;
  EXPECT_TRUE(readnotes(dir.file("none.not")).empty());
  dir.write("empty.not", "");
  EXPECT_TRUE(readnotes(dir.file("empty.not")).empty());
  dir.write("game.not", "3 three\n4 four\n");
  expectnotes(readnotes(dir.file("game.not")), {{4, "four\n"}, {3, "three\n"}});
}

// The reader as first written: a record per piece of the converted text, newest first.
std::vector<Expected> literalnotes(std::string_view raw) {
  const std::string text = cp437text(dostext(raw));
  std::vector<Expected> out;
  LineReader lines(text);
  for (std::string_view line; lines.next(line);) {
    const size_t blank = line.find(' ');
    out.push_back({readdecimal(line.substr(0, blank)),
                   std::string(blank == std::string_view::npos ? line : line.substr(blank + 1))});
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Fault: each note was a record with a string of its own, up to 69 times the file's size. The
// list holds the text once and 8 bytes a note, and gives the notes the reader first gave.
TEST(NotesTest, TheTextOnceAndEightBytesANote) {
  std::mt19937 rng(3);
  using namespace std::string_literals;
  const std::string pieces[] = {
      "\n",           "\r\n", " ",    "17", "-5",  "class 0",           "\xc3\xa9",
      "\xe2\x95\x90", "\x82", "\x1a", "\r", "\0"s, std::string(90, 'y')};
  std::vector<std::string> files = {std::string(1 << 18, '\n'), ""};
  for (int k = 0; k < 200; ++k) {
    std::string f;
    for (int n = static_cast<int>(rng() % 300); n > 0; --n) f += pieces[rng() % std::size(pieces)];
    if (k % 3 == 0) f += std::string(200, 'z');
    files.push_back(f);
  }
  for (const std::string& f : files) {
    SCOPED_TRACE(f.substr(0, 60));
    const NoteList notes = parsenotes(f);
    expectnotes(notes, literalnotes(f));
    const size_t held = notes.texts.capacity() + notes.entries.capacity() * sizeof(NoteList::Entry);
    EXPECT_LE(held, f.size() + 8 * notes.size() + 32);
  }
  EXPECT_EQ(sizeof(NoteList::Entry), 8u);
}

TEST(NotesTest, Xrefnote) {
  struct Case {
    const char* file;
    const char* find;
    int a1, a2;
    int sector;
  };
  const Case cases[] = {
      {"17 Stargate to 444\n", "Stargate", 0, 0, 17},
      // Only the first "S" is tried: the later "Stargate" is never reached.
      {"9 Sector 9 Stargate\n", "Stargate", 0, 0, 0},
      {"9 Sector 9 Stargate\n17 Stargate to 444\n", "Stargate", 0, 0, 17},
      {"231 class 0 port\n", "class 0", 0, 0, 231},
      {"5 big class 0 port\n", "class 0", 0, 0, 5},
      {"5 a cat by class 0\n", "class 0", 0, 0, 0},
      {"5 Class 0\n", "class 0", 0, 0, 0},
      // The notes of a1 and a2 are left out.
      {"1 class 0\n", "class 0", 1, 0, 0},
      {"1 class 0\n2 class 0\n3 class 0\n", "class 0", 1, 2, 3},
      {"3 class 0\n2 class 0\n1 class 0\n", "class 0", 2, 1, 3},
      // The first match in list order: the file's later line.
      {"11 Starport\n12 Starport\n", "Starport", 0, 0, 12},
      // A text that ends with every pair equal matches; its line break is compared like any.
      {"4 Sta", "Stargate", 0, 0, 4},
      {"4 Sta\n", "Stargate", 0, 0, 0},
      {"4 xyS", "Stargate", 0, 0, 4},
      {"4 S\n", "S", 0, 0, 4},
      {"4 s\n", "S", 0, 0, 0},
      // A sector 0 note matches as 0, the same as no match.
      {"home Stargate\n", "Stargate", 5, 6, 0},
      {"", "Stargate", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.find);
    EXPECT_EQ(xrefnote(parsenotes(c.file), c.find, c.a1, c.a2), c.sector);
  }
}

}  // namespace
}  // namespace warpnav
