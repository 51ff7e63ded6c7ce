// The input line: the field of dots, echo, backspace editing and the reply's limits.
#include "ui/input.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "test_util.h"
#include "ui/pause.h"

namespace warpnav {
namespace {

// The dot is two bytes in UTF-8, so the fill constructor of std::string, which repeats one char,
// cannot make this row: 45 dots are 90 bytes.
const std::string kDots45 = [] {
  std::string s;
  for (int i = 0; i < 45; ++i) s += "·";
  return s;
}();

TEST(InputTest, ClearlineDrawsTheFieldAndParksTheCursor) {
  test::scripted("");
  // Another colour is set first, so the attribute 7 checked below must come from clearline and not
  // from whatever was current.
  textcolor(4);
  clearline();
  EXPECT_EQ(test::row(11), "     " + kDots45);
  EXPECT_EQ(cellat(6, 11).attr, 7);
  EXPECT_EQ(wherex(), 6);
  EXPECT_EQ(wherey(), 11);
}

TEST(InputTest, PromptEchoesBehindTheMessage) {
  test::scripted("42\r");
  EXPECT_EQ(prompt("From: "), "42");
  EXPECT_EQ(test::row(11).substr(0, 13), "     From: 42");
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string reply;
};

class NgetsTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(NgetsTest, Edits) {
  test::scripted(GetParam().keys);
  clearline();
  EXPECT_EQ(ngets(), GetParam().reply);
}

// The arrow keys arrive as a zero byte and a second byte. That case gives its length, 8, because
// the literal would otherwise end at the first zero.
INSTANTIATE_TEST_SUITE_P(Cases, NgetsTest,
                         ::testing::Values(EditCase{"Immediate", "\r", ""},
                                           EditCase{"BackspaceAtStart", "\b\bab\r", "ab"},
                                           EditCase{"ThreeAndThreeBack", "abc\b\b\b\r", ""},
                                           EditCase{"EditInMiddle", "abx\bc\r", "abc"},
                                           EditCase{"DeleteByte", "ab\x7f\r", "a"},
                                           EditCase{"ArrowsTypeNothing",
                                                    std::string("a\0Hb\0Kc\r", 8), "abc"},
                                           EditCase{"EnterEndsAtLineFeed", "7\n", "7"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputTest, EscCancelsAndTypesNothing) {
  // The literal is split because a hex escape takes in every hex digit that follows it, and the 7
  // is one.
  test::scripted(
      "ab\x1b"
      "7\r");
  clearline();
  EXPECT_THROW(ngets(), Cancelled);
  EXPECT_EQ(test::row(11).substr(0, 7), "     ab");
  EXPECT_EQ(test::row(11).substr(7, 2), "·");  // no arrow glyph for the Esc
  EXPECT_EQ(ngets(), "7") << "the keys after Esc are the next reply's";
}

// F1 at any question, and ? where a number is asked, show the help and the question goes on with
// what was typed, the output window as it was.
TEST(InputTest, HelpKeysShowTheHelpAndTheQuestionGoesOn) {
  struct Case {
    HelpKey help;
    std::string keys;
    std::string reply;
    int helps;
  };
  const Case cases[] = {
      {HelpKey::f1, std::string("1\0;2\r", 5), "12", 1},
      {HelpKey::f1, "1?2\r", "1?2", 0},  // free text: ? is typed
      {HelpKey::number, "1?2\r", "12", 1},
      {HelpKey::number, std::string("?1\0;2?\r", 7), "12", 3},
  };
  int helps = 0;
  setquestionhelp([&] {
    ++helps;
    outputwindow();
    clrscr();
    textcolor(4);
    cputs("the help screen");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    helps = 0;
    test::scripted(c.keys);
    window(1, 12, 80, 25);
    cputs("the listing");
    window(1, 1, 80, 25);
    EXPECT_EQ(prompt("Q: ", kReplyBuffer, c.help), c.reply);
    EXPECT_EQ(helps, c.helps);
    EXPECT_EQ(test::row(11), "     Q: " + c.reply + kDots45.substr(0, 2 * (42 - c.reply.size())))
        << "the question stands as typed";
    EXPECT_EQ(test::row(12), "the listing") << "the output window came back";
    EXPECT_EQ(currentattr(), 7);
  }
  // Without a help to show, F1 types nothing.
  setquestionhelp(nullptr);
  test::scripted(std::string("a\0;b?\r", 6));
  EXPECT_EQ(prompt("Q: ", kReplyBuffer, HelpKey::number), "ab?");
}

TEST(InputTest, BackspaceRestoresTheDots) {
  test::scripted("abc\b\b\b\r");
  clearline();
  ngets();
  EXPECT_EQ(test::row(11), "     " + kDots45);
  EXPECT_EQ(wherex(), 6);
}

TEST(InputTest, ReplyNeverOverrunsItsBuffer) {
  // 100 characters into an 80-character buffer: 79 are kept, the rest ignored until Enter, so
  // no key is left for the next question.
  test::scripted(std::string(100, 'x') + "\r");
  EXPECT_EQ(prompt("Q: "), std::string(79, 'x'));
  EXPECT_EQ(kbhit(), 0);
  // Backspace still works on a full reply; the longest reply of all holds 255.
  test::scripted(std::string(300, 'y') + "\bz\r");
  EXPECT_EQ(prompt("Q: ", 1000), std::string(254, 'y') + "z");
  EXPECT_EQ(kbhit(), 0);
}

// A reply longer than the field once ran over the frame's border and into the rows below, and
// its remains stayed there for later questions.
TEST(InputTest, ALongReplyShowsItsEndWithinTheField) {
  std::string digits;  // 0123456789012... so that what shows tells where it starts
  for (int i = 0; i < 60; ++i) digits += static_cast<char>('0' + i % 10);
  const std::string frame = "\u255e\u2550\u2550\u2550[Press any key]";
  struct Case {
    std::string keys;
    std::string reply;
    std::string shown;  // the field's 45 cells: "Q: " and the reply's last 42 characters
  };
  const Case cases[] = {
      {digits.substr(0, 42) + "\r", digits.substr(0, 42), "Q: " + digits.substr(0, 42)},
      {digits.substr(0, 43) + "\r", digits.substr(0, 43), "Q: " + digits.substr(1, 42)},
      {digits + "\r", digits, "Q: " + digits.substr(18, 42)},
      // Backspace brings the start back into sight, and the dots once the reply fits again.
      {digits.substr(0, 44) + "\b\r", digits.substr(0, 43), "Q: " + digits.substr(1, 42)},
      {digits.substr(0, 44) + "\b\b\r", digits.substr(0, 42), "Q: " + digits.substr(0, 42)},
      {digits.substr(0, 43) + "\b\b\r", digits.substr(0, 41),
       "Q: " + digits.substr(0, 41) + "\u00b7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::scripted(c.keys);
    gotoxy(51, 11);
    cputs("\xC6\xCD\xCD\xCD[Press any key]");
    EXPECT_EQ(prompt("Q: "), c.reply);
    EXPECT_EQ(test::row(11), "     " + c.shown + frame);
    EXPECT_EQ(test::row(12), "");
    EXPECT_LE(wherex(), 51);
    EXPECT_EQ(wherey(), 11);
  }
  // A message that fills the field leaves no room: the reply is read, and shows nowhere.
  test::scripted("abc\r");
  EXPECT_EQ(prompt(std::string(45, 'M')), "abc");
  EXPECT_EQ(test::row(11), "     " + std::string(45, 'M'));
}

TEST(InputTest, PromptnumberReadsADecimalNumber) {
  struct Case {
    const char* keys;
    int value;
  };
  // Values wrap to 16 signed bits: 40000 - 65536 = -25536, and 10000007169 is 152588 * 65536 + 1.
  // The longest is 10^20 - 1, and 65536 divides 10^20, which leaves -1.
  for (Case c : {Case{"7\r", 7}, Case{" 7\r", 7}, Case{"-3\r", -3}, Case{"12abc\r", 12},
                 Case{"x\r", 0}, Case{"\r", 0}, Case{"+5\r", 5}, Case{"65537\r", 1},
                 Case{"40000\r", -25536}, Case{"10000007169\r", 1}, Case{"-65535\r", 1},
                 Case{"65536\r", 0}, Case{"99999999999999999999\r", -1}}) {
    test::scripted(c.keys);
    EXPECT_EQ(promptnumber("N: "), c.value) << c.keys;
  }
}

}  // namespace
}  // namespace warpnav
