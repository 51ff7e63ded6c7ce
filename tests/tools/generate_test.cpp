// Tests of the universe generator and of the warpnav-gen command-line tool.
#include "generate.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace warpnav {
namespace {

// Small strict readers of the three formats, so that a stray blank, a leading zero or a
// line out of order fails here rather than being forgiven.

bool parse_number(std::string_view s, int& value) {
  // Text of more than six digits is refused before any arithmetic, so `value` stays at most 999999
  // and cannot overflow. A lone "0" passes, since the leading-zero rule applies to longer text
  // only; "07" fails.
  if (s.empty() || s.size() > 6 || (s.size() > 1 && s[0] == '0')) return false;
  // From here on a failure leaves the digits read so far in `value` ("12x" leaves 12), so a caller
  // may use it only when the result is true.
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Empty pieces are kept: "1  2" split at blanks gives "1", "" and "2". parse_number refuses the
// empty one, which is how a doubled or trailing blank gets caught. The pieces are views into `s`
// and must not outlive its text.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The loop runs one step past the last character so that the piece after the last separator is
  // pushed too. The result therefore has at least one piece, even for empty text.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// Lines of a LF text; the text must end with a line break.
bool split_lines(std::string_view text, std::vector<std::string_view>& lines, std::string& error) {
  // An empty text is an error as well, so a file that was never filled cannot pass as one with
  // zero lines.
  if (text.empty() || text.back() != '\n') {
    error = "text does not end with a line break";
    return false;
  }
  // The final break is cut off first; otherwise "1 0\n" would give a second, empty line and the
  // count, which stands for the number of sectors, would be one too high.
  lines = split(text.substr(0, text.size() - 1), '\n');
  return true;
}

// A parsed warp file. The vectors are indexed by sector number, with slot 0 unused, and may be
// relied on only when `error` is empty.
struct Warps {
  int n = 0;
  std::vector<std::vector<int>> out;  // by sector; empty when unexplored
  // Holds 1 or 0, so counting the 1s gives the explored sectors; slot 0 stays 0 and never adds to
  // that count.
  std::vector<char> explored;
  std::string error;  // empty when the text parsed
};

// Stops at the first bad line and returns what was read up to it, with `error` set. The result
// owns its numbers and strings and keeps no view of `text`, so passing the text of a temporary
// universe is fine.
Warps parse_warps(std::string_view text) {
  Warps w;
  std::vector<std::string_view> lines;
  if (!split_lines(text, lines, w.error)) return w;
  w.n = static_cast<int>(lines.size());
  w.out.assign(w.n + 1, {});
  w.explored.assign(w.n + 1, 0);
  for (int s = 1; s <= w.n; ++s) {
    const auto fields = split(lines[s - 1], ' ');
    int number = 0;
    // The number at the start of a line must equal the line's position, so a missing, repeated or
    // swapped sector shows at once. A line holding nothing but its number is refused too.
    if (fields.size() < 2 || !parse_number(fields[0], number) || number != s) {
      w.error = "line " + std::to_string(s) + " is not sector " + std::to_string(s);
      return w;
    }
    // "7 0" marks sector 7 as unexplored: its list stays empty and its flag 0. A zero among other
    // fields, as in "7 0 3", does not match here and fails the range check below.
    if (fields.size() == 2 && fields[1] == "0") continue;
    w.explored[s] = 1;
    for (size_t i = 1; i < fields.size(); ++i) {
      int t = 0;
      // The range matters beyond the format, because the graph helpers index their vectors with
      // these numbers unchecked. Duplicates and warps to the sector itself are let through here;
      // FilesHoldOneLinePerSectorWithinBounds looks for those.
      if (!parse_number(fields[i], t) || t < 1 || t > w.n) {
        w.error = "bad warp '" + std::string(fields[i]) + "' in sector " + std::to_string(s);
        return w;
      }
      w.out[s].push_back(t);
    }
  }
  return w;
}

// One port's figures, both arrays in the order of the file: fuel ore, organics, equipment.
struct Port {
  int quantity[3];  // negative: the port buys the good
  int percent[3];
};

// A parsed port file. Sectors without a port have no entry in `at`, so its size is the number of
// ports, while `lines` is the number of sectors the file covers.
struct Ports {
  std::map<int, Port> at;  // by sector
  int lines = 0;
  std::string error;
};

// Works like parse_warps: the first bad line ends the reading, `error` names it, and the ports
// before it remain in the result.
Ports parse_ports(std::string_view text) {
  Ports p;
  std::vector<std::string_view> lines;
  if (!split_lines(text, lines, p.error)) return p;
  p.lines = static_cast<int>(lines.size());
  for (int s = 1; s <= p.lines; ++s) {
    const std::string where = "port line " + std::to_string(s);
    const auto fields = split(lines[s - 1], ' ');
    int number = 0;
    if (fields.empty() || !parse_number(fields[0], number) || number != s) {
      p.error = where + " is not sector " + std::to_string(s);
      return p;
    }
    if (fields.size() == 2 && fields[1] == "0") continue;
    // A port line is the sector and three pairs of quantity and percentage, 1 + 3 * 2 = 7 fields,
    // for example "5 -120 80% 40 100% 900 0%".
    if (fields.size() != 7) {
      p.error = where + " has " + std::to_string(fields.size()) + " fields";
      return p;
    }
    Port port{};
    for (int good = 0; good < 3; ++good) {
      // The pairs sit at fields 1 and 2, 3 and 4, 5 and 6 for goods 0, 1 and 2.
      std::string_view q = fields[1 + 2 * good], pc = fields[2 + 2 * good];
      // The sign is taken off before the digits are read because parse_number knows no signs. A
      // bare "-" leaves an empty text and "--5" leaves "-5", and both are then refused.
      const bool buys = !q.empty() && q[0] == '-';
      if (buys) q.remove_prefix(1);
      int amount = 0, percent = 0;
      // Zero is no valid amount, because the sign alone tells buying from selling and a zero has
      // none. The percentage needs no lower bound, since parse_number cannot give a negative
      // number.
      if (!parse_number(q, amount) || amount < 1 || amount > 3000 || pc.empty() ||
          pc.back() != '%' || !parse_number(pc.substr(0, pc.size() - 1), percent) ||
          percent > 100) {
        p.error = where + " has a bad goods field";
        return p;
      }
      // The sign returns here, so "-120" is read as 120 and stored as -120.
      port.quantity[good] = buys ? -amount : amount;
      port.percent[good] = percent;
    }
    p.at[s] = port;
  }
  return p;
}

// Class 1..8 from the buy/sell pattern of fuel ore, organics and equipment.
int port_class(const Port& port) {
  // Three goods, each bought or sold, make 2 * 2 * 2 = 8 patterns. All eight are listed, so the
  // `at` lookup below finds any pattern that can be built.
  static const std::map<std::string, int> kClasses = {{"BBS", 1}, {"BSB", 2}, {"SBB", 3},
                                                      {"SSB", 4}, {"SBS", 5}, {"BSS", 6},
                                                      {"SSS", 7}, {"BBB", 8}};
  std::string pattern;
  // Relies on parse_ports having refused zero, which would count as buying here. Quantities of
  // -120, 40 and 900 give "BSS", class 6.
  for (int q : port.quantity) pattern += q > 0 ? 'S' : 'B';
  return kClasses.at(pattern);
}

struct Note {
  int sector;
  std::string text;
};

// Notes in the order of the file. A sector may occur several times, which is why this is a list
// and not a map by sector.
struct Notes {
  std::vector<Note> list;
  std::string error;
};

// Checks the form of the lines only. Whether a sector lies within the universe is left to the
// tests, as a note file does not tell the universe's size.
Notes parse_notes(std::string_view text) {
  Notes notes;
  std::vector<std::string_view> lines;
  if (!split_lines(text, lines, notes.error)) return notes;
  for (std::string_view line : lines) {
    // Only the first blank separates, so the text of a note may hold blanks of its own.
    const size_t blank = line.find(' ');
    int sector = 0;
    // Three ways to fail: no blank at all, something other than a strict number before it (a line
    // starting with a blank included), or no text after it.
    if (blank == std::string_view::npos || !parse_number(line.substr(0, blank), sector) ||
        blank + 1 == line.size()) {
      notes.error = "bad note line '" + std::string(line) + "'";
      return notes;
    }
    notes.list.push_back({sector, std::string(line.substr(blank + 1))});
  }
  return notes;
}

// Pockets as the program finds them in the record: an explored sector with one warp out
// and one warp in (counted over explored sectors), its depth 1 plus the corridor sectors
// (exactly two warps) walked through away from it.
std::map<int, int> pocket_depths(const Warps& w) {
  // Counts the warps into a sector. Unexplored sectors have empty lists, so whatever leads out of
  // them is not counted.
  std::vector<int> incoming(w.n + 1, 0);
  for (int s = 1; s <= w.n; ++s)
    for (int t : w.out[s]) ++incoming[t];
  std::map<int, int> depths;
  for (int y = 1; y <= w.n; ++y) {
    if (!w.explored[y] || w.out[y].size() != 1 || incoming[y] != 1) continue;
    // The walk starts at the pocket's single exit. Say 5 leads to 6, 6 leads to 5 and 7, and 7 has
    // three warps: 6 is a corridor and raises the depth to 2, then 7 ends the walk, so pocket 5
    // has depth 2.
    int last = y, at = w.out[y][0], depth = 1;
    // The bound on `depth` ends the walk when two-warp sectors form a ring, which would otherwise
    // be circled forever.
    while (w.explored[at] && w.out[at].size() == 2 && depth <= w.n) {
      ++depth;
      // Goes on by the warp that does not lead back. If the sector was entered by a one-way warp,
      // neither of its warps leads back and the first one listed is taken.
      const int next = w.out[at][0] != last ? w.out[at][0] : w.out[at][1];
      last = at;
      at = next;
    }
    depths[y] = depth;
  }
  return depths;
}

// Looks at one direction only; a two-way warp needs the question asked from both ends. Both
// sectors must be numbers of this universe, since `from` is used as an index unchecked.
bool lists(const Warps& w, int from, int to) {
  return std::find(w.out[from].begin(), w.out[from].end(), to) != w.out[from].end();
}

// One-way share over the warps whose far end is explored (only those can be told apart).
double oneway_share(const Warps& w) {
  int seen = 0, oneway = 0;
  for (int s = 1; s <= w.n; ++s)
    for (int t : w.out[s])
      if (w.explored[t]) {
        ++seen;
        // Warps are counted from the end that lists them, so a two-way pair adds two to `seen` and
        // nothing to `oneway`. With 1 to 2, 2 to 1, 2 to 3 and 3 to 1 the share is 2 / 4 = 0.5.
        oneway += lists(w, t, s) ? 0 : 1;
      }
  // Without a single countable warp the share is 0, which avoids dividing by zero.
  return seen == 0 ? 0.0 : static_cast<double>(oneway) / seen;
}

// Averages over explored sectors, as the others have no known warps and would pull the mean down.
// At least one sector must be explored, or the division has no meaningful result; the caller here
// explores them all.
double mean_warps(const Warps& w) {
  int sectors = 0, warps = 0;
  for (int s = 1; s <= w.n; ++s)
    if (w.explored[s]) {
      ++sectors;
      warps += static_cast<int>(w.out[s].size());
    }
  return static_cast<double>(warps) / sectors;
}

// Sectors reached from sector 1 along the warps, or against them when `backward`.
int reached_from_terra(const Warps& w, bool backward) {
  // For the backward search each warp is stored under its target, so following these edges finds
  // the sectors that can reach sector 1.
  std::vector<std::vector<int>> edges(w.n + 1);
  for (int s = 1; s <= w.n; ++s)
    for (int t : w.out[s]) (backward ? edges[t] : edges[s]).push_back(backward ? s : t);
  std::vector<char> seen(w.n + 1, 0);
  std::vector<int> queue{1};
  seen[1] = 1;
  // The queue grows while it is read. It is walked by index because push_back may move the
  // vector's storage, which would invalidate an iterator.
  for (size_t i = 0; i < queue.size(); ++i)
    for (int t : edges[queue[i]])
      if (!seen[t]) {
        // Marked when queued, not when visited, so a sector reached by several warps enters once
        // and the queue's final length is the number of sectors reached.
        seen[t] = 1;
        queue.push_back(t);
      }
  return static_cast<int>(queue.size());
}

// Builds the expected DOS form from the LF form: "1 2\n" becomes "1 2\r\n" and one Ctrl-Z (0x1a)
// closes the whole text.
std::string to_dos(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out + '\x1a';
}

GeneratorOptions with_seed(uint64_t seed) {
  GeneratorOptions o;
  o.seed = seed;
  return o;
}

// Opened in binary mode so that line ends and the closing Ctrl-Z are compared as they are on disk.
// A file that cannot be opened reads as an empty string, and the caller's comparison has to notice
// it.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a directory that appears on the first call of dir() and goes in TearDown, and
// runs the generator tool inside it. Tests that only call generate() leave the disk alone.
class GenerateTest : public testing::Test {
 protected:
  void TearDown() override {
    // An empty path means dir() was never called, so there is nothing to remove.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A fresh directory per test; ctest runs tests in parallel processes.
  const std::filesystem::path& dir() {
    if (dir_.empty()) {
      const auto* info = testing::UnitTest::GetInstance()->current_test_info();
      dir_ = std::filesystem::path(testing::TempDir()) /
             ("warpnav_gen_" + std::string(info->name()) + "_" + std::to_string(getpid()));
      // A run that was killed may have left a directory under the same test name and process id;
      // its files would upset the tests that count or list what is there.
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
    }
    return dir_;
  }

  // What one run of the tool left behind. `status` is -1 when there is no normal exit status to
  // report.
  struct Run {
    int status;
    std::string out, err;
  };

  // Runs the built tool with `args` (already quoted as needed) from the test directory.
  Run run_tool(const std::string& args) {
#ifndef WARPNAV_GEN_PATH
    (void)args;
    return {-1, "", ""};
#else
    // Both captures land in the test directory itself and are overwritten by the next run, so a
    // test that counts files there has to allow for these two.
    const std::string out = (dir() / "stdout.txt").string(), err = (dir() / "stderr.txt").string();
    // The cd happens in the shell that std::system starts, so the test process keeps its own
    // working directory. `args` goes in unquoted for the shell to split into words.
    const std::string command = "cd '" + dir().string() + "' && '" WARPNAV_GEN_PATH "' " + args +
                                " >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, read_file(out), read_file(err)};
#endif
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(GenerateTest, SameSeedSameBytesOtherSeedOtherBytes) {
  GeneratorOptions dense;
  dense.dense = true;
  dense.sectors = 300;
  GeneratorOptions dos;
  dos.dos = true;
  // Three modes are tried: the defaults, a dense universe and DOS line ends. Changing nothing but
  // the seed must then alter all three texts, so none of them may ignore it.
  for (const GeneratorOptions& base : {GeneratorOptions{}, dense, dos}) {
    SCOPED_TRACE("dense=" + std::to_string(base.dense) + " dos=" + std::to_string(base.dos));
    const GeneratedUniverse a = generate(base), b = generate(base);
    EXPECT_EQ(a.sct, b.sct);
    EXPECT_EQ(a.prt, b.prt);
    EXPECT_EQ(a.notes, b.notes);
    GeneratorOptions other = base;
    other.seed = base.seed + 1;
    const GeneratedUniverse c = generate(other);
    EXPECT_NE(a.sct, c.sct);
    EXPECT_NE(a.prt, c.prt);
    EXPECT_NE(a.notes, c.notes);
  }
}

// The bundled example is the seed 1 default output: this fails when the generator's bytes
// change without the example being regenerated (or differ on this machine).
TEST_F(GenerateTest, BundledExampleIsTheDefaultOutput) {
#ifndef WARPNAV_SOURCE_DIR
  GTEST_SKIP() << "WARPNAV_SOURCE_DIR is not defined";
#else
  const std::filesystem::path base = std::filesystem::path(WARPNAV_SOURCE_DIR) / "examples";
  const GeneratedUniverse u = generate(GeneratorOptions{});
  // An example file that is missing reads as empty, so it fails these comparisons too.
  EXPECT_EQ(read_file(base / "kesrun.sct"), u.sct);
  EXPECT_EQ(read_file(base / "kesrun.prt"), u.prt);
  EXPECT_EQ(read_file(base / "kesrun.not"), u.notes);
#endif
}

// A named set of options; the name goes into the trace so that a failure in a loop over the shapes
// tells which one it was.
struct ShapeCase {
  const char* name;
  GeneratorOptions options;
};

std::vector<ShapeCase> shape_cases() {
  // Starts from the default options and applies one change, so each entry below shows just what
  // sets it apart. The parameter is `auto` because every lambda has a type of its own.
  auto make = [](const char* name, auto change) {
    GeneratorOptions o;
    change(o);
    return ShapeCase{name, o};
  };
  // The small universes have fewer other sectors than a sector may have warps, which forces the
  // generator to settle for less. 30000 is the largest count the tool accepts.
  return {
      make("default", [](GeneratorOptions&) {}),
      make("seed 0", [](GeneratorOptions& o) { o.seed = 0; }),
      make("one sector", [](GeneratorOptions& o) { o.sectors = 1; }),
      make("two sectors", [](GeneratorOptions& o) { o.sectors = 2; }),
      make("five sectors", [](GeneratorOptions& o) { o.sectors = 5; }),
      make("forty sectors", [](GeneratorOptions& o) { o.sectors = 40; }),
      make("largest", [](GeneratorOptions& o) { o.sectors = 30000; }),
      make("nothing explored", [](GeneratorOptions& o) { o.explored = 0; }),
      make("all explored", [](GeneratorOptions& o) { o.explored = 1; }),
      make("fewest warps", [](GeneratorOptions& o) { o.warps = 1; }),
      make("most warps", [](GeneratorOptions& o) { o.warps = 6; }),
      make("all one-way", [](GeneratorOptions& o) { o.oneway = 1; }),
      make("no ports", [](GeneratorOptions& o) { o.ports = 0; }),
      make("ports everywhere", [](GeneratorOptions& o) { o.ports = 1; }),
      make("dense", [](GeneratorOptions& o) { o.dense = true; }),
      make("dense eight",
           [](GeneratorOptions& o) {
             // With eight sectors the seven dense warps are exactly all the others.
             o.dense = true;
             o.sectors = 8;
           }),
      make("dense three",
           [](GeneratorOptions& o) {
             // Only two other sectors exist here, so the seven warps of dense mode shrink to two.
             o.dense = true;
             o.sectors = 3;
           }),
  };
}

TEST_F(GenerateTest, FilesHoldOneLinePerSectorWithinBounds) {
  for (const ShapeCase& c : shape_cases()) {
    SCOPED_TRACE(c.name);
    const GeneratorOptions& o = c.options;
    const int n = o.sectors;
    const GeneratedUniverse u = generate(o);

    const Warps w = parse_warps(u.sct);
    // An ASSERT, because the checks that follow index `w` by sector and mean nothing after a
    // failed parse.
    ASSERT_EQ(w.error, "");
    ASSERT_EQ(w.n, n);
    // With `explored` at 0 the rounding gives 0 and the maximum lifts it to 1: the one explored
    // sector left is sector 1, as the check further down demands.
    const int want_explored = n == 1 ? 0  // no warps to record: "1 0"
                              : o.dense
                                  ? n
                                  : std::max(1, static_cast<int>(std::lround(o.explored * n)));
    EXPECT_EQ(std::count(w.explored.begin(), w.explored.end(), 1), want_explored);
    // A sector lists no sector twice and never itself, so n - 1 is a natural ceiling: five sectors
    // allow 4 warps, not 6.
    const int most = std::min(o.dense ? 7 : 6, n - 1);
    for (int s = 1; s <= n; ++s) {
      if (!w.explored[s]) continue;
      const std::vector<int>& out = w.out[s];
      if (o.dense) {
        EXPECT_EQ(static_cast<int>(out.size()), most) << "sector " << s;
      } else {
        EXPECT_TRUE(!out.empty() && static_cast<int>(out.size()) <= most) << "sector " << s;
      }
      // A set drops duplicates, so equal sizes mean that no warp is listed twice.
      EXPECT_EQ(std::set<int>(out.begin(), out.end()).size(), out.size()) << "sector " << s;
      EXPECT_EQ(std::count(out.begin(), out.end(), s), 0) << "sector " << s;
    }
    if (n > 1) {
      EXPECT_TRUE(w.explored[1]);
      // Sector 1 gets three warps even where the option asks for a mean of 1, or all there are in
      // a smaller universe: one of two sectors, two of three.
      EXPECT_GE(static_cast<int>(w.out[1].size()), std::min(3, n - 1));
    }

    const Ports p = parse_ports(u.prt);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.lines, n);
    // This must hold for the "ports everywhere" shape too, where every other sector may have a
    // port.
    EXPECT_EQ(p.at.count(1), 0u) << "Terra trades outside the eight classes";

    const Notes notes = parse_notes(u.notes);
    ASSERT_EQ(notes.error, "");
    // The bounds do not shrink with the universe: with one sector, all ten or more notes belong to
    // sector 1.
    EXPECT_GE(notes.list.size(), 10u);
    EXPECT_LE(notes.list.size(), 20u);
    for (const Note& note : notes.list) {
      EXPECT_TRUE(note.sector >= 1 && note.sector <= n) << note.sector << " " << note.text;
      EXPECT_LT(note.text.size(), 60u) << note.text;
    }
  }
}

TEST_F(GenerateTest, EveryCourseExistsBothWays) {
  // With everything explored the record is the true graph.
  for (const ShapeCase& c : shape_cases()) {
    // A single sector has no warps, so there is no course to look for.
    if (c.options.sectors == 1) continue;
    SCOPED_TRACE(c.name);
    GeneratorOptions o = c.options;
    o.explored = 1;
    const Warps w = parse_warps(generate(o).sct);
    ASSERT_EQ(w.error, "");
    // Reaching all sectors from sector 1, and sector 1 from all of them, is enough for a course
    // between any two: go to sector 1 first, then on from there.
    EXPECT_EQ(reached_from_terra(w, false), w.n);
    EXPECT_EQ(reached_from_terra(w, true), w.n);
  }
}

TEST_F(GenerateTest, MeanWarpsFollowsTheOption) {
  // The lowest case shows the floor: a two-way tree over n sectors has n - 1 links and 2(n - 1)
  // warps, so 1000 sectors would give 1998 / 1000 = 1.998 although the option asks for 1.
  struct Case {
    double warps, low, high;
  };
  // Below about 2 the two-way tree that keeps every course open sets the mean.
  const Case cases[] = {
      {1.0, 1.95, 2.05}, {2.5, 2.45, 2.55}, {3.0, 2.95, 3.05}, {4.0, 3.95, 4.05}, {5.0, 4.9, 5.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warps);
    GeneratorOptions o;
    // Explored in full, so that the mean is that of the whole graph and not of the sectors a
    // player happened to visit.
    o.explored = 1;
    o.warps = c.warps;
    const double mean = mean_warps(parse_warps(generate(o).sct));
    EXPECT_GE(mean, c.low);
    EXPECT_LE(mean, c.high);
  }
}

TEST_F(GenerateTest, OneWayShareFollowsTheOption) {
  struct Case {
    double oneway, warps, explored;
  };
  // The last case repeats 0.05 with a fifth of the sectors unexplored: the share among the warps
  // that can still be judged must stay the same.
  const Case cases[] = {{0.0, 3, 1}, {0.05, 3, 1}, {0.15, 3, 1}, {0.3, 4, 1}, {0.05, 3, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("oneway " + std::to_string(c.oneway) + " explored " + std::to_string(c.explored));
    GeneratorOptions o;
    o.sectors = 2000;
    o.oneway = c.oneway;
    o.warps = c.warps;
    o.explored = c.explored;
    const double share = oneway_share(parse_warps(generate(o).sct));
    if (c.oneway == 0) {
      // No tolerance here: a single one-way warp fails the case that asks for none.
      EXPECT_EQ(share, 0.0);
    } else {
      // With 2000 sectors and about 3 warps each there are some 6000 warps when all is explored,
      // so 0.01 leaves room for about 60 of them.
      EXPECT_NEAR(share, c.oneway, 0.01);
    }
  }
}

TEST_F(GenerateTest, DefaultUniverseHasDeadEndsCorridorsAndOneWayPockets) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    const Warps w = parse_warps(generate(with_seed(seed)).sct);
    ASSERT_EQ(w.error, "");
    const std::map<int, int> depths = pocket_depths(w);
    std::set<int> seen;
    int oneway = 0;
    for (const auto& [pocket, depth] : depths) {
      seen.insert(depth);
      // pocket_depths picks only sectors with exactly one warp out, so element 0 exists and is the
      // only way on.
      const int exit = w.out[pocket][0];
      int entry = 0;
      // Exactly one explored sector lists the pocket, which pocket_depths has checked as well, so
      // the search ends with one definite entry.
      for (int s = 1; s <= w.n; ++s)
        if (lists(w, s, pocket)) entry = s;
      // Counts pockets entered from one sector and left to another with no direct way back, such
      // as 4 to 9 to 12 without 9 to 4 or 12 to 9.
      if (entry != exit && !lists(w, pocket, entry) && !lists(w, exit, pocket)) ++oneway;
    }
    // Each depth from 1 to 5 has to occur at least once per seed; deeper pockets may occur as
    // well.
    for (int depth = 1; depth <= 5; ++depth) EXPECT_EQ(seen.count(depth), 1u) << "depth " << depth;
    EXPECT_GE(oneway, 1);
    // Dead ends are few: a handful of percent of the sectors, not a tree's worth of leaves.
    EXPECT_LE(depths.size(), static_cast<size_t>(w.n / 20));
  }
}

// A pocket shows only while the sectors around it are explored; exploring less must not
// hide the dead ends that the full graph has.
TEST_F(GenerateTest, DeadEndsStayVisibleInThePlayersRecord) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    for (double explored : {0.8, 0.5}) {
      SCOPED_TRACE(std::to_string(seed) + " explored " + std::to_string(explored));
      // Both runs share the seed, and the comparison rests on this: `explored` may change what is
      // recorded but not the graph underneath.
      GeneratorOptions all = with_seed(seed), part = with_seed(seed);
      all.explored = 1;
      part.explored = explored;
      const std::map<int, int> full = pocket_depths(parse_warps(generate(all).sct));
      const std::map<int, int> seen = pocket_depths(parse_warps(generate(part).sct));
      // An empty map would let the loop below pass without checking anything.
      ASSERT_FALSE(full.empty());
      // Compared in one direction only. The partial record may show further pockets, since a
      // second warp into a sector is not counted when it comes from an unexplored one.
      for (const auto& [pocket, depth] : full) EXPECT_EQ(seen.count(pocket), 1u) << pocket;
    }
  }
}

TEST_F(GenerateTest, WarpsAreWrittenInShuffledOrder) {
  const Warps w = parse_warps(generate(GeneratorOptions{}).sct);
  // Sectors with a single warp are left out, as a list of one is always sorted.
  int several = 0, unsorted = 0;
  for (int s = 1; s <= w.n; ++s)
    if (w.out[s].size() >= 2) {
      ++several;
      unsorted += std::is_sorted(w.out[s].begin(), w.out[s].end()) ? 0 : 1;
    }
  // Chance leaves two warps in ascending order half the time and three once in six, so even lists
  // of two would be about half unsorted. A third leaves a margin below that, while sorted output
  // gives 0 and fails.
  EXPECT_GT(unsorted, several / 3);
}

TEST_F(GenerateTest, PortsCoverEveryClassMostlyInExploredSectors) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    const GeneratedUniverse u = generate(with_seed(seed));
    const Warps w = parse_warps(u.sct);
    const Ports p = parse_ports(u.prt);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.at.size(), 330u);
    std::map<int, int> classes;
    int unexplored = 0;
    for (const auto& [sector, port] : p.at) {
      ++classes[port_class(port)];
      unexplored += w.explored[sector] ? 0 : 1;
    }
    // A few ports must lie in unexplored sectors and at most 10 of the 330 may, so the record
    // looks like one in which some ports are known without their warps.
    EXPECT_GE(unexplored, 1);
    EXPECT_LE(unexplored, 10);
    // Asserted before the loop because `classes[...]` would silently add a missing class with a
    // count of 0.
    ASSERT_EQ(classes.size(), 8u);
    // The six trading classes are common, all-sell and all-buy ports rare.
    for (int common = 1; common <= 6; ++common)
      EXPECT_GT(classes[common], std::max(classes[7], classes[8])) << "class " << common;
  }
}

TEST_F(GenerateTest, TenPortsStillHaveEveryClass) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    GeneratorOptions o = with_seed(seed);
    // 40 sectors at 0.25 make 10 ports: one for each of the eight classes and two to spare.
    o.sectors = 40;
    o.ports = 0.25;
    const Ports p = parse_ports(generate(o).prt);
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.at.size(), 10u);
    std::set<int> classes;
    for (const auto& [sector, port] : p.at) classes.insert(port_class(port));
    EXPECT_EQ(classes.size(), 8u);
  }
}

TEST_F(GenerateTest, DenseUniverseIsMostlyTwoWay) {
  GeneratorOptions o;
  o.dense = true;
  o.sectors = 2000;
  o.explored = 0.1;  // ignored: dense mode explores every sector
  o.oneway = 0.5;    // ignored too
  const Warps w = parse_warps(generate(o).sct);
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(std::count(w.explored.begin(), w.explored.end(), 1), 2000);
  // 2000 sectors with 7 warps each make 14000, so fewer than 700 may be one-way. A generator that
  // heeded the 0.5 asked for above would be far beyond that.
  EXPECT_LT(oneway_share(w), 0.05);
}

TEST_F(GenerateTest, DosModeEndsLinesWithCrLfAndFilesWithCtrlZ) {
  GeneratorOptions lf;
  lf.sectors = 200;
  GeneratorOptions dos = lf;
  dos.dos = true;
  for (bool dense : {false, true}) {
    SCOPED_TRACE(dense);
    // Set on both sides, so the two universes differ in nothing but the line ends.
    lf.dense = dos.dense = dense;
    const GeneratedUniverse a = generate(lf), b = generate(dos);
    EXPECT_EQ(b.sct, to_dos(a.sct));
    EXPECT_EQ(b.prt, to_dos(a.prt));
    EXPECT_EQ(b.notes, to_dos(a.notes));
    // The LF text must hold no carriage return itself; to_dos would carry it over and the
    // comparisons above could agree on wrong line ends.
    EXPECT_EQ(std::count(a.sct.begin(), a.sct.end(), '\r'), 0);
  }
}

TEST_F(GenerateTest, NotesNameTerraClassZeroPortsAndAStargate) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    const GeneratedUniverse u = generate(with_seed(seed));
    const Notes notes = parse_notes(u.notes);
    ASSERT_EQ(notes.error, "");
    // `class0` counts the class 0 notes by sector and `per_sector` counts all notes by sector.
    std::map<int, int> class0, per_sector;
    int terra = 0, starports = 0, stargates = 0;
    for (const Note& note : notes.list) {
      ++per_sector[note.sector];
      if (note.text.find("class 0") != std::string::npos) {
        // The program matches at the first "c" of a text; these notes begin with it.
        EXPECT_EQ(note.text.rfind("class 0 port", 0), 0u) << note.text;
        EXPECT_NE(note.sector, 1);
        ++class0[note.sector];
      }
      if (note.sector == 1 && note.text == "Terra") ++terra;
      if (note.text == "Starport") ++starports;
      int to = 0;
      // "Stargate to " is 12 characters long, so the rest must be the target alone: "Stargate to
      // 417" gives 417. With anything after the number it is not counted, and the total of one
      // below fails.
      if (note.text.rfind("Stargate to ", 0) == 0 && parse_number(note.text.substr(12), to)) {
        ++stargates;
        EXPECT_TRUE(to >= 1 && to <= 1000 && to != note.sector) << note.text;
      }
      // Only the landmark notes hold a capital S, where the program's search begins.
      if (note.text != "Starport" && note.text.rfind("Stargate", 0) != 0) {
        EXPECT_EQ(note.text.find('S'), std::string::npos) << note.text;
      }
    }
    EXPECT_EQ(terra, 1);
    EXPECT_EQ(stargates, 1);
    EXPECT_EQ(starports, 1);
    EXPECT_GE(class0.size(), 2u);
    EXPECT_LE(class0.size(), 3u);
    // Exactly one of the class 0 sectors carries two such notes; this makes the generated file
    // exercise a sector whose class 0 port is noted twice.
    EXPECT_EQ(std::count_if(class0.begin(), class0.end(), [](auto& e) { return e.second == 2; }),
              1);
    // The sector with two class 0 notes is one of these, so at least one further sector must have
    // several notes.
    EXPECT_GE(
        std::count_if(per_sector.begin(), per_sector.end(), [](auto& e) { return e.second >= 2; }),
        2);
  }
}

TEST_F(GenerateTest, ToolWritesTheThreeFiles) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  // The same settings as on the command lines below, so the files the tool writes can be compared
  // byte for byte with what generate() returns.
  GeneratorOptions o;
  o.seed = 42;
  o.sectors = 300;
  o.explored = 0.5;
  o.warps = 3.5;
  o.oneway = 0.1;
  o.ports = 0.4;
  o.dos = true;
  // Both spellings of a value are tried, "--seed 42" and "--seed=42", and the second line also
  // drops the zero before the decimal point.
  for (const std::string args :
       {"--seed 42 --sectors 300 --explored 0.5 --warps 3.5 --oneway 0.1 --ports 0.4 --dos u",
        "--seed=42 --sectors=300 --explored=.5 --warps=3.5 --oneway=0.1 --ports=0.4 --dos u"}) {
    SCOPED_TRACE(args);
    // The tool refuses to replace existing files without --force, so the second round would fail
    // on the files of the first.
    std::filesystem::remove(dir() / "u.sct");
    std::filesystem::remove(dir() / "u.prt");
    std::filesystem::remove(dir() / "u.not");
    const Run run = run_tool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The counts follow from the options: 0.5 * 300 = 150 explored and 0.4 * 300 = 120 ports.
    EXPECT_EQ(run.out, "Wrote u.sct, u.prt and u.not: 300 sectors, 150 explored, 120 ports.\n");
    const GeneratedUniverse u = generate(o);
    EXPECT_EQ(read_file(dir() / "u.sct"), u.sct);
    EXPECT_EQ(read_file(dir() / "u.prt"), u.prt);
    EXPECT_EQ(read_file(dir() / "u.not"), u.notes);
  }
  o = GeneratorOptions{};
  o.dense = true;
  EXPECT_EQ(run_tool("--dense d").status, 0);
  EXPECT_EQ(read_file(dir() / "d.sct"), generate(o).sct);
}

TEST_F(GenerateTest, ToolRejectsBadOptions) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  struct Case {
    const char* args;
    const char* message;
  };
  // Some values sit just past a limit: 18446744073709551616 is 2^64, one more than a 64-bit seed
  // can hold. "nan" needs its own refusal, because it compares false with both bounds and a test
  // for "too low or too high" would let it by.
  const Case cases[] = {
      {"", "missing OUTBASE"},
      {"--dense", "missing OUTBASE"},
      {"a b", "more than one OUTBASE"},
      {"--bogus u", "unknown option '--bogus'"},
      {"-x u", "unknown option '-x'"},
      {"--dense=1 u", "--dense takes no value"},
      {"u --seed", "--seed needs a value"},
      {"--seed -1 u", "--seed '-1'"},
      {"--seed 18446744073709551616 u", "--seed '18446744073709551616'"},
      {"--seed 12x u", "--seed '12x'"},
      {"--sectors 0 u", "1 to 30000"},
      {"--sectors 30001 u", "1 to 30000"},
      {"--sectors 2.5 u", "1 to 30000"},
      {"--explored 1.01 u", "--explored '1.01': must be a number from 0 to 1"},
      {"--explored -0.1 u", "--explored '-0.1'"},
      {"--warps 0.9 u", "--warps '0.9': must be a number from 1 to 6"},
      {"--warps 6.5 u", "from 1 to 6"},
      {"--oneway nan u", "--oneway 'nan'"},
      {"--ports= u", "--ports ''"},
      {"--ports 1e9 u", "--ports '1e9'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Run run = run_tool(c.args);
    // A usage error is status 2 with the usage line, as in every program of the suite.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The line break in front demands that the usage starts a line of its own after the message.
    EXPECT_NE(run.err.find("\nusage: warpnav-gen [options] OUTBASE\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Nothing but the captured output was written.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir())) {
    (void)entry;
    ++files;
  }
  // These are the captures of standard output and standard error. All cases share the directory,
  // so a universe written by any one of them would raise the count.
  EXPECT_EQ(files, 2u);
}

TEST_F(GenerateTest, ToolFailsWhenAFileCannotBeWritten) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  const Run missing_dir = run_tool("no/such/dir/u");
  // Status 1 is for a run that was asked for properly but failed; usage errors give 2.
  EXPECT_EQ(missing_dir.status, 1);
  EXPECT_EQ(missing_dir.err,
            "warpnav-gen: cannot create a temporary file for no/such/dir/u.sct: No such file or "
            "directory\n");
  // The second file's name is taken by a directory: nothing is written.
  std::filesystem::create_directory(dir() / "v.prt");
  // --force sets aside the refusal for names already taken, so what stops the run is that the name
  // is no regular file.
  const Run blocked = run_tool("--force v");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "warpnav-gen: v.prt is not a regular file; nothing written\n");
  // The warp file comes first in the order, yet it must not exist: trouble with a later name may
  // not leave part of a game behind.
  EXPECT_FALSE(std::filesystem::exists(dir() / "v.sct"));
}

// Fault: on a full disk the generator left a truncated file and said "cannot write FILE"
// without a reason. Each file is a temporary one renamed into place: the old file stays whole
// and no temporary is left. The disk is made full with a file size limit of 4 KiB.
TEST_F(GenerateTest, ToolOnAFullDiskSaysWhyAndLeavesTheOldFiles) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  {
    // The stream lives in its own block so that it is closed, and the text on disk, before the
    // tool runs.
    std::ofstream old(dir() / "w.sct", std::ios::binary);
    old << "the old warp file\n";
  }
  // The parentheses make a subshell, so the size limit applies to the tool and not to the shell
  // around it.
  const std::string command = "cd '" + dir().string() +
                              "' && (ulimit -f 4; '" WARPNAV_GEN_PATH "' --force w) >'" +
                              (dir() / "out.txt").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "killed by a signal";
  // Going past the limit raises SIGXFSZ, which ends a process by default. Status 1 and the message
  // below show that the tool outlived it and saw the write itself fail.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(read_file(dir() / "out.txt"), "warpnav-gen: cannot write w.sct: File too large\n");
  EXPECT_EQ(read_file(dir() / "w.sct"), "the old warp file\n");
  // The backup already exists when the write fails, and the original still stands beside it, so
  // both hold the old text.
  EXPECT_EQ(read_file(dir() / "w.sct~"), "the old warp file\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared with
  // the exact list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out.txt", "w.sct", "w.sct~"}));
}

// Fault: the help written to a full disk or a closed descriptor ended with status 0.
TEST_F(GenerateTest, ToolHelpThatCannotBeWrittenFails) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  // Two different failures: writes to /dev/full report a full disk, while ">&-" starts the tool
  // with its standard output closed.
  for (const char* to : {">/dev/full", ">&-"}) {
    SCOPED_TRACE(to);
    const std::string command = "'" WARPNAV_GEN_PATH "' --help " + std::string(to) + " 2>'" +
                                (dir() / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    // Only the beginning is compared, because the reason after the colon differs between the two
    // cases.
    EXPECT_EQ(read_file(dir() / "err").rfind("warpnav-gen: cannot write the help: ", 0), 0u)
        << read_file(dir() / "err");
  }
}

// Fault: "warpnav-gen --sectors 50 real" over a real game replaced its three files, its notes
// included, with no backup and no word. Any of the three files existing stops it; --force
// replaces them and keeps each old one as FILE~.
TEST_F(GenerateTest, ToolNeverReplacesAGameUnasked) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next run of the tool.
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir() / name, std::ios::binary) << text;
  };
  struct Case {
    std::vector<const char*> files;  // of the game "real" before the run
    std::string refusal;
  };
  const std::string tail = " exists: warpnav-gen makes new games; --force replaces them, keeping ";
  // The refusal names the first existing file in the order .sct, .prt, .not, and promises backups
  // for just the files that exist: with .prt and .not present it names real.prt and lists two.
  const Case cases[] = {
      {{"real.sct", "real.prt", "real.not"},
       "real.sct" + tail + "real.sct~, real.prt~ and real.not~\n"},
      {{"real.not"}, "real.not" + tail + "real.not~\n"},
      {{"real.prt", "real.not"}, "real.prt" + tail + "real.prt~ and real.not~\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // The forced run that ends each case leaves all three files and its backups, which must go
    // before the next case sets up its own.
    for (const char* ext : {".sct", ".prt", ".not", ".sct~", ".prt~", ".not~"})
      std::filesystem::remove(dir() / ("real" + std::string(ext)));
    // Each file's text contains its own name, so a backup made from the wrong file would be
    // noticed.
    for (const char* f : c.files) write(f, std::string("the player's ") + f + "\n");
    const Run refused = run_tool("--sectors 50 real");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "warpnav-gen: " + c.refusal);
    EXPECT_EQ(refused.out, "");
    for (const char* ext : {".sct", ".prt", ".not"}) {
      const std::string name = "real" + std::string(ext);
      // `name` is a std::string, so the search compares the characters of the list's entries and
      // not their addresses.
      const bool had = std::find(c.files.begin(), c.files.end(), name) != c.files.end();
      // Checked in both directions: a refused run may neither remove a file nor create one that
      // was not there.
      EXPECT_EQ(std::filesystem::exists(dir() / name), had) << name;
      if (had) {
        EXPECT_EQ(read_file(dir() / name), "the player's " + name + "\n");
      }
    }

    const Run forced = run_tool("--sectors 50 --force real");
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The comparison stops after the sector count, leaving the explored and port figures that
    // follow it open.
    EXPECT_EQ(forced.out.rfind("Wrote real.sct, real.prt and real.not: 50 sectors, ", 0), 0u)
        << forced.out;
    GeneratorOptions o;
    o.sectors = 50;
    EXPECT_EQ(read_file(dir() / "real.not"), generate(o).notes);
    for (const char* ext : {".sct", ".prt", ".not"}) {
      const std::string name = "real" + std::string(ext);
      const bool had = std::find(c.files.begin(), c.files.end(), name) != c.files.end();
      // A backup appears only where there was an old file; a name that was free gets none.
      EXPECT_EQ(std::filesystem::exists(dir() / (name + "~")), had) << name;
      if (had) {
        EXPECT_EQ(read_file(dir() / (name + "~")), "the player's " + name + "\n");
      }
    }
  }
}

TEST_F(GenerateTest, ToolHelpListsEveryOption) {
#ifndef WARPNAV_GEN_PATH
  GTEST_SKIP() << "WARPNAV_GEN_PATH is not defined";
#endif
  const Run run = run_tool("--help");
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--seed", "--sectors", "--explored", "--warps", "--dense", "--oneway",
                             "--ports", "--dos", "--force", "OUTBASE"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace warpnav
