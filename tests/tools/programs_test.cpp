// What every program of the project answers alike: --help within 80 columns, --version, and a
// manual page of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

struct Program {
  const char* name;
  const char* path;
};

const Program kPrograms[] = {
    {"warpnav", WARPNAV_PATH},
    {"warpnav-report", WARPNAV_REPORT_PATH},
    {"warpnav-import", WARPNAV_IMPORT_PATH},
    {"warpnav-gen", WARPNAV_GEN_PATH},
};

// Standard output of `path arg` and its exit status.
std::string output(const std::string& path, const char* arg, int& status) {
  std::string out;
  std::FILE* p = ::popen(("'" + path + "' " + arg + " </dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  status = ::pclose(p);
  return out;
}

// Regression: warpnav-import's help had a line of 81 columns, warpnav-gen's of 86, and neither
// knew --version.
TEST(ProgramsTest, HelpFitsEightyColumnsAndVersionNamesTheProgram) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    int status = -1;
    const std::string help = output(p.path, "--help", status);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(help.empty());
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    // The manual, and where to read it in a checkout.
    EXPECT_NE(help.find(std::string("man ./docs/") + p.name + ".1"), std::string::npos) << help;
    for (const char* arg : {"--version", "-V"}) {
      status = -1;
      EXPECT_EQ(output(p.path, arg, status),
                std::string(p.name) + " " + WARPNAV_TEST_VERSION + "\n");
      EXPECT_EQ(status, 0);
    }
  }
}

TEST(ProgramsTest, EveryProgramHasAManualPage) {
  for (const Program& p : kPrograms) {
    std::string page;
    ASSERT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/docs/" + p.name + ".1", page))
        << p.name;
    EXPECT_NE(page.find(".TH "), std::string::npos) << p.name;
  }
}

}  // namespace
}  // namespace warpnav
