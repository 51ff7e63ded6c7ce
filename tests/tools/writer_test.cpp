// Tests of the file lines the import writes, read back by warpnav's readers, and of the safe
// replacement of the files under every failure it can meet.
#include "writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "test_util.h"
#include "universe/portfile.h"
#include "universe/text.h"
#include "universe/warpfile.h"

namespace warpnav {
namespace {

using test::names;
using test::slurp;

TEST(WriterTest, LinesInTheLayoutOfTheGamesLists) {
  // The warps are given out of order because the line must list them ascending. Numbers are padded
  // to four columns after a separating space, and a five-digit one such as 12952 widens its column
  // instead of being cut. An empty list is written as a single 0.
  WarpList w{{12952, 1, 8008, 2, 4}, 5};
  EXPECT_EQ(warpline(3, w), "   3    1    2    4 8008 12952\n");
  EXPECT_EQ(warpline(19987, WarpList{}), "19987 0\n");
  // Quantities are padded to five columns and percentages to three, each after a space. A slot
  // without a port becomes a lone 0, which is why a real port with fuel 0 needs a case of its own
  // in the next test.
  PortSlot p{true, {{-2520, 850, -2380}, {100, 100, 100}}};
  EXPECT_EQ(portline(2, p), "   2 -2520 100%   850 100% -2380 100%\n");
  EXPECT_EQ(portline(12, PortSlot{}), "  12 0\n");
}

// Every port reads back with the same figures, the cases the port grammar treats apart first.
TEST(WriterTest, PortLinesReadBackByWarpnavsReader) {
  const std::vector<PortFigures> cases = {
      {{0, 5, 5}, {100, 100, 100}},             // fuel ore 0: the line must not read "no port"
      {{0, 0, 0}, {0, 0, 0}},                   // all quantities 0
      {{-1, -2, -3}, {1, 2, 3}},                // buys everything
      {{32767, -32768, 12345}, {100, 0, 50}},   // the 16-bit ends, five digits
      {{-65, 9999, -10000}, {-5, 250, 32767}},  // figures a hand-made file may hold
  };
  for (const auto& figures : cases) {
    SCOPED_TRACE(portline(7, PortSlot{true, figures}));
    // Slots are indexed by sector, so 21 of them cover sectors 1 to 20. The second port sits in
    // the last slot to catch a loop that ends one short.
    std::vector<PortSlot> ports(21);
    ports[7] = PortSlot{true, figures};
    ports[20] = PortSlot{true, figures};
    PortTree tree;
    ASSERT_TRUE(parseports(porttext(ports), tree, 20).ok());
    // The empty slots must not come back as ports, so exactly the two filled ones are expected.
    ASSERT_EQ(tree.records.size(), 2u);
    for (const _port& got : tree.records) {
      EXPECT_TRUE(got.sector == 7 || got.sector == 20);
      EXPECT_EQ(PortFigures({{got.fuelore, got.organics, got.equipment},
                             {got.fuelperc, got.orgperc, got.equiperc}}),
                figures);
    }
  }
}

TEST(WriterTest, WarpLinesReadBackByWarpnavsReader) {
  std::vector<WarpList> warps(20001);
  // A full list, unsorted and with numbers of one to five digits, in the first sector. The last
  // sector has a list as well, so both ends of the table are covered.
  warps[1] = WarpList{{20000, 19999, 2, 10000, 9999, 100, 3}, 7};
  warps[20000] = WarpList{{1}, 1};
  warps[10000] = WarpList{{10, 1}, 2};
  SectorTable table;
  ASSERT_TRUE(parsewarps(warptext(warps), table, 20000, "t.sct").ok());
  for (int s = 1; s <= 20000; ++s) {
    WarpList want = warps[static_cast<size_t>(s)];
    // The writer sorts each line, so the expected list is sorted before the comparison.
    std::sort(want.warp.begin(), want.warp.begin() + want.count);
    const _warp* got = getsector(table, s);
    // A sector the reader has no entry for counts as zero warps. The assertion must come before
    // the loop: once it holds, a wanted count above zero means got is not null, and a count of
    // zero never enters the loop.
    ASSERT_EQ(got ? countwarps(*got) : 0, want.count) << s;
    for (int k = 0; k < want.count; ++k)
      EXPECT_EQ(got->warp[static_cast<size_t>(k)], want.warp[static_cast<size_t>(k)]);
  }
}

TEST(WriterTest, SavesKeepingThePreviousFiles) {
  test::TempDir dir;
  dir.write("g.sct", "old warps\n");
  ::chmod(dir.file("g.sct").c_str(), 0640);
  // Only the warp file exists beforehand, so only it can get a backup; the port file is created
  // fresh.
  const std::vector<OutFile> files = {{dir.file("g.sct"), "new warps\n"},
                                      {dir.file("g.prt"), "new ports\n"}};
  ASSERT_EQ(savefiles(files), "");
  EXPECT_EQ(slurp(dir.file("g.sct")), "new warps\n");
  EXPECT_EQ(slurp(dir.file("g.sct~")), "old warps\n");
  EXPECT_EQ(slurp(dir.file("g.prt")), "new ports\n");
  // The exact set of names also shows that no temporary file remains.
  EXPECT_EQ(names(dir.path), (std::set<std::string>{"g.sct", "g.sct~", "g.prt"}));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("g.sct").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's mode";
  // A second save replaces the backup, so one earlier generation is kept: "new warps" moves to
  // g.sct~ and "old warps" is gone. The port file is not in this call and must stay as it was.
  ASSERT_EQ(savefiles({{dir.file("g.sct"), "newer\n"}}), "");
  EXPECT_EQ(slurp(dir.file("g.sct~")), "new warps\n");
  EXPECT_EQ(slurp(dir.file("g.sct")), "newer\n");
  EXPECT_EQ(slurp(dir.file("g.prt")), "new ports\n");
}

TEST(WriterTest, WithoutHardLinksTheOldFileIsRenamed) {
  test::TempDir dir;
  dir.write("g.sct", "old warps\n");
  dir.write("g.prt", "old ports\n");
  WriteFaults faults;
  // Makes the save take its path for file systems without hard links. The outcome, backups
  // included, must match that of the normal path.
  faults.nolinks = true;
  ASSERT_EQ(savefiles({{dir.file("g.sct"), "w\n"}, {dir.file("g.prt"), "p\n"}}, &faults), "");
  EXPECT_EQ(slurp(dir.file("g.sct~")), "old warps\n");
  EXPECT_EQ(slurp(dir.file("g.prt~")), "old ports\n");
  EXPECT_EQ(slurp(dir.file("g.sct")), "w\n");
  EXPECT_EQ(slurp(dir.file("g.prt")), "p\n");
  EXPECT_EQ(names(dir.path), (std::set<std::string>{"g.sct", "g.sct~", "g.prt", "g.prt~"}));
}

// A failure at each step in turn (every system call the replacement makes) leaves both old
// files byte for byte, removes every temporary file and says why.
TEST(WriterTest, AFailureAtAnyStepLeavesTheOldFiles) {
  for (bool nolinks : {false, true}) {
    for (bool oldprt : {false, true}) {
      SCOPED_TRACE(testing::Message() << "nolinks " << nolinks << ", old port file " << oldprt);
      test::TempDir dir;
      // Every run starts from the same files, because a failed save may already have changed the
      // backup. The existing g.sct~ makes the save replace an older backup, and a missing port
      // file tests that undoing removes what the save created.
      auto reset = [&] {
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        dir.write("g.sct", "old warps\n");
        dir.write("g.sct~", "older warps\n");
        if (oldprt) dir.write("g.prt", "old ports\n");
      };
      const std::vector<OutFile> files = {{dir.file("g.sct"), "new warps\n"},
                                          {dir.file("g.prt"), "new ports\n"}};
      reset();
      // A run without a failure counts the steps, so the loop below covers each of them even when
      // the number differs with links or with an old port file.
      WriteFaults counting;
      counting.nolinks = nolinks;
      ASSERT_EQ(savefiles(files, &counting), "");
      // Guards against a counter that hardly moves, which would let the loop pass while testing
      // next to nothing.
      ASSERT_GT(counting.steps, 10);
      for (int step = 0; step < counting.steps; ++step) {
        SCOPED_TRACE(step);
        reset();
        WriteFaults faults;
        faults.nolinks = nolinks;
        faults.failat = step;
        const std::string error = savefiles(files, &faults);
        // An injected failure is reported with the system's text for an I/O error, so finding it
        // shows that the message carries the cause and not just the file.
        EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        EXPECT_EQ(slurp(dir.file("g.sct")), "old warps\n");
        // slurp gives "<missing>" for a file that does not exist. Without an old port file, a
        // failed save must not leave a new one.
        EXPECT_EQ(slurp(dir.file("g.prt")), oldprt ? "old ports\n" : "<missing>");
        // Nothing left behind but the files and the backup, which a late step may have used.
        std::set<std::string> left = names(dir.path);
        left.erase("g.sct~");
        const std::set<std::string> want =
            oldprt ? std::set<std::string>{"g.sct", "g.prt"} : std::set<std::string>{"g.sct"};
        EXPECT_EQ(left, want);
      }
    }
  }
}

// No injection: the old port file's backup name is a directory, which no one (root included)
// can rename a file over; the warp file is already in place by then and must go back.
TEST(WriterTest, ALateRealFailurePutsTheOldFilesBack) {
  test::TempDir dir;
  dir.write("g.sct", "old warps\n");
  dir.write("g.prt", "old ports\n");
  std::filesystem::create_directory(dir.file("g.prt~"));
  // The file inside keeps the directory from being removed as an empty one, so the name stays
  // blocked.
  dir.write("g.prt~/keep", "x");
  const std::string error =
      savefiles({{dir.file("g.sct"), "new warps\n"}, {dir.file("g.prt"), "new ports\n"}});
  EXPECT_NE(error.find("g.prt~"), std::string::npos) << error;
  EXPECT_EQ(slurp(dir.file("g.sct")), "old warps\n");
  EXPECT_EQ(slurp(dir.file("g.prt")), "old ports\n");
  // There was no g.sct~ before the save, so the one made for the warp file must be gone again
  // after the undo.
  EXPECT_EQ(names(dir.path), (std::set<std::string>{"g.sct", "g.prt", "g.prt~"}));
}

TEST(WriterTest, FailuresBeforeAnyWrite) {
  test::TempDir dir;
  dir.write("afile", "x");
  // The two bases fail at different points. With a missing directory the target merely looks
  // absent, so the error comes when the temporary file is created. With a plain file in place of
  // the directory, examining the target already fails.
  const std::pair<std::string, std::string> cases[] = {
      {dir.file("missing/g"),
       "cannot create a temporary file for " + dir.file("missing/g.sct") + ": No such file"},
      {dir.file("afile/g"), "cannot examine " + dir.file("afile/g.sct") + ": Not a directory"},
  };
  for (const auto& [base, message] : cases) {
    const std::string error = savefiles({{base + ".sct", "w\n"}, {base + ".prt", "p\n"}});
    // Only the start is compared, since the first message stops before the end of the system's
    // error text.
    EXPECT_EQ(error.substr(0, message.size()), message);
  }
  // A directory under the target's own name is refused, and the names afterwards show that nothing
  // was written beside it.
  std::filesystem::create_directory(dir.file("g.sct"));
  EXPECT_EQ(savefiles({{dir.file("g.sct"), "w\n"}}), dir.file("g.sct") + " is not a regular file");
  EXPECT_EQ(names(dir.path), (std::set<std::string>{"afile", "g.sct"}));
}

// ---- the journal and what an interrupted import leaves

TEST(WriterTest, TheJournalReadsBackAndRefusesWhatIsNotOne) {
  // The entries differ in the flag and in whether the third name is empty, so both forms must
  // survive the round trip.
  const std::vector<JournalEntry> entries = {{"d/g.sct", "d/g.sct.import-new", "d/g.sct~.x", false},
                                             {"g.prt", "g.prt.import-new", "", true}};
  test::TempDir dir;
  ASSERT_EQ(writejournal(dir.file("g.journal"), entries), "");
  EXPECT_EQ(names(dir.path), std::set<std::string>{"g.journal"});
  std::vector<JournalEntry> back;
  ASSERT_TRUE(readjournal(slurp(dir.file("g.journal")), back));
  EXPECT_EQ(back, entries);
  // In turn: nothing at all, a first line without its line break, another format number, no
  // closing end, a file without its new name, and a new name before any file. The missing end
  // matters most, as it is how a journal cut off while being written is told from a whole one.
  for (const char* bad :
       {"", "warpnav-import journal 1", "warpnav-import journal 2\n",
        "warpnav-import journal 1\nfile g.sct\nnew t\n",
        "warpnav-import journal 1\nfile g.sct\nend\n", "warpnav-import journal 1\nnew t\nend\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(readjournal(bad, back));
  }
  // The format holds one item per line, so a name with a line break could not be read back and is
  // refused when writing.
  EXPECT_NE(writejournal(dir.file("g.journal"), {{"a\nb", "t", "", false}}).find("line break"),
            std::string::npos);
}

// An import stopped at each step of its write, as a kill would leave it (the state up to that
// step made by hand): the next import's finish gives the old pair or the new pair, never one of
// each, and leaves no temporary file.
TEST(WriterTest, TheNextImportFinishesOrUndoesAnInterruptedOne) {
  for (bool nolinks : {false, true}) {
    // The step count comes from a complete save in a directory of its own, with the journal on
    // since its steps count too. EXPECT_EQ is used because a fatal gtest assertion returns void
    // and cannot stand in a lambda that returns a value.
    const int failsteps = [&] {
      test::TempDir dir;
      dir.write("g.sct", "old warps\n");
      dir.write("g.prt", "old ports\n");
      WriteFaults counting;
      counting.nolinks = nolinks;
      EXPECT_EQ(savefiles({{dir.file("g.sct"), "w\n"}, {dir.file("g.prt"), "p\n"}}, &counting,
                          dir.file("g.journal")),
                "");
      return counting.steps;
    }();
    for (int step = 0; step < failsteps; ++step) {
      SCOPED_TRACE(testing::Message() << "nolinks " << nolinks << ", stopped at step " << step);
      test::TempDir dir;
      dir.write("g.sct", "old warps\n");
      dir.write("g.prt", "old ports\n");
      WriteFaults faults;
      faults.nolinks = nolinks;
      // Unlike failat, which has the save clean up after itself, stopat leaves the files as they
      // are at that step. The result of the save is ignored, since only what is on disk matters to
      // the next import.
      faults.stopat = step;
      savefiles({{dir.file("g.sct"), "new warps\n"}, {dir.file("g.prt"), "new ports\n"}}, &faults,
                dir.file("g.journal"));
      std::string done;
      ASSERT_EQ(finishimport(dir.file("g.journal"), {dir.file("g.sct"), dir.file("g.prt")}, done),
                "");
      const std::string sct = slurp(dir.file("g.sct")), prt = slurp(dir.file("g.prt"));
      // The files are judged together: new warps beside old ports would satisfy a check of each
      // file alone but is the very mix that must not occur.
      const bool oldpair = sct == "old warps\n" && prt == "old ports\n";
      const bool newpair = sct == "new warps\n" && prt == "new ports\n";
      EXPECT_TRUE(oldpair || newpair) << sct << prt;
      std::set<std::string> left = names(dir.path);
      left.erase("g.sct~");
      left.erase("g.prt~");
      // The journal is missing from this set on purpose: finishing must remove it as well, or a
      // later import would act on it again. Backups are left out because an undone import may or
      // may not have them.
      EXPECT_EQ(left, (std::set<std::string>{"g.sct", "g.prt"}));
      // Once the new pair is in place, both old files must be kept as backups, however the work
      // was split between the stopped import and the finishing one.
      if (newpair) {
        EXPECT_EQ(slurp(dir.file("g.sct~")), "old warps\n");
        EXPECT_EQ(slurp(dir.file("g.prt~")), "old ports\n");
      }
    }
  }
}

TEST(WriterTest, ASymbolicLinkKeepsLeadingToTheReplacedFile) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  dir.write("real/g.sct", "old warps\n");
  // The link's target is relative to the link's own directory, so it must be resolved from there.
  // Renaming the new file over the link itself would turn the link into a plain file and leave
  // real/g.sct old.
  std::filesystem::create_symlink("real/g.sct", dir.file("g.sct"));
  ASSERT_EQ(savefiles({{dir.file("g.sct"), "new warps\n"}}, nullptr, dir.file("g.journal")), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("g.sct")));
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("g.sct")), "real/g.sct");
  EXPECT_EQ(slurp(dir.file("real/g.sct")), "new warps\n");
  EXPECT_EQ(slurp(dir.file("real/g.sct~")), "old warps\n");
  // The backup belongs beside the real file and not beside the link, and the journal is gone once
  // the save succeeds.
  EXPECT_EQ(names(dir.path), (std::set<std::string>{"g.sct", "real"}));
  EXPECT_EQ(names(dir.file("real")), (std::set<std::string>{"g.sct", "g.sct~"}));
}

}  // namespace
}  // namespace warpnav
