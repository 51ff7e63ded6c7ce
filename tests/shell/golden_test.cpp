// Golden screens: the batch output of every command on the example universe, byte for byte.
// WARPNAV_GENERATE=1 rewrites the files under tests/golden/ on purpose (review the diff).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

// Enough keys to pass every page of a listing: Backspaces, which type nothing at "Command: "
// (where an Enter would show the help screen).
const std::string kPages(40, '\x7f');

struct Golden {
  const char* name;  // tests/golden/NAME.txt
  std::string keys;  // after the statistics screen's key; the script ends with command 0
};

const Golden kGolden[] = {
    {"stats", ""},
    {"cmd01-sector-report", "1\n1\n\n1\n423\n\n1\n0\n\n1\n1001\n\n1\n5\n\n"},
    {"cmd02-pockets", "2\n" + kPages},
    {"cmd03-one-way-warps", "3\n" + kPages},
    {"cmd04-trade-routes", "4\n0\n0\n1\n" + kPages + "4\n101\n50\n-1\n100\n1001\n0\n" + kPages},
    {"cmd05-ports-by-class", "5\n1\n2\n\n5\nbbs\n451\n\n5\n9\nx\n\n"},
    {"cmd06-home-sectors", "6\n30\n" + kPages + "6\n3\n" + kPages},
    {"cmd07-course", "7\n1\n500\n\n7\n12\n12\n\n7\n1\n1001\n\n7\n33\n1\n\n"},
    {"cmd08-map", "8\n1\n3\n\n8\n0\n\n8\n5\n\n8\n1001\n\n"},
    {"cmd09-close-features",
     "9\nO\n1\n12\n" + kPages + "9\nu\n1\n3\n" + kPages + "9\nx\n\n9\np\n2\n0\n\n"},
    {"cmd09-ports-long-listing", "9\nPort\n1\n9\n" + kPages},
    {"cmd10-ports-to-rob", "10\n" + kPages},
    {"cmd11-batch-file", "11\n\n"},
    {"cmd12-edit-notes", "12\n50\n\n"},
    {"cmd13-bubbles",
     "13\n5\n\n8\n\n\x7f"
     "13\n\n\n" +
         kPages +
         "\n\x7f"
         "13\n5\n3\n\x7f"
         "13\n50\n\n\x7f"},
    {"cmd14-trips",
     "14\n2\n9\n\n\n\n14\n2\n2\n9 500 12\n\ny\n\n14\n2\n2\n9,500,12\n447 777\nn\n\n"
     "14\n100\n200\n\n\n\n14\n1\n1001\n\n14\n1\n500\n33\n33\n\n"},
    {"cmd99-stats-again", "99\n\n"},
    {"unknown-numbers", "50\n\n-3\n\n 7\n1\n2\n\n"},
};

// Test names say which script failed; the keys are in the table.
void PrintTo(const Golden& g, std::ostream* os) {
  *os << g.name;
}

std::string goldenpath(const std::string& name) {
  return std::string(WARPNAV_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

// The first line where two outputs part, for a readable failure.
std::string firstdifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
    if (!ga && !gb) return "outputs differ only in their last line end";
    if (ga != gb || la != lb)
      return "line " + std::to_string(n) + ":\n  golden: " + (ga ? la : "<end>") +
             "\n  now:    " + (gb ? lb : "<end>");
  }
}

class GoldenTest : public ::testing::TestWithParam<Golden> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::writeexample(dir));
    // The statistics line shows the warp file's date: pin it.
    timespec times[2] = {{1767268800, 0}, {1767268800, 0}};  // 2026-01-01 12:00 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("kesrun.sct").c_str(), times, 0), 0);
  }
  test::TempDir dir;
};

TEST_P(GoldenTest, BatchOutputIsByteForByteTheRecordedOne) {
  const Golden& g = GetParam();
  test::RunResult r = test::runwarpnav(
      dir.path, {"kesrun"}, "\n" + g.keys + "0\n",
      {"TZ=UTC", "LC_ALL=C.UTF-8", "HOME=" + dir.path, "EDITOR=true", "TERM=dumb"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string path = goldenpath(g.name);
  if (const char* gen = std::getenv("WARPNAV_GENERATE"); gen && *gen && *gen != '0') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << r.out;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::string want;
  ASSERT_TRUE(readfile(path, want))
      << "no golden file " << path << " (WARPNAV_GENERATE=1 records it)";
  EXPECT_TRUE(want == r.out) << g.name << ": " << firstdifference(want, r.out);
}

INSTANTIATE_TEST_SUITE_P(Commands, GoldenTest, ::testing::ValuesIn(kGolden), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

}  // namespace
}  // namespace warpnav
