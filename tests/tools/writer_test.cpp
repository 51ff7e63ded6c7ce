// Tests of the file lines the import writes, read back by warpnav's readers, and of the safe
// replacement of the files under every failure it can meet.
#include "writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "test_util.h"
#include "universe/gamelock.h"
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

// Every file under `dir` (its path below `dir`) with its content; a link as "-> TARGET".
std::map<std::string, std::string> tree(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(e.path(), dir).string();
    if (e.is_symlink())
      out[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      out[name] = slurp(e.path().string());
    else if (!e.is_directory())
      out[name] = "<special>";
  }
  return out;
}

// The working directory changed for one scope.
struct InDirectory {
  explicit InDirectory(const std::string& dir) : old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old); }
  std::filesystem::path old;
};

std::string journaltext(const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const JournalEntry& e : entries) {
    text += "file " + e.path + "\nnew " + e.tmp + "\n";
    if (!e.bak.empty()) text += "old " + e.bak + "\n";
    text += "end\n";
  }
  return text;
}

// A game in dir/play, a file of another directory and another game's file beside it, each with
// a temporary file of the names an import gives them.
void craftedgame(const test::TempDir& dir) {
  std::filesystem::create_directory(dir.file("play"));
  std::filesystem::create_directory(dir.file("other"));
  dir.write("play/g.sct", "old warps\n");
  dir.write("play/g.prt", "old ports\n");
  dir.write("play/h.sct", "h warps\n");
  dir.write("play/h.sct.import-new", "h new\n");
  dir.write("other/victim", "precious\n");
  dir.write("other/victim.import-new", "planted\n");
}

// Regression: the journal's names were taken as they stood, so that a crafted one made the next
// import replace any file with another (the original moved to PATH~) and say it finished.
TEST(WriterTest, AJournalNamingAnythingButTheGamesOwnFilesChangesNothing) {
  test::TempDir probe;
  const std::string victim = probe.file("other/victim");
  const struct {
    const char* what;
    std::vector<JournalEntry> entries;
  } cases[] = {
      {"an absolute path elsewhere", {{victim, victim + ".import-new", "", false}}},
      {"a way up and out", {{"../other/victim", "../other/victim.import-new", "", false}}},
      {"another game's file", {{"h.sct", "h.sct.import-new", "", false}}},
      {"a temporary file not its own", {{"g.sct", "../other/victim", "", false}}},
      {"an old file not its own", {{"g.sct", "g.sct.import-new", "../other/victim", false}}},
      {"a second entry out of bounds",
       {{"g.prt", "g.prt.import-new", "", false}, {victim, victim + ".import-new", "", false}}},
      {"a directory of its own", {{"./", "./.import-new", "", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same absolute paths in every case: each one runs in the probe directory, emptied.
    std::filesystem::remove_all(probe.path);
    std::filesystem::create_directory(probe.path);
    craftedgame(probe);
    probe.write("play/g.prt.import-new", "new ports\n");
    probe.write("play/g.journal", journaltext(c.entries));
    const auto before = tree(probe.path);
    std::string done;
    const std::string error = finishimport(
        probe.file("play/g.journal"), {probe.file("play/g.sct"), probe.file("play/g.prt")}, done);
    EXPECT_NE(error.find("nothing changed"), std::string::npos) << error;
    EXPECT_EQ(done, "");
    EXPECT_EQ(tree(probe.path), before) << "the journal stays, and every file as it was";
  }
}

// Regression: a journal that was a pipe held the import up for ever, one that led to /dev/zero
// was read until memory ran out, and one of any size was read whole.
TEST(WriterTest, AJournalThatIsNoFileOrTooBigIsRefusedUnread) {
  const struct {
    const char* what;
    std::function<void(const test::TempDir&)> make;
    const char* says;
  } cases[] = {
      {"a pipe", [](const test::TempDir& d) { ::mkfifo(d.file("play/g.journal").c_str(), 0600); },
       "g.journal is not a regular file"},
      {"a link to /dev/zero",
       [](const test::TempDir& d) {
         std::filesystem::create_symlink("/dev/zero", d.file("play/g.journal"));
       },
       "g.journal is not a regular file"},
      {"a directory",
       [](const test::TempDir& d) { std::filesystem::create_directory(d.file("play/g.journal")); },
       "g.journal is not a regular file"},
      {"a whole journal too big for one",
       [](const test::TempDir& d) {
         d.write("play/g.journal",
                 journaltext(std::vector<JournalEntry>(kMaxJournal / 20,
                                                       {"g.prt", "g.prt.import-new", "", false})));
       },
       "g.journal is larger than any journal (16384 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    craftedgame(dir);
    dir.write("play/g.prt.import-new", "new ports\n");
    c.make(dir);
    // Should the journal be opened as before, the pipe's open ends instead of hanging.
    test::FifoUnblocker unblock(dir.file("play/g.journal"));
    const auto before = tree(dir.path);
    std::string done;
    const std::string error = finishimport(dir.file("play/g.journal"),
                                           {dir.file("play/g.sct"), dir.file("play/g.prt")}, done);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("remove it to go on"), std::string::npos) << error;
    EXPECT_EQ(tree(dir.path), before);
  }
}

// Regression: the journal's names were relative to where the import ran, so that finishing it
// from another directory renamed nothing, removed the journal and the new files, and left a new
// warp file with the old port file for good. Stopped at each step in dir/play and finished from
// dir: the old pair or the new one.
TEST(WriterTest, AJournalIsFinishedFromAnyDirectory) {
  const int steps = [] {
    test::TempDir dir;
    craftedgame(dir);
    InDirectory in(dir.file("play"));
    WriteFaults counting;
    EXPECT_EQ(savefiles({{"g.sct", "w\n"}, {"g.prt", "p\n"}}, &counting, "g.journal"), "");
    return counting.steps;
  }();
  int finished = 0;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(testing::Message() << "stopped at step " << step);
    test::TempDir dir;
    craftedgame(dir);
    {
      InDirectory in(dir.file("play"));
      WriteFaults faults;
      faults.stopat = step;
      savefiles({{"g.sct", "new warps\n"}, {"g.prt", "new ports\n"}}, &faults, "g.journal");
    }
    InDirectory in(dir.path);
    std::string done;
    ASSERT_EQ(finishimport("play/g.journal", {"play/g.sct", "play/g.prt"}, done), "");
    if (done.starts_with("finished")) {
      ++finished;
      EXPECT_EQ(done, "finished an interrupted import: play/g.sct, play/g.prt");
    }
    const std::string sct = slurp("play/g.sct"), prt = slurp("play/g.prt");
    EXPECT_TRUE((sct == "old warps\n" && prt == "old ports\n") ||
                (sct == "new warps\n" && prt == "new ports\n"))
        << sct << prt;
    std::set<std::string> left = names("play");
    left.erase("g.sct~");
    left.erase("g.prt~");
    EXPECT_EQ(left, (std::set<std::string>{"g.sct", "g.prt", "h.sct", "h.sct.import-new"}));
  }
  EXPECT_GT(finished, 3) << "stops after the journal was written";
}

// Names the writer never gives but that do name the game's own files: absolute ones, and one
// by way of the parent directory.
TEST(WriterTest, AJournalsOtherNamesForTheGamesFilesAreFinished) {
  test::TempDir dir;
  craftedgame(dir);
  dir.write("play/g.sct.import-new", "new warps\n");
  dir.write("play/g.prt.import-new", "new ports\n");
  const std::string sct = dir.file("play/g.sct");
  dir.write("play/g.journal",
            journaltext({{sct, sct + ".import-new", "", false},
                         {"../play/g.prt", "../play/g.prt.import-new", "", false}}));
  std::string done;
  ASSERT_EQ(finishimport(dir.file("play/g.journal"), {sct, dir.file("play/g.prt")}, done), "");
  EXPECT_TRUE(done.starts_with("finished")) << done;
  EXPECT_EQ(slurp(sct), "new warps\n");
  EXPECT_EQ(slurp(dir.file("play/g.prt")), "new ports\n");
  EXPECT_FALSE(pathexists(dir.file("play/g.journal")));
}

}  // namespace
}  // namespace warpnav
