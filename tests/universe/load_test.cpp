// Loading a game: the file names found for it (DOS upper-case forms) and the --sectors hint.
#include "universe/load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_util.h"

namespace warpnav {
namespace {

TEST(LoadTest, FileNamesFoundInUpperCase) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // what exists in the directory
    std::string game;                // as typed
    std::string ports, warps, notes;
  };
  const Case cases[] = {
      {"as typed",
       {"game.prt", "game.sct", "game.not"},
       "game",
       "game.prt",
       "game.sct",
       "game.not"},
      {"upper-case extensions",
       {"game.PRT", "game.SCT", "game.NOT"},
       "game",
       "game.PRT",
       "game.SCT",
       "game.NOT"},
      {"upper-case names",
       {"GAME.PRT", "GAME.SCT", "GAME.NOT"},
       "game",
       "GAME.PRT",
       "GAME.SCT",
       "GAME.NOT"},
      // Each file is looked for on its own; the name as typed wins over every other form.
      {"mixed",
       {"game.prt", "game.PRT", "GAME.SCT", "game.SCT"},
       "game",
       "game.prt",
       "game.SCT",
       "game.not"},
      {"upper case typed", {"GAME.PRT", "GAME.SCT"}, "GAME", "GAME.PRT", "GAME.SCT", "GAME.not"},
      // Upper case is only looked for, never made lower.
      {"lower case not looked for", {"game.prt"}, "GAME", "GAME.prt", "GAME.sct", "GAME.not"},
      {"nothing there", {}, "game", "game.prt", "game.sct", "game.not"},
      // The directory part stays as typed; only the base name is upper-cased.
      {"directory kept",
       {"sub/KES2.PRT", "sub/KES2.SCT"},
       "sub/kes2",
       "sub/KES2.PRT",
       "sub/KES2.SCT",
       "sub/kes2.not"},
      {"directory not upper-cased",
       {"SUB/KES2.PRT"},
       "sub/kes2",
       "sub/kes2.prt",
       "sub/kes2.sct",
       "sub/kes2.not"},
      // Something that exists as typed is kept, even when it is no readable file.
      {"a directory as typed",
       {"game.prt/", "GAME.PRT"},
       "game",
       "game.prt",
       "game.sct",
       "game.not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    ::mkdir(dir.file("SUB").c_str(), 0755);
    for (const auto& f : c.files) {
      if (f.ends_with('/'))
        ::mkdir(dir.file(f).c_str(), 0755);
      else
        dir.write(f, "x\n");
    }
    GameFiles files = gamefiles(dir.file(c.game));
    EXPECT_EQ(files.name, dir.file(c.game));
    EXPECT_EQ(files.ports, dir.file(c.ports));
    EXPECT_EQ(files.warps, dir.file(c.warps));
    EXPECT_EQ(files.notes, dir.file(c.notes));
    // The print file keeps the name and directory as typed.
    EXPECT_EQ(files.print, dir.file(c.game) + ".prn");
  }
}

TEST(LoadTest, GameBaseName) {
  EXPECT_EQ(gamebasename("kesrun"), "kesrun");
  EXPECT_EQ(gamebasename("examples/kesrun"), "kesrun");
  EXPECT_EQ(gamebasename("/a/b/my game"), "my game");
  EXPECT_EQ(gamebasename("dir/"), "");
}

// A file name given for the game name (tab completion) once made kesrun.sct.sct.
TEST(LoadTest, AFileNameForTheGameNameMeansItsGame) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string typed, game;
  };
  const Case cases[] = {
      {"the warp file", {"kesrun.sct", "kesrun.prt"}, "kesrun.sct", "kesrun"},
      {"the port file", {"kesrun.sct", "kesrun.prt"}, "kesrun.prt", "kesrun"},
      {"the note file", {"kesrun.not"}, "kesrun.not", "kesrun"},
      {"in upper case", {"KESRUN.SCT"}, "KESRUN.SCT", "KESRUN"},
      {"in a directory", {"sub/kes2.sct"}, "sub/kes2.sct", "sub/kes2"},
      {"the plain name", {"kesrun.sct"}, "kesrun", "kesrun"},
      {"a game named so", {"kesrun.sct", "kesrun.sct.sct"}, "kesrun.sct", "kesrun.sct"},
      {"its upper-case warp file", {"kesrun.sct", "kesrun.sct.SCT"}, "kesrun.sct", "kesrun.sct"},
      {"no such file", {}, "kesrun.sct", "kesrun.sct"},
      {"other extension", {"kesrun.txt"}, "kesrun.txt", "kesrun.txt"},
      {"only the extension", {".sct"}, ".sct", ".sct"},
      {"only the extension in a directory", {"sub/.sct"}, "sub/.sct", "sub/.sct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    for (const auto& f : c.files) dir.write(f, "x\n");
    EXPECT_EQ(gamename(dir.file(c.typed)), dir.file(c.game));
    EXPECT_EQ(choosegame(dir.file(c.typed), 7).files.name, dir.file(c.game));
  }
}

TEST(LoadTest, TheSizeComesFromTheOptionElseTheWarpFile) {
  // Fault: text after the last sector's line (a comment, a line another tool appended) counted
  // as sectors, and a small game's file needed --sectors. The size is the number of counted lines
  // that hold sectors 1, 2, ... in order; what follows is not read.
  struct Case {
    const char* name;
    std::string warps;  // empty: no warp file
    int sectors;        // as --sectors gives it; 0: not given
    int size;
  };
  const std::string w1000 = test::warpfile({}, 1000), w20000 = test::warpfile({}, 20000);
  const Case cases[] = {
      {"20000 lines", w20000, 0, 20000},
      {"30000 lines", test::warpfile({}, 30000), 0, 30000},
      {"30001 lines: more than any universe", test::warpfile({}, 30001), 0, 1000},
      {"1001 lines", test::warpfile({}, 1001), 0, 1001},
      {"1000 lines", w1000, 0, 1000},
      {"1000 lines and a comment", w1000 + "# kept by hand\n", 0, 1000},
      {"1000 lines, blank lines and a word", w1000 + "\n\n \nthe end\n", 0, 1000},
      {"20000 lines and a line another tool appended", w20000 + "1 2 3\n", 0, 20000},
      {"a line that holds the next number but out of place", w1000 + "x 1001 2\n", 0, 1001},
      {"short lines skipped as the reader skips them", "1 0\n\n2\n2 0\na\n3 0\n", 0, 3},
      {"400 lines", test::warpfile({}, 400), 0, 400},
      {"one line", "1 0\n", 0, 1},
      {"first line out of place", "2 0\n", 0, 1000},
      {"empty", "\n", 0, 1000},
      {"no warp file", "", 0, 1000},
      {"--sectors decides", w20000, 5, 5},
      {"--sectors decides over a short file", test::warpfile({}, 400), 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.warps.empty()) dir.write("g.sct", c.warps);
    const GameChoice g = choosegame(dir.file("g"), c.sectors);
    EXPECT_EQ(g.sectors, c.size);
    const bool noted = c.sectors == 0 && c.size != 1000;
    EXPECT_EQ(g.sizenote, !noted ? ""
                          : c.size == 1
                              ? "1 sector, from the warp file's length"
                              : std::to_string(c.size) + " sectors, from the warp file's length");
    // The size the file gives reads it.
    if (noted) {
      Universe u;
      dir.write("g.prt", "1 0\n");
      EXPECT_TRUE(loaduniverse(g.files, u, g.sectors).ok());
    }
  }
}

// What a load gave, in comparable form: the warp records with their incoming counts, the ports
// in tree order, the notes in list order.
struct Loaded {
  LoadResult result;
  std::vector<std::vector<int>> warps, ports;
  std::vector<std::pair<int, std::string>> notes;
  std::vector<std::string> skipped;
};

Loaded loaded(const LoadResult& r, const Universe& u, const std::vector<SkippedLine>& skipped) {
  Loaded out{r, {}, {}, {}, {}};
  for (const auto& slot : u.warps) {
    std::vector<int> row{slot.has_value()};
    if (slot) {
      row.push_back(slot->sector);
      row.insert(row.end(), slot->warp.begin(), slot->warp.end());
      row.push_back(slot->incoming);
    }
    out.warps.push_back(row);
  }
  portsinorder(u.ports.root, [&](const _port* p) {
    out.ports.push_back(
        {p->sector, p->fuelore, p->fuelperc, p->organics, p->orgperc, p->equipment, p->equiperc});
  });
  for (const _note n : u.notes) out.notes.emplace_back(n.sector, std::string(n.text));
  for (const SkippedLine& l : skipped)
    out.skipped.push_back(l.file + ":" + std::to_string(l.line) + ":" + l.text + ":" + l.reading);
  return out;
}

// Start-up without --sectors sizes the universe from the load's own read of the warp file and
// takes the stamps as the readers open the files: against the size chosen first (choosegame),
// then the load at that size and the stamps looked at before it, the same result, universe,
// size, size line and stamps, for files of every kind (and with the skipped lines asked for).
TEST(LoadTest, TheSizeFromTheLoadsOwnReadIsTheSizeChosenFirst) {
  const std::string w1000 = test::warpfile({"1 2 3", "2 1", "3 1 2"}, 1000);
  struct Case {
    const char* name;
    const char* sct;  // a file name to make a directory of it, else the warp file's text
    std::string warps, ports, notes;
  };
  const std::string ports = test::portfile({"2 100 50% -200 10% 300 20%"}, 400);
  const Case cases[] = {
      {"1000 lines", nullptr, w1000, test::portfile({"1 1 1% 1 1% 1 1%"}), "1 home\n2 x\n"},
      {"400 lines", nullptr, test::warpfile({"1 2", "2 1 400"}, 400), ports, "400 end\n"},
      {"20000 lines and a comment", nullptr, test::warpfile({"20000 1"}, 20000) + "# mine\n", ports,
       ""},
      {"30001 lines: the default size", nullptr, test::warpfile({"1 2"}, 30001), ports, ""},
      {"one line", nullptr, "1 0\n", "1 0\n", "1 only\n2 beyond\n"},
      {"DOS text up to a Ctrl-Z", nullptr,
       "1 2\r\n\r\n2 1 3\r\n3 2\r\n\x1a"
       "4 0\n",
       ports, ""},
      {"a warp beyond the last sector's line", nullptr, "1 2\n2 3\n", ports, ""},
      {"a warp beyond and a longer file", nullptr, test::warpfile({"1 2200"}, 2000) + "x\n", ports,
       ""},
      {"first line out of place", nullptr, "2 0\n1 0\n", ports, ""},
      {"an empty warp file", nullptr, "", ports, ""},
      {"no warp file", nullptr, "-", ports, ""},
      {"no port file", nullptr, w1000, "-", ""},
      {"no note file", nullptr, w1000, ports, "-"},
      {"the warp file a directory", "g.sct", "", ports, ""},
      {"the note file a directory", "g.not", w1000, ports, ""},
      {"a line longer than a piece", nullptr, "1 2" + std::string(90, ' ') + "3\n2 1\n3 1\n", ports,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool withskipped : {false, true}) {
      SCOPED_TRACE(withskipped ? "skipped lines asked for" : "no skipped lines");
      test::TempDir dir;
      const std::pair<const char*, const std::string*> texts[] = {
          {"g.sct", &c.warps}, {"g.prt", &c.ports}, {"g.not", &c.notes}};
      for (const auto& [name, text] : texts) {
        if (c.sct && std::string(c.sct) == name)
          ASSERT_EQ(::mkdir(dir.file(name).c_str(), 0755), 0);
        else if (*text != "-")
          dir.write(name, *text);
      }
      std::vector<SkippedLine> skippedfirst, skippedonce;
      auto* first = withskipped ? &skippedfirst : nullptr;
      auto* once = withskipped ? &skippedonce : nullptr;

      const GameChoice chosen = choosegame(dir.file("g"), 0);
      const FilesStamp stampsbefore = stampfiles(chosen.files);
      Universe a;
      const LoadResult ra = loaduniverse(chosen.files, a, chosen.sectors, {}, first);

      const GameChoice files = choosefiles(dir.file("g"), 0);
      EXPECT_EQ(files.files.warps, chosen.files.warps);
      EXPECT_EQ(files.sectors, 0);
      Universe b;
      std::string notices;
      FilesStamp stamps;
      std::vector<int> told;
      const LoadResult rb = loadlocked(
          files.files, b, 0, [&](LoadStep, int sectors) { told.push_back(sectors); }, notices,
          stamps, 2000, once);

      const Loaded want = loaded(ra, a, skippedfirst), got = loaded(rb, b, skippedonce);
      EXPECT_EQ(got.result.status, want.result.status);
      EXPECT_EQ(got.result.message, want.result.message);
      EXPECT_EQ(got.result.beyond, want.result.beyond);
      EXPECT_EQ(got.result.early, want.result.early);
      if (ra.ok()) {
        EXPECT_EQ(got.warps, want.warps);
        EXPECT_EQ(got.ports, want.ports);
        EXPECT_EQ(got.notes, want.notes);
      }
      EXPECT_EQ(got.skipped, want.skipped);
      ASSERT_FALSE(told.empty());
      for (int sectors : told) EXPECT_EQ(sectors, chosen.sectors);
      EXPECT_EQ(sizenote(told.front()), chosen.sizenote);
      EXPECT_EQ(stamps, stampsbefore);
      EXPECT_EQ(notices, "");
    }
  }
}

TEST(LoadTest, HintForABiggerUniverse) {
  const std::string warning =
      "WARNING: Sector 1 has a warp to 2200, outside 1 to 1000!\n"
      "Warp data file is corrupt.  Exiting.\n";
  struct Case {
    const char* name;
    std::string warps;
    int sectors;
    std::string message;
  };
  std::string warps2000 = test::warpfile({"1 2200"}, 2000);
  const Case cases[] = {
      {"2000 lines", warps2000, 1000,
       warning + "Hint: the warp file has 2000 lines; for 2000 sectors use --sectors 2000.\n"},
      // DOS line ends, short lines and what follows a Ctrl-Z do not count.
      {"DOS text", "1 2200\r\n\r\n2 0\r\n3 0\r\n\x1a" + std::string(3000, '\n'), 2,
       "WARNING: Sector 1 has a warp to 2200, outside 1 to 2!\n"
       "Warp data file is corrupt.  Exiting.\n"
       "Hint: the warp file has 3 lines; for 3 sectors use --sectors 3.\n"},
      {"last line without a line feed", "1 2200\n2 0\n3 0", 2,
       "WARNING: Sector 1 has a warp to 2200, outside 1 to 2!\n"
       "Warp data file is corrupt.  Exiting.\n"
       "Hint: the warp file has 3 lines; for 3 sectors use --sectors 3.\n"},
      // No more lines than sectors: the file suggests no other size, and no hint is given.
      {"1000 lines", test::warpfile({"1 2200"}), 1000, warning},
      {"one line", "1 2200\n", 1000, warning},
      {"beyond the largest universe", test::warpfile({"1 2200"}, 30500), 1000,
       warning + "Hint: the warp file has over 30000 lines; the largest universe is --sectors "
                 "30000.\n"},
      // Other failures get no hint, however long the file.
      {"out of place", "2 1\n" + warps2000, 1000,
       "WARNING: Sector 1 is out of place!\nWarp data file is corrupt.  Exiting.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write("g.prt", "");
    dir.write("g.sct", c.warps);
    Universe u;
    LoadResult r = loaduniverse(gamefiles(dir.file("g")), u, c.sectors);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.message, c.message);
  }
}

}  // namespace
}  // namespace warpnav
