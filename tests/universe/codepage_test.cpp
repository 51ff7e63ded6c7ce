// Note text in UTF-8: what becomes code page 437, what stays as it is, and the screen it makes.
#include "universe/codepage.h"

#include <gtest/gtest.h>

#include "platform/console/cp437.h"
#include "test_util.h"
#include "universe/notes.h"

namespace warpnav {
namespace {

TEST(CodepageTest, Utf8BecomesCodePage437) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  const Case cases[] = {
      {"accents and symbols", "17 caf\xC3\xA9 \xC2\xBD \xC2\xB0 \xCE\xB1\n",
       "17 caf\x82 \xAB \xF8 \xE0\n"},
      {"box drawing", "\xE2\x95\x90\xE2\x95\xAC\xE2\x96\x91", "\xCD\xCE\xB0"},
      // Characters code page 437 lacks, and those it has only among the control codes.
      {"no such character", "\xE2\x82\xAC \xF0\x9F\x9A\x80 \xC5\x93", "? ? ?"},
      {"glyphs of control codes", "\xE2\x98\xBA\xE2\x97\x99\xE2\x99\xAA", "???"},
      {"byte order mark dropped",
       "\xEF\xBB\xBF"
       "17 \xC3\xA9t\xC3\xA9\n",
       "17 \x82t\x82\n"},
      // Plain ASCII and anything that is not well-formed UTF-8 are code page 437 already.
      {"ascii", "17 Stargate to 444\n", "17 Stargate to 444\n"},
      {"code page 437", "17 caf\x82 \xCD\xCD\xCD\n", "17 caf\x82 \xCD\xCD\xCD\n"},
      {"mostly UTF-8, one stray byte", "\xC3\xA9 \x82", "\xC3\xA9 \x82"},
      {"overlong slash", "\xC0\xAF", "\xC0\xAF"},
      {"overlong three bytes", "\xE0\x80\xAF", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"cut at the end", "ok \xC3", "ok \xC3"},
      {"lone continuation", "\x80", "\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437text(c.in), c.out) << c.name;
}

TEST(CodepageTest, EveryUpperHalfCharacterComesBackAsItsByte) {
  // The table here and the screen's own table agree: what the screen shows as a byte's character
  // is read back as that byte.
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string utf8 = "x";
    appendutf8(utf8, cp437touni(static_cast<uint8_t>(b)));
    EXPECT_EQ(cp437text(utf8), std::string("x") + static_cast<char>(b)) << std::hex << b;
  }
}

TEST(CodepageTest, Utf8NoteFileOnTheScreen) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("g.prt", test::portfile({}));
  dir.write("g.not",
            "2 caf\xC3\xA9 \xE2\x82\xAC"
            "5 \xC2\xBD\n");
  test::RunResult r = test::runwarpnav(dir.path, {"g"}, " 1\n2\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.pages().size(), 2u);
  EXPECT_NE(r.pages()[1].find("*** Note: café ?5 ½\n"), std::string::npos) << r.pages()[1];
  // A file in code page 437 shows as before.
  dir.write("g.not", "2 caf\x82 \xAB\n");
  r = test::runwarpnav(dir.path, {"g"}, " 1\n2\n 0\n");
  ASSERT_EQ(r.pages().size(), 2u);
  EXPECT_NE(r.pages()[1].find("*** Note: café ½\n"), std::string::npos) << r.pages()[1];
}

TEST(CodepageTest, LinePiecesCountCharacters) {
  // 79 characters to a piece: 2 bytes each in UTF-8, one each once read.
  std::string line = "2 ";
  for (int i = 0; i < 80; ++i) line += "\xC3\xA9";
  NoteList notes = parsenotes(line + "\n");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].text, std::string(77, '\x82'));
  EXPECT_EQ(notes[0].text, std::string(3, '\x82') + "\n");
}

// Fault: file names went into messages raw, so a name could play escape sequences.
TEST(CodepageTest, PrintableNameEscapesControlBytesAndMalformedUtf8) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"examples/kesrun.sct", "examples/kesrun.sct"},
      {"caf\xc3\xa9 \xe2\x95\x90.log", "caf\xc3\xa9 \xe2\x95\x90.log"},
      {"a\x1b]0;title\x07" "b", "a\\x1B]0;title\\x07b"},
      {"\x1b[2J\r\n\t\x7f", "\\x1B[2J\\x0D\\x0A\\x09\\x7F"},
      {"nul\0here"s, "nul\\x00here"},
      // C1 controls (U+009B is a CSI on some terminals) and bytes of no valid sequence.
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J"},
      {"latin1 \xe9t\xe9", "latin1 \\xE9t\\xE9"},
      {"cut \xe2\x95", "cut \\xE2\\x95"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(printablename(name), shown) << shown;
}

}  // namespace
}  // namespace warpnav
