// The command line: options before or after the game name, "--", clusters, errors with the usage
// line, and a help text made from the option table.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

CommandLine parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"warpnav"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parsecommandline(static_cast<int>(argv.size()), argv.data());
}

TEST(OptionsTest, GameNameAndSectors) {
  struct Case {
    std::vector<std::string> args;
    std::string game;
    int sectors;  // 0: not given
  };
  const Case cases[] = {
      {{}, "kesrun", 0},
      {{"game2"}, "game2", 0},
      {{"game2", "extra"}, "game2", 0},
      {{"--sectors", "20", "g"}, "g", 20},
      {{"g", "--sectors=20"}, "g", 20},
      // Regression: leading zeros made a whole number in range look too long.
      {{"--sectors", "001000", "g"}, "g", 1000},
      {{"--sectors=000000000000030000"}, "kesrun", 30000},
      {{"--sectors", "5", "--sectors", "7"}, "kesrun", 7},
      // "--" ends the options: what follows is a game name even when it looks like an option.
      {{"--", "-x"}, "-x", 0},
      {{"--sectors", "9", "--", "--sectors", "8"}, "--sectors", 9},
      {{"g", "--", "--help"}, "g", 0},
      // A lone "-" is a name, not an option.
      {{"-"}, "-", 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    CommandLine line = parse(c.args);
    EXPECT_FALSE(line.stop) << shown << line.err;
    EXPECT_EQ(line.options.game, c.game) << shown;
    EXPECT_EQ(line.options.sectors, c.sectors) << shown;
  }
}

TEST(OptionsTest, NoReload) {
  EXPECT_TRUE(parse({"g"}).options.reload);
  EXPECT_FALSE(parse({"g", "--no-reload"}).options.reload);
  EXPECT_FALSE(parse({"--no-reload", "g"}).options.reload);
  const CommandLine valued = parse({"--no-reload=1", "g"});
  EXPECT_TRUE(valued.stop);
  EXPECT_EQ(valued.err, "warpnav: option '--no-reload' takes no value\n" + usageline());
}

TEST(OptionsTest, HelpAndVersionStopAtTheFirst) {
  struct Case {
    std::vector<std::string> args;
    bool help;  // else the version
  };
  const Case cases[] = {
      {{"-h"}, true},
      {{"--help"}, true},
      {{"-V"}, false},
      {{"--version"}, false},
      {{"g", "--help"}, true},
      {{"-hV"}, true},
      {{"-Vh"}, false},
      // The first that stops wins: a bad option after it is never read.
      {{"--help", "--bogus"}, true},
      {{"-V", "--sectors", "x"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    CommandLine line = parse(c.args);
    EXPECT_TRUE(line.stop) << shown;
    EXPECT_EQ(line.status, 0) << shown;
    EXPECT_EQ(line.err, "") << shown;
    EXPECT_EQ(line.out, c.help ? helptext() : std::string("warpnav " WARPNAV_TEST_VERSION "\n"))
        << shown;
  }
}

TEST(OptionsTest, ErrorsGiveTheMessageAndTheUsageLine) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"-hx"}, ""},  // -h stops first: no error
      {{"-xh"}, "unknown option '-x'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      // Long options are never abbreviated.
      {{"--sect", "20"}, "unknown option '--sect'"},
      {{"--Help"}, "unknown option '--Help'"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"g", "-x"}, "unknown option '-x'"},
      {{"--sectors"}, "--sectors needs a number of sectors from 1 to 30000"},
      {{"--sectors="}, "--sectors needs a number of sectors from 1 to 30000"},
      {{"--sectors", "0"}, "--sectors needs a number of sectors from 1 to 30000, not '0'"},
      {{"--sectors", "30001"}, "--sectors needs a number of sectors from 1 to 30000, not '30001'"},
      {{"--sectors", "+5"}, "--sectors needs a number of sectors from 1 to 30000, not '+5'"},
      {{"--sectors", " 5"}, "--sectors needs a number of sectors from 1 to 30000, not ' 5'"},
      {{"--sectors", "-5"}, "--sectors needs a number of sectors from 1 to 30000, not '-5'"},
      {{"--sectors", "99999999999999999999"},
       "--sectors needs a number of sectors from 1 to 30000, not '99999999999999999999'"},
      // Regression: what was typed reached the terminal raw, its escape sequences acted on.
      {{"--map", "\x1b[2J", "g"},
       "--map must be auto, text, symbols, sixel, kitty or iterm, not '\\x1B[2J'"},
      {{"--\x1b]0;x\a"}, "unknown option '--\\x1B]0;x\\x07'"},
      {{"-\x9b"}, "unknown option '-\\x9B'"},
      {{"--sectors", "5\r"}, "--sectors needs a number of sectors from 1 to 30000, not '5\\x0D'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    CommandLine line = parse(c.args);
    EXPECT_TRUE(line.stop) << shown;
    if (c.message.empty()) {
      EXPECT_EQ(line.status, 0) << shown;
      continue;
    }
    EXPECT_EQ(line.status, 2) << shown;
    EXPECT_EQ(line.out, "") << shown;
    EXPECT_EQ(line.err, "warpnav: " + c.message + "\n" + usageline()) << shown;
  }
}

TEST(OptionsTest, HelpListsEveryOptionAligned) {
  EXPECT_EQ(usageline(),
            "usage: warpnav [-h] [-V] [--sectors N] [--map MODE] [--no-reload] [--] [GAME]\n");
  const std::string help = helptext();
  EXPECT_EQ(help.rfind(usageline(), 0), 0u);
  // The option lines, from "options:" to the next empty line: the option, then its text, all
  // texts in one column.
  std::istringstream in(help.substr(help.find("\noptions:\n") + 10));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l) && !l.empty();) lines.push_back(l);
  ASSERT_EQ(lines.size(), 6u) << help;
  EXPECT_EQ(lines[0].rfind("  -h, --help  ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("  -V, --version  ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("      --sectors N  ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("      --map MODE  ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("      --no-reload  ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind("  --  ", 0), 0u) << lines[5];
  const size_t column = lines[2].find("the universe");
  for (const auto& l : lines) {
    const size_t gap = l.find("  ", l.find_first_not_of(' '));
    EXPECT_EQ(l.find_first_not_of(' ', gap), column) << l;
    EXPECT_LE(l.size(), 80u) << l;
  }
}

// The man page documents every option of the table.
TEST(OptionsTest, ManPageNamesEveryOption) {
  std::string page;
  ASSERT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/docs/warpnav.1", page));
  const std::string help = helptext();
  std::istringstream in(help.substr(help.find("\noptions:\n") + 10));
  for (std::string l; std::getline(in, l) && !l.empty();) {
    const size_t at = l.find("--");
    std::string name = l.substr(at, l.find(' ', at) - at);
    std::string roff;
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(roff), std::string::npos) << name << " is not in docs/warpnav.1";
  }
}

TEST(OptionsTest, EndToEnd) {
  test::TempDir dir;
  // An error reads no file and writes nothing to standard output.
  test::RunResult r = test::runwarpnav(dir.path, {"-x"}, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "warpnav: unknown option '-x'\n" + usageline());
  r = test::runwarpnav(dir.path, {"-h"}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, helptext());
  EXPECT_EQ(r.err, "");
  r = test::runwarpnav(dir.path, {"-V"}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "warpnav " WARPNAV_TEST_VERSION "\n");
  // After "--" a name that begins with '-' is a game like any other.
  dir.write("-g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("-g.prt", test::portfile({}));
  r = test::runwarpnav(dir.path, {"--", "-g"}, " 0\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Stats for game -G as of"), std::string::npos);
}

}  // namespace
}  // namespace warpnav
