// Command 6: the candidate rule, the reference sectors from the notes, the lines and their pages.
#include "navigation/home.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "navigation/random_universe.h"
#include "navigation/route.h"
#include "platform/console/console.h"
#include "test_util.h"
#include "universe/notes.h"
#include "universe/portclass.h"

namespace warpnav {

// Checks command 6 at three levels: the records from findhomes, the lines printed by findbase, and
// a run of the whole program on files. Several tests share the twelve-sector universe in kHomes,
// whose distances can be worked out by hand. run feeds the typed distance and key presses to a
// scripted console and calls findbase; the text is then read from the window or from the returned
// screen. expectedlines works out the same listing in a plainer way, and the random test holds
// findbase to it. Marks on sectors are state shared between searches, so several tests also check
// that none remain.
void PrintTo(const HomeSector& h, std::ostream* os) {
  *os << "{" << h.sector << " in " << h.incoming << " out " << h.warps << ": " << h.terra << " "
      << h.zero2 << " " << h.zero3 << " " << h.starport << " class " << h.portclass << "}";
}

namespace {

using test::makeports;
using test::makewarps;

// Candidates: 5 and 8 (one warp to Terra), 42 (likewise), 40 (three from Terra), 12 (four).
// Never candidates: 2 and 43 (one warp out), 6 (its warp to 9 leads into an unexplored sector),
// 1, 7, 11, 41 (more than one warp in).
const char* const kHomes =
    "1 2 5\n"
    "2 1\n"
    "5 1 6\n"
    "6 7 9\n"
    "7 8 11\n"
    "8 1 7\n"
    "11 12\n"
    "12 11 40\n"
    "40 41 43\n"
    "41 42\n"
    "42 1 41\n"
    "43 41\n";

// Unexplored slots give 0, so two tables can be compared position by position. The random test
// uses this to check that findbase leaves the same counts behind as the reference searches do.
std::vector<int> incomings(const SectorTable& t) {
  std::vector<int> v;
  for (const auto& slot : t) v.push_back(slot ? slot->incoming : 0);
  return v;
}

std::string output() {
  return test::windowtext();
}

// Types the distance and a return, then eight spaces for the pauses in the listing. The script has
// to be in place before findbase runs, since that reads its answers from the console. The returned
// backend holds one page for each pause, while lines written after the last pause are read through
// output.
HeadlessBackend& run(SectorTable& warps, const PortTree& ports, const NoteList& notes,
                     const std::string& mdist) {
  HeadlessBackend& screen = test::scripted(mdist + "\r" + std::string(8, ' '));
  findbase(warps, ports.root, notes);
  return screen;
}

// The limit is inclusive and applies to the distance to Terra: with 3, sector 40 stays (40, 41,
// 42, 1) and sector 12, one warp further off, drops out. Limits of 1, 0 and -7 give the same three
// lines, because a warp straight to Terra counts whatever the range.
TEST(HomeTest, ListsTheCandidatesThatReachTerra) {
  struct Case {
    const char* mdist;
    std::string lines;
  };
  const Case cases[] = {
      {"20",
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector    8 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector   12 (1\u00ab 2\u00bb), 4 to Terra.\n"
       "Sector   40 (1\u00ab 2\u00bb), 3 to Terra.\n"
       "Sector   42 (1\u00ab 2\u00bb), 1 to Terra.\n"},
      {"3",
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector    8 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector   40 (1\u00ab 2\u00bb), 3 to Terra.\n"
       "Sector   42 (1\u00ab 2\u00bb), 1 to Terra.\n"},
      {"1",
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector    8 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector   42 (1\u00ab 2\u00bb), 1 to Terra.\n"},
      {"0",
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector    8 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector   42 (1\u00ab 2\u00bb), 1 to Terra.\n"},
      {"-7",
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector    8 (1\u00ab 2\u00bb), 1 to Terra.\n"
       "Sector   42 (1\u00ab 2\u00bb), 1 to Terra.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mdist);
    // Built anew for each case, because the command may write marks into the table and these must
    // not reach the next case.
    SectorTable w = makewarps(kHomes);
    PortTree p;
    run(w, p, {}, c.mdist);
    EXPECT_EQ(output(), c.lines);
    // A mark left behind would close its sector to the next search, so every sector is checked and
    // not just the candidates.
    for (int s = 1; s <= 1000; ++s) ASSERT_EQ(avoided(w, s), 0) << s;
  }
}

// Sector 2 is the one sector that lists 1, and 1 has two warps out, so Terra meets the candidate
// rule itself. Its distance is 0, which passes a limit of 0. Sectors 2 and 3 fail with two warps
// in each.
TEST(HomeTest, TerraItselfCanBeACandidate) {
  SectorTable w = makewarps("1 2 3\n2 1 3\n3 2\n");
  PortTree p;
  run(w, p, {}, "0");
  EXPECT_EQ(output(), "Sector    1 (1\u00ab 2\u00bb), 0 to Terra.\n");
}

// Notes, first in list order: a "class 0" note for Terra (never a reference), two for 40 (one
// reference), one for 8 (the second reference), a "Starport" note for 12.
NoteList homenotes() {
  // The phrase may stand anywhere in a note: the one for 8 has a word before it and still counts.
  return {{1, "class 0 Terra\n"},
          {40, "class 0 port\n"},
          {40, "class 0 again\n"},
          {8, "a class 0 port\n"},
          {12, "Starport here\n"}};
}

// Distances follow warps in their direction and so differ each way: 12 reaches 40 in 1, while 40
// has to go round through 41, 42, 1, 5, 6, 7 and 11 to reach 12 in 8. A reference that is itself a
// candidate shows 0 on its own line. The port in 8 sells the first product and buys the other two,
// which prints as class 3.
TEST(HomeTest, DistancesToTheReferenceSectors) {
  SectorTable w = makewarps(kHomes);
  PortTree p = makeports("8 500 50% -100 50% -100 50%\n");
  run(w, p, homenotes(), "20");
  EXPECT_EQ(output(),
            "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 5 to 40, 3 to 8, 4 to Starport.\n"
            "Sector    8 (1\u00ab 2\u00bb), 1 to Terra, 4 to 40, 0 to 8, 3 to Starport, class 3.\n"
            "Sector   12 (1\u00ab 2\u00bb), 4 to Terra, 1 to 40, 8 to 8, 0 to Starport.\n"
            "Sector   40 (1\u00ab 2\u00bb), 3 to Terra, 0 to 40, 7 to 8, 8 to Starport.\n"
            "Sector   42 (1\u00ab 2\u00bb), 1 to Terra, 7 to 40, 5 to 8, 6 to Starport.\n");
  // A reference out of reach leaves its piece out; Terra out of reach leaves the line out.
  run(w, p, homenotes(), "4");
  // With limit 4, sector 5 loses its piece for 40 (5 warps) but keeps Starport at exactly 4, and
  // 42 loses all three pieces (7, 5 and 6). The table can be used again because the first run
  // leaves no marks.
  EXPECT_EQ(output(),
            "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 3 to 8, 4 to Starport.\n"
            "Sector    8 (1\u00ab 2\u00bb), 1 to Terra, 4 to 40, 0 to 8, 3 to Starport, class 3.\n"
            "Sector   12 (1\u00ab 2\u00bb), 4 to Terra, 1 to 40, 0 to Starport.\n"
            "Sector   40 (1\u00ab 2\u00bb), 3 to Terra, 0 to 40.\n"
            "Sector   42 (1\u00ab 2\u00bb), 1 to Terra.\n");
}

// Each record has its fields in the order PrintTo writes them, and the Homes begins with the two
// class 0 sectors and the Starport sector. N stands for a distance beyond the limit, as for 5 to
// 40, which takes 5 warps against a limit of 4. A last field of 0 means no port.
TEST(HomeTest, FindsTheCandidatesAsRecords) {
  constexpr int N = kNoRoute;
  SectorTable w = makewarps(kHomes);
  PortTree p = makeports("8 500 50% -100 50% -100 50%\n");
  // Both warps out of 40 lead to Terra through 41, so if this mark held, 12 and 40 would be
  // missing from the list.
  addavoid(w, 41);  // a mark left from before: the first candidate's searches clear it
  const Homes homes = findhomes(w, p.root, homenotes(), 4);
  const Homes expected{40,
                       8,
                       12,
                       {{5, 1, 2, 1, N, 3, 4, 0},
                        {8, 1, 2, 1, 4, 0, 3, 3},
                        {12, 1, 2, 4, 1, N, 0, 0},
                        {40, 1, 2, 3, 0, N, N, 0},
                        {42, 1, 2, 1, N, N, N, 0}}};
  EXPECT_EQ(homes, expected);
  for (int s = 1; s <= 1000; ++s) ASSERT_EQ(avoided(w, s), 0) << s;

  // Without notes there are no references and no distances to them.
  const Homes bare = findhomes(w, p.root, {}, 1);
  // A reference that no note names is 0, and its distance is then kNoRoute rather than 0, which
  // would read as being there already. Sector 8 keeps its class, since that comes from the port
  // tree and not from the notes.
  EXPECT_EQ(
      bare,
      (Homes{0,
             0,
             0,
             {{5, 1, 2, 1, N, N, N, 0}, {8, 1, 2, 1, N, N, N, 3}, {42, 1, 2, 1, N, N, N, 0}}}));
}

// Candidate 5 reaches each of the reference sectors on the map at a different distance: 8 at 3, 12
// at 4, 40 at 5 and 42 at 7. The number in its line therefore tells which note was picked.
TEST(HomeTest, ReferenceSectorsFromTheNotes) {
  struct Case {
    const char* what;
    NoteList notes;
    std::string line5;  // the line of candidate 5
  };
  // The Stargate case gives 7 and not 4 because the whole list is searched for that word before
  // Starport is tried. A note for sector 0 adds no piece, as 0 is also the answer for no note
  // found.
  const Case cases[] = {
      {"no notes", {}, "Sector    5 (1\u00ab 2\u00bb), 1 to Terra."},
      {"Terra's class 0 note only",
       {{1, "class 0\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra."},
      {"two class 0 notes of one sector",
       {{40, "class 0\n"}, {40, "class 0 too\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 5 to 40."},
      {"two class 0 sectors, in list order",
       {{8, "class 0\n"}, {40, "class 0\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 3 to 8, 5 to 40."},
      {"a Stargate note wins over an earlier Starport note",
       {{12, "Starport\n"}, {42, "Stargate\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 7 to Starport."},
      {"a Starport note when no Stargate note",
       {{12, "the Starport\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 4 to Starport."},
      {"a Starport note for a sector no list names",
       {{500, "Starport\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra."},
      {"a class 0 note without a sector number",
       {{0, "class 0\n"}},
       "Sector    5 (1\u00ab 2\u00bb), 1 to Terra."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SectorTable w = makewarps(kHomes);
    PortTree p;
    run(w, p, c.notes, "20");
    // Sector 5 is the lowest candidate, so its line comes first, on row 12.
    EXPECT_EQ(test::row(12), c.line5);
  }
}

// Each of 2..15 lists Terra and a partner 100 + k that lists it back: 28 candidates, so the pause
// follows the 13th and the 26th line.
TEST(HomeTest, PausesAfterThirteenLines) {
  // Sector 200 gives Terra a warp to list without adding a candidate, as it has one warp out.
  // Terra is ruled out by its many warps in.
  std::string text = "1 200\n200 1\n";
  for (int k = 2; k <= 15; ++k) {
    text += std::to_string(k) + " 1 " + std::to_string(100 + k) + "\n";
    text += std::to_string(100 + k) + " 1 " + std::to_string(k) + "\n";
  }
  SectorTable w = makewarps(text);
  PortTree p;
  HeadlessBackend& screen = run(w, p, {}, "5");
  ASSERT_EQ(screen.pages.size(), 2u);
  // Thirteen lines fill rows 12 to 24, and row 25 is blank at the pause. The second page has 15
  // and then 102 to 113, because the listing goes by sector number.
  EXPECT_EQ(test::pagerows(screen.pages[0], 12, 12), "Sector    2 (1\u00ab 2\u00bb), 1 to Terra.");
  EXPECT_EQ(test::pagerows(screen.pages[0], 24, 24), "Sector   14 (1\u00ab 2\u00bb), 1 to Terra.");
  EXPECT_EQ(test::pagerows(screen.pages[0], 25, 25), "");
  EXPECT_EQ(test::pagerows(screen.pages[1], 12, 12), "Sector   15 (1\u00ab 2\u00bb), 1 to Terra.");
  EXPECT_EQ(test::pagerows(screen.pages[1], 24, 24), "Sector  113 (1\u00ab 2\u00bb), 1 to Terra.");
  EXPECT_EQ(test::pagerows(screen.pages[1], 25, 25), "");
  // Two pages of 13 take 26 of the 28 lines, which leaves these two in the window.
  EXPECT_EQ(output(),
            "Sector  114 (1\u00ab 2\u00bb), 1 to Terra.\n"
            "Sector  115 (1\u00ab 2\u00bb), 1 to Terra.\n");
}

// The command as first written: every search from the candidate, marks cleared as it goes.
std::vector<std::string> expectedlines(SectorTable& w, const PortTree& p, const NoteList& notes,
                                       int mdist) {
  // Sector 1 is excluded so that Terra's own note cannot be picked. The second lookup also
  // excludes the first answer, so two notes for one sector give one reference. If the first lookup
  // gives 0, the second is the same call and gives 0 as well.
  const int zero2 = xrefnote(notes, "class 0", 1, 0);
  const int zero3 = xrefnote(notes, "class 0", 1, zero2);
  int starp = xrefnote(notes, "Stargate", 0, 0);
  if (!starp) starp = xrefnote(notes, "Starport", 0, 0);
  std::vector<std::string> lines;
  for (int s = 1; s <= sectorcount(w); ++s) {
    const _warp* c = getsector(w, s);
    // A sector with no warps at all gets past this line, but unless it is Terra itself no route
    // leads from it, and it drops out at the test of z1.
    if (!c || c->incoming != 1 || countwarps(*c) == 1) continue;
    bool explored = true;
    for (int i = 0; i < countwarps(*c); ++i) explored = explored && getsector(w, c->warp[i]);
    if (!explored) continue;
    // The first reset comes after both the Terra and the first class 0 search, so marks present on
    // entry bear on those two searches of the first candidate. The resets also run before z1 is
    // tested, so they happen even for a candidate that is then left out. Moving one could change
    // the lines that findbase is held to.
    _warplist route;
    int z2 = 0, z3 = 0, sp = 0;
    const int z1 = findroute(w, route, c, 1, mdist);
    if (zero2) z2 = findroute(w, route, c, zero2, mdist);
    resetavoid(w);
    if (zero3) z3 = findroute(w, route, c, zero3, mdist);
    resetavoid(w);
    if (starp) sp = findroute(w, route, c, starp, mdist);
    resetavoid(w);
    if (z1 == kNoRoute) continue;
    char buf[200];
    std::snprintf(buf, sizeof buf, "Sector %4d (%d\u00ab %d\u00bb), %d to Terra", s, c->incoming,
                  countwarps(*c), z1);
    std::string line = buf;
    // The sector number is tested as well as the distance, because a search that was skipped
    // leaves its distance at 0, which would otherwise print as a real one.
    if (zero2 && z2 != kNoRoute) line += ", " + std::to_string(z2) + " to " + std::to_string(zero2);
    if (zero3 && z3 != kNoRoute) line += ", " + std::to_string(z3) + " to " + std::to_string(zero3);
    if (starp && sp != kNoRoute) line += ", " + std::to_string(sp) + " to Starport";
    if (const _port* port = getport(p.root, s))
      line += ", class " + std::to_string(portclass(*port));
    lines.push_back(line + ".");
  }
  // The result is never empty. The plural follows the limit, so 1 ends in "warp." while 0 and 2
  // end in "warps."
  if (lines.empty())
    lines.push_back("No home sectors within " + std::to_string(mdist) +
                    (mdist == 1 ? " warp." : " warps."));
  return lines;
}

// Random universes and notes, marks left on entry now and then: every line is what the searches
// of the command as first written give.
TEST(HomeTest, LinesAreWhatTheSearchesGive) {
  const test::UniverseShape shape{"home", 100, 400, 0.85, 1, 4, 0.5};
  const int ranges[] = {0, 1, 2, 4, 8, 25, 30000};
  // The seed is fixed, so the universe number in a failure message points to the same universe on
  // the next run.
  std::mt19937 rng(13);
  size_t listed = 0;
  for (int u = 0; u < 40; ++u) {
    SectorTable w = test::randomuniverse(shape, rng);
    const int n = sectorcount(w);
    std::string ports;
    for (int s = 1; s <= n; ++s)
      if (test::pick(rng, 0, 2) == 0) ports += std::to_string(s) + " -100 50% 200 50% 300 50%\n";
    PortTree p = makeports(ports, n);
    NoteList notes;
    const char* const words[] = {"class 0 seen", "Stargate", "a Starport", "nothing", "class 0"};
    // Sectors are drawn from 0 to n + 5, so a note may have no sector or name one outside the
    // universe. The braces are evaluated left to right, which keeps the two draws in a fixed
    // order.
    for (int k = test::pick(rng, 0, 6); k > 0; --k)
      notes.push_back(
          {static_cast<int16_t>(test::pick(rng, 0, n + 5)), words[test::pick(rng, 0, 4)]});
    if (u % 2) test::randommarks(w, 20, rng);
    const int mdist = ranges[test::pick(rng, 0, 6)];
    // Copied after the marks are set, so that both sides start from the same ones. The expected
    // lines are worked out on the copy, which leaves w untouched for findbase.
    SectorTable reference = w;
    const std::vector<std::string> want = expectedlines(reference, p, notes, mdist);
    HeadlessBackend& screen = test::scripted(std::to_string(mdist) + "\r" + std::string(100, ' '));
    findbase(w, p.root, notes);
    std::vector<std::string> got;
    // Page rows are taken blank or not, since a page that paused has to be full and a gap among
    // its 13 rows should show as a difference. The last window may be partly filled, so its blank
    // rows are skipped.
    for (const auto& page : screen.pages)
      for (int y = 12; y <= 24; ++y) got.push_back(test::pagerows(page, y, y));
    for (int y = 12; y <= 25; ++y)
      if (!test::row(y).empty()) got.push_back(test::row(y));
    ASSERT_EQ(got, want) << "universe " << u << ", max distance " << mdist;
    ASSERT_EQ(incomings(w), incomings(reference));
    listed += want.size();
  }
  // Each universe adds at least one line, and at most 40 of all the lines can be the one for an
  // empty result. Passing therefore means that at least 161 candidate lines were compared.
  EXPECT_GT(listed, 200u);
}

TEST(HomeTest, CommandSixEndToEnd) {
  test::TempDir dir;
  std::vector<std::string> lines;
  for (std::string l : {"1 2 5", "2 1", "5 1 6", "6 7 9", "7 8 11", "8 1 7", "11 12", "12 11 40",
                        "40 41 43", "41 42", "42 1 41", "43 41"})
    lines.push_back(l);
  dir.write("kesrun.sct", test::warpfile(lines));
  dir.write("kesrun.prt", test::portfile({"8 500 50% -100 50% -100 50%"}));
  // The last note in the file, for 40, comes out as the first class 0 sector in the listing, so
  // the loaded list has later notes before earlier ones.
  dir.write("kesrun.not", "12 Starport here\n8 a class 0 port\n40 class 0 port\n");
  // The keys are a space for the opening pause, command 6, the distance 20, a space for the pause
  // after the listing, and 0 to leave. The two spaces account for the two pages.
  const test::RunResult r = test::runwarpnav(dir.path, {}, " 6\n20\n 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  // Row 17 is read too, to show that the list ends after five lines. It is blank and accounts for
  // the newline at the end of the expected text.
  EXPECT_EQ(test::pagerows(pages[1], 12, 17),
            "Sector    5 (1\u00ab 2\u00bb), 1 to Terra, 5 to 40, 3 to 8, 4 to Starport.\n"
            "Sector    8 (1\u00ab 2\u00bb), 1 to Terra, 4 to 40, 0 to 8, 3 to Starport, class 3.\n"
            "Sector   12 (1\u00ab 2\u00bb), 4 to Terra, 1 to 40, 8 to 8, 0 to Starport.\n"
            "Sector   40 (1\u00ab 2\u00bb), 3 to Terra, 0 to 40, 7 to 8, 8 to Starport.\n"
            "Sector   42 (1\u00ab 2\u00bb), 1 to Terra, 7 to 40, 5 to 8, 6 to Starport.\n");
}

}  // namespace
}  // namespace warpnav
