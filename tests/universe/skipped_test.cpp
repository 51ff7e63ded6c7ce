// The readers' account of the lines they skip or read only in part: which lines, their numbers,
// what was made of them, and that asking for it changes nothing that is read.
#include "universe/skipped.h"

#include <gtest/gtest.h>

#include <random>

#include "generate.h"
#include "test_util.h"
#include "universe/notes.h"
#include "universe/portfile.h"
#include "universe/warpfile.h"
#include "writer.h"

namespace warpnav {
namespace {

struct SkipCase {
  const char* line;     // the line of sector 5 (of 6)
  const char* reading;  // what the reader made of it; "" for a line read as it stands
};

const SkipCase kWarpCases[] = {
    {"5 1 2", ""},
    {"5 0", ""},
    {"   5    1    2", ""},  // the importer's columns
    {"5 1 2   ", ""},
    {"0005 1 2", ""},
    {"5 01 2", "sector 5: unexplored"},  // a warp list that starts with 0 is none
    {"5 0 3", "sector 5: unexplored"},
    {"5 x", "sector 5: unexplored"},
    {"5 3y 4", "sector 5: warps 3 4"},
    {"5 1 2 3 4 6 1 2 3", "sector 5: warps 1 2 3 4 6 1 2"},
    {"5 1 0", "sector 5: warps 1"},
    {"5 1,2", "sector 5: warps 1"},
};

const SkipCase kPortCases[] = {
    {"5 0", ""},
    {"5 -61 5% -442 32% 1228 64%", ""},
    {"5 1 100% 2 0% 3 1%", ""},
    {"5 3 5% 4 6", "sector 5: no port"},
    {"5 0 5% 4 6% 7 8%", "sector 5: no port"},
    {"5 12 5% 4 6% 7 8% 9 9%", "sector 5: port 12 5% 4 6% 7 8%"},
    {"5   -  61  5%   442  32%  -1228  64%", "sector 5: port 61 5% 442 32% 1228 64%"},
    {"9 1 1% 2 2% 3 3%", "sector 5: port 1 1% 2 2% 3 3%"},  // the line's number is not read
    {"5 99999 5% 1 1% 1 1%", "sector 5: port 32767 5% 1 1% 1 1%"},
    {"x5 1 1% 2 2% 3 3%", "sector 5: port 1 1% 2 2% 3 3%"},
    {"abc", "sector 5: no port"},
};

std::vector<SkippedLine> warpskips(const std::string& text, int sectors) {
  std::vector<SkippedLine> skipped;
  SectorTable t;
  EXPECT_TRUE(parsewarps(text, t, sectors, "g.sct", &skipped).ok());
  return skipped;
}

std::vector<SkippedLine> portskips(const std::string& text, int sectors) {
  std::vector<SkippedLine> skipped;
  PortTree p;
  EXPECT_TRUE(parseports(text, p, sectors, &skipped, "g.prt").ok());
  return skipped;
}

class WarpSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(WarpSkipTest, ReadingOfSectorFive) {
  const auto skipped =
      warpskips("1 0\n2 0\n3 0\n4 0\n" + std::string(GetParam().line) + "\n6 0\n", 6);
  if (!*GetParam().reading) {
    EXPECT_TRUE(skipped.empty()) << skipped.front().reading;
    return;
  }
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].file, "g.sct");
  EXPECT_EQ(skipped[0].line, 5);
  EXPECT_EQ(skipped[0].text, GetParam().line);
  EXPECT_EQ(skipped[0].reading, GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Lines, WarpSkipTest, ::testing::ValuesIn(kWarpCases));

class PortSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(PortSkipTest, ReadingOfSectorFive) {
  const auto skipped =
      portskips("1 0\n2 0\n3 0\n4 0\n" + std::string(GetParam().line) + "\n6 0\n", 6);
  if (!*GetParam().reading) {
    EXPECT_TRUE(skipped.empty()) << skipped.front().reading;
    return;
  }
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].line, 5);
  EXPECT_EQ(skipped[0].text, GetParam().line);
  EXPECT_EQ(skipped[0].reading, GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Lines, PortSkipTest, ::testing::ValuesIn(kPortCases));

TEST(SkippedTest, ShortAndLongLinesKeepTheFileLineNumbers) {
  // Blank lines are skipped quietly; "7" is too short to be read; the 80-character line of
  // sector 3 ends in a piece of its own, too short to be read: its last warp is lost.
  const std::string longline = "3 1" + std::string(76, ' ') + "4";
  const auto skipped = warpskips("1 2\n\n7\r\n2 1\n" + longline + "\n4 0\n5 0\n", 5);
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped[0].line, 3);
  EXPECT_EQ(skipped[0].text, "7");
  EXPECT_EQ(skipped[0].reading, "skipped: shorter than 3 characters");
  EXPECT_EQ(skipped[1].line, 5);
  EXPECT_EQ(skipped[1].reading, "the end of a longer line, skipped");
  EXPECT_EQ(skipped[1].text, "4");
}

TEST(SkippedTest, TextIsPrintableAsciiOfAtMostEightyCharacters) {
  std::vector<SkippedLine> out;
  LineTally tally(&out, "f");
  const std::string piece = "5 \x01\xAF" + std::string(100, 'x') + "\r\n";
  tally.take(piece);
  tally.skip(piece, "r");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "5 ??" + std::string(76, 'x'));
}

TEST(SkippedTest, NotesThatNameNoSectorOrOneBeyond) {
  std::vector<SkippedLine> skipped;
  const std::string longnote = "3 " + std::string(90, 'x');
  parsenotes("1 fine\n0 zero\n no number\n\n12 far\n" + longnote + "\n10 last\n", &skipped, "g.not",
             10);
  ASSERT_EQ(skipped.size(), 4u);
  EXPECT_EQ(skipped[0].line, 2);
  EXPECT_EQ(skipped[0].reading, "a note of no sector");
  EXPECT_EQ(skipped[1].line, 3);
  EXPECT_EQ(skipped[1].text, " no number");
  EXPECT_EQ(skipped[2].line, 5);
  EXPECT_EQ(skipped[2].reading, "a note of sector 12, beyond the universe");
  EXPECT_EQ(skipped[3].line, 6);
  EXPECT_EQ(skipped[3].reading, "the rest of a longer line, a note of no sector");
}

TEST(SkippedTest, ImportedAndGeneratedFilesHaveNone) {
  // The importer's padded columns, and the generator's files with DOS line ends.
  std::string warps, ports;
  for (int s = 1; s <= 30; ++s) {
    WarpList w;
    if (s % 3) w.warp[w.count++] = static_cast<int16_t>(s % 30 + 1);
    warps += warpline(s, w);
    PortSlot p;
    p.has = s % 2;
    p.figures.quantity = {static_cast<int16_t>(-s * 10), 0, static_cast<int16_t>(s)};
    p.figures.percent = {5, 100, 0};
    ports += portline(s, p);
  }
  EXPECT_TRUE(warpskips(warps, 30).empty());
  EXPECT_TRUE(portskips(ports, 30).empty());
  GeneratorOptions options;
  options.dos = true;
  const GeneratedUniverse g = generate(options);
  EXPECT_TRUE(warpskips(g.sct, 1000).empty());
  EXPECT_TRUE(portskips(g.prt, 1000).empty());
  std::vector<SkippedLine> notes;
  parsenotes(g.notes, &notes, "g.not", 1000);
  EXPECT_TRUE(notes.empty());
}

TEST(SkippedTest, AskingForThemReadsTheSameUniverse) {
  // A file full of odd lines and the example: the tables are the same with and without the list.
  const std::string sct =
      "1 2 3\n2 1 1\n3 1 3 3\n4 0 7\n5 x\n\n7\n6 7y 8\n7 1 2 3 4 5 6 8 9\n8 0\n";
  const std::string prt =
      "1 0\n2 -61 5% -442 32% 1228 64%\n3 12 5% 4 6\n4   -  61  5%   4 3% 1 1%\n";
  std::string examplesct, exampleprt;
  ASSERT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun.sct", examplesct));
  ASSERT_TRUE(readfile(std::string(WARPNAV_SOURCE_DIR) + "/examples/kesrun.prt", exampleprt));
  for (const auto& [warps, ports, sectors] :
       {std::tuple{sct, prt, 8}, std::tuple{examplesct, exampleprt, 1000}}) {
    std::vector<SkippedLine> skipped;
    SectorTable plain, told;
    ASSERT_TRUE(parsewarps(warps, plain, sectors, "s").ok());
    ASSERT_TRUE(parsewarps(warps, told, sectors, "s", &skipped).ok());
    ASSERT_EQ(plain.size(), told.size());
    for (size_t k = 0; k < plain.size(); ++k) {
      ASSERT_EQ(plain[k].has_value(), told[k].has_value()) << k;
      if (plain[k]) {
        EXPECT_EQ(plain[k]->warp, told[k]->warp) << k;
      }
    }
    PortTree p1, p2;
    ASSERT_TRUE(parseports(ports, p1, sectors).ok());
    ASSERT_TRUE(parseports(ports, p2, sectors, &skipped, "p").ok());
    ASSERT_EQ(p1.records.size(), p2.records.size());
    for (size_t k = 0; k < p1.records.size(); ++k) {
      EXPECT_EQ(p1.records[k].sector, p2.records[k].sector);
      EXPECT_EQ(p1.records[k].fuelore, p2.records[k].fuelore);
      EXPECT_EQ(p1.records[k].orgperc, p2.records[k].orgperc);
      EXPECT_EQ(p1.records[k].equipment, p2.records[k].equipment);
    }
  }
}

}  // namespace
}  // namespace warpnav

namespace warpnav {
namespace {

// A random line of numbers, blanks, signs, percent signs and junk, shaped like the files' lines
// often enough that most of them read.
std::string randomline(std::mt19937& rng, bool port) {
  static const char* pieces[] = {"0", "00", "05", "7", "12", "300", "99999", "-", "%", " ", "  ",
                                 "\t", "x", ",", "1%", "50%", "-3", "0%"};
  std::uniform_int_distribution<int> pick(0, std::size(pieces) - 1), coin(0, 9);
  std::string s = coin(rng) ? "5" : (coin(rng) < 5 ? "05" : " 5");
  const int words = 1 + static_cast<int>(rng() % (port ? 7 : 9));
  for (int k = 0; k < words; ++k) {
    if (coin(rng) < 8) {
      // A well-formed word: a warp, or a quantity and percentage.
      s += coin(rng) < 8 ? " " : "   ";
      if (port) {
        s += coin(rng) < 5 ? "-" : "";
        s += std::to_string(rng() % 2000) + " " + std::to_string(rng() % 101) + "%";
      } else {
        s += std::to_string(1 + rng() % 6);
      }
    } else {
      s += pieces[pick(rng)];
    }
  }
  if (coin(rng) == 0) s += " ";
  return s;
}

TEST(SkippedTest, QuickReadingAgreesWithTheWordByWordOne) {
  // Every line the readers pass as read without comparing its words is one that the word by word
  // comparison passes too, and the other way round.
  std::mt19937 rng(18);
  int flagged = 0, clean = 0;
  for (int round = 0; round < 20000; ++round) {
    const bool port = round % 2;
    const std::string line = randomline(rng, port);
    SCOPED_TRACE(line);
    const std::string text = "1 0\n2 0\n3 0\n4 0\n" + line + "\n6 0\n";
    std::vector<SkippedLine> skipped;
    std::vector<LineWord> words = {{5}};
    if (port) {
      PortTree p;
      ASSERT_TRUE(parseports(text, p, 6, &skipped, "p").ok());
      if (p.records.empty()) {
        words.push_back({0});
      } else {
        const _port& r = p.records.front();
        for (auto [q, c] : {std::pair{r.fuelore, r.fuelperc}, {r.organics, r.orgperc},
                            {r.equipment, r.equiperc}})
          words.insert(words.end(), {{q, false}, {c, true}});
      }
    } else {
      SectorTable t;
      if (!parsewarps(text, t, 6, "w", &skipped).ok()) continue;  // a warp beyond sector 6
      const _warp* w = getsector(t, 5);
      if (!w) words.push_back({0});
      for (int i = 0; w && i < countwarps(*w); ++i) words.push_back({w->warp[i]});
    }
    const bool expected = !sameline(line, words.data(), words.size());
    EXPECT_EQ(!skipped.empty(), expected);
    (expected ? flagged : clean)++;
  }
  // Both outcomes are common in the sample.
  EXPECT_GT(flagged, 2000);
  EXPECT_GT(clean, 2000);
}

}  // namespace
}  // namespace warpnav
