// The help screen: its lines from the command table, their width, and the paging.
#include "shell/help.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "shell/commands.h"
#include "test_util.h"

namespace warpnav {
namespace {

// A help line is split into runs that each carry one colour, so a phrase can span several of them.
// Searches therefore go through this joined text, not single runs.
std::string textof(const HelpLine& line) {
  std::string s;
  for (const HelpRun& r : line) s += r.text;
  return s;
}

TEST(HelpTest, EveryCommandOfTheTableHasItsLine) {
  const std::vector<HelpLine> lines = helplines();
  for (const Command& c : commandtable()) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d  ", c.number);
    // The menu label stands in when a command has no help text of its own. Command 7 must give "
    // 7  " plus the text and command 13 " 13  " plus the text, and the whole line is compared, so
    // trailing extras fail too.
    const std::string want = std::string(number) + (c.help ? c.help : c.label);
    bool found = false;
    for (const HelpLine& l : lines) found = found || textof(l) == want;
    EXPECT_TRUE(found) << want;
    // The menu text begins the help line, so the two read alike.
    if (c.label && c.help) {
      std::string label = c.label;
      while (label.back() == ' ') label.pop_back();  // "Exit "
      // rfind with position 0 can match only at the very start, so a label found further along in
      // the help text does not count.
      EXPECT_EQ(std::string(c.help).rfind(label, 0), 0u) << label;
    }
  }
}

TEST(HelpTest, LinesFitTheScreenAndNameTheMarks) {
  std::string all;
  for (const HelpLine& l : helplines()) {
    const std::string text = textof(l);
    EXPECT_LE(text.size(), 80u) << text;
    all += text + "\n";
  }
  // A hex escape takes in every hex digit after it, so the 1 and the f need string literals of
  // their own; written together, "\xAF" and "1" would become one oversized escape.
  for (const char* mark : {"\xAF"
                           "1\xAF",
                           "\xAF"
                           "f\xAF",
                           "\xAE"
                           "o\xAE",
                           "(1\xAE 2\xAF)", "2,6:27", "red", "Esc", "Ctrl-Z", "keypad"})
    EXPECT_NE(all.find(mark), std::string::npos) << mark;
  EXPECT_NE(all.find("  1 BBS  2 BSB  3 SBB  4 SSB  5 SBS  6 BSS  7 SSS  8 BBB"), std::string::npos)
      << all;
}

// A listing's marks, for ? at its pause, fit the screen and a page of the output window.
TEST(HelpTest, MarksFitAPage) {
  for (int number : {2, 3, 4, 6, 9, 10, 13, 14}) {
    const std::vector<HelpLine> lines = marklines(number);
    EXPECT_LE(lines.size(), 13u) << number;
    for (const HelpLine& l : lines) EXPECT_LE(textof(l).size(), 80u) << textof(l);
  }
}

TEST(HelpTest, ClassesShowInTheirOwnColours) {
  for (const HelpLine& l : helplines()) {
    if (textof(l).find("1 BBS") == std::string::npos) continue;
    int seen = 0;
    // Only runs of a single character count: a class digit buried in a longer run leaves the total
    // short of 8.
    for (const HelpRun& r : l)
      if (r.text.size() == 1 && r.text[0] >= '1' && r.text[0] <= '8') {
        EXPECT_EQ(r.colour, r.text[0] - '0');
        ++seen;
      }
    EXPECT_EQ(seen, 8);
    return;
  }
  ADD_FAILURE() << "no line of port classes";
}

TEST(HelpTest, PagedLikeAListing) {
  const size_t count = helplines().size();
  ASSERT_GT(count, 13u);
  auto& screen = test::scripted(std::string(5, ' '));
  window(1, 1, 80, 25);
  showhelp();
  EXPECT_EQ(screen.pages.size(), (count - 1) / 13);
  ASSERT_FALSE(screen.pages.empty());
  // The first line says how to leave it.
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 12),
            "Help: Esc or q leaves it at once, any other key turns the page");
  EXPECT_NE(screen.pages[0].find("Commands: type the number"), std::string::npos);
  // The last page stays for the caller's pause.
  EXPECT_NE(test::windowtext().find("Port classes"), std::string::npos) << test::windowtext();
}

}  // namespace
}  // namespace warpnav
