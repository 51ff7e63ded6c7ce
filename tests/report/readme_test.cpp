// The README: a player's page of at most 25,000 bytes, and its examples of warpnav-report, run as
// written from the source directory (build/ being this build): each one's output must be what
// the README shows. An example that pipes into jq is skipped without jq.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

struct Example {
  std::string command;
  std::string output;
};

// The "$ command" blocks of the README's section on the report, with the lines shown after them.
std::vector<Example> readmeexamples() {
  std::string readme;
  EXPECT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/README.md", readme));
  const size_t start = readme.find("\n## Reports for scripts\n");
  EXPECT_NE(start, std::string::npos);
  const size_t end = readme.find("\n## ", start + 1);
  std::istringstream in(readme.substr(start, end - start));
  std::vector<Example> found;
  bool inblock = false;
  bool command = false;  // the block under way has shown a "$ command" line
  for (std::string line; std::getline(in, line);) {
    if (line == "```sh") {
      inblock = true;
      command = false;
    } else if (line == "```") {
      inblock = false;
    } else if (inblock && line.starts_with("$ ")) {
      found.push_back(Example{line.substr(2), ""});
      command = true;
    } else if (inblock && command) {
      found.back().output += line + "\n";
    }
  }
  return found;
}

// Runs `command` with bash in the source directory, build/ in it naming this build's programs.
std::string runshell(std::string command) {
  const std::string bin = std::filesystem::path(WARPNAV_REPORT_PATH).parent_path().string();
  for (size_t at = 0; (at = command.find("build/", at)) != std::string::npos; at += bin.size())
    command.replace(at, 6, bin + "/");
  test::TempDir dir;
  dir.write("example.sh", "cd '" WARPNAV_SOURCE_DIR "'\n" + command + "\n");
  const std::string line = "bash '" + dir.file("example.sh") + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(line.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  // CSV lines end in CR LF; the README shows them as lines.
  std::string lines;
  for (char c : out)
    if (c != '\r') lines += c;
  return lines;
}

TEST(ReportReadmeTest, ExamplesShowWhatTheyPrint) {
  const auto examples = readmeexamples();
  ASSERT_EQ(examples.size(), 3u);
  const bool jq = std::system("command -v jq >/dev/null 2>&1") == 0;
  int skipped = 0;
  for (const Example& e : examples) {
    SCOPED_TRACE(e.command);
    if (e.command.find("| jq") != std::string::npos && !jq) {
      ++skipped;
      continue;
    }
    EXPECT_EQ(runshell(e.command), e.output);
  }
  if (skipped) GTEST_SKIP() << skipped << " example(s) need jq, which is not installed";
}

// A page a player reads in minutes: the rest is in the manual pages.
TEST(ReportReadmeTest, TheReadmeIsAtMostTwentyFiveThousandBytes) {
  std::string readme;
  ASSERT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/README.md", readme));
  EXPECT_LE(readme.size(), 25000u);
  for (const char* section :
       {"\n## The two commands\n", "\n## Quick start\n", "\n## The commands\n",
        "\n## Getting your data in\n", "\n## The map\n", "\n## Reports for scripts\n",
        "\n## Playing live\n", "\n## The options\n"})
    EXPECT_NE(readme.find(section), std::string::npos) << section;
  for (const char* picture : {"docs/screen-menu.png", "docs/screen-textmap.png"}) {
    EXPECT_NE(readme.find(std::string("](") + picture + ")"), std::string::npos) << picture;
    EXPECT_TRUE(std::filesystem::exists(std::string(WARPNAV_SOURCE_DIR) + "/" + picture))
        << picture;
  }
}

}  // namespace
}  // namespace warpnav
