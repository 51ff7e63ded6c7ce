// The program end to end in batch mode: start-up words, failures and statuses, the loop,
// command 11.
#include "shell/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>

#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

using test::RunResult;
using test::TempDir;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("game.sct", test::warpfile({"1 2 3", "2 1", "3 1 2"}));
    dir.write("game.prt", test::portfile({"2 -100 50% 200 60% 300 70%"}));
    dir.write("game.not", "3 a note\n");
  }
  RunResult run(std::string_view keys, std::vector<std::string> args = {"game"}) {
    return test::runwarpnav(dir.path, args, keys);
  }
  TempDir dir;
};

constexpr const char* kLoaded = "Initializing, please wait.\nPorts...warps...setup...notes.\n";

TEST_F(StartupTest, UnknownCommandPausesAndZeroEnds) {
  RunResult r = run(" 50\n 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.rfind(kLoaded, 0), 0u) << r.out;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u) << r.out;
  EXPECT_NE(pages[0].find("[Press any key]"), std::string::npos);
  EXPECT_NE(pages[0].find(" 0  Exit "), std::string::npos);
  EXPECT_NE(test::pagerows(pages[1], 11, 11).find("Command: 50"), std::string::npos);
  // The entry for command 0 stays on the menu after the first screen.
  EXPECT_NE(pages[1].find(" 0  Exit "), std::string::npos);
  EXPECT_EQ(r.err, "");
}

// A reply without a number once ended the program like command 0; now it shows the help screen
// (its pages and the pause after it), and only a typed 0 ends the run.
TEST_F(StartupTest, ReplyWithoutANumberShowsHelpAndOnlyZeroEnds) {
  for (const std::string& reply : std::vector<std::string>{"x", "", "?", "h", {"\0;", 2}}) {
    SCOPED_TRACE(reply);
    const bool f1 = reply.size() == 2;  // F1 shows the help at once, without Enter
    RunResult r = run(" " + reply + (f1 ? "" : "\n") + "   0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto pages = r.pages();
    ASSERT_EQ(pages.size(), 4u) << r.out;
    EXPECT_NE(pages[1].find("Commands: type the number and Enter"), std::string::npos) << pages[1];
    EXPECT_NE(pages[3].find("Port classes"), std::string::npos) << pages[3];
  }
}

TEST_F(StartupTest, InputEndingWhileAKeyIsAwaited) {
  // Ends at "Command: ": the screen is written once more, then the message and status 2.
  RunResult r = run(" 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "input ended\n");
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(test::pagerows(pages[1], 11, 11).find("Command: 1"), std::string::npos);
  // Ending at a pause writes the pause's screen only once.
  r = run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.pages().size(), 1u);
}

TEST_F(StartupTest, DefaultGameNameAndExtraArguments) {
  for (const char* f : {"kesrun.sct", "kesrun.prt"}) {
    std::string text;
    readfile(dir.file(std::string("game") + (f + 6)), text);
    dir.write(f, text);
  }
  EXPECT_EQ(run(" 0\n", {}).status, 0);
  EXPECT_EQ(run(" 0\n", {"game", "extra"}).status, 0);
  // A file of the game, as tab completion gives it, names the game.
  for (const char* file : {"game.sct", "game.prt", "game.not"}) {
    RunResult named = run(" 0\n", {file});
    EXPECT_EQ(named.status, 0) << file << ": " << named.out;
    ASSERT_FALSE(named.pages().empty()) << file;
    EXPECT_NE(named.pages()[0].find("Stats for game GAME as of"), std::string::npos) << file;
  }
  RunResult r = run(" 0\n", {"other", "game"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Initializing, please wait.\nPorts...Error:  other.prt not found.\n"
            "No game other here. To make one from captured session logs:\n"
            "  warpnav-import other LOG...   (the README's \"Getting your data in\")\n");
}

TEST_F(StartupTest, FailuresStopWithTheirMessagesAndStatuses) {
  struct Case {
    const char* name;
    const char* file;
    std::string content;  // empty: the file is removed
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"NoPortFile", "game.prt", "", 1,
       "Initializing, please wait.\nPorts...Error:  game.prt not found.\n"},
      {"NoWarpFile", "game.sct", "", 1,
       "Initializing, please wait.\nPorts...warps...Error:  game.sct not found.\n"},
      {"OutOfPlace", "game.sct", "2 1\n", 255,
       "Initializing, please wait.\nPorts...warps...WARNING: Sector 1 is out of place!\n"
       "Warp data file is corrupt.  Exiting.\n"},
      // A file cut off after sector 2 is read as 2 sectors, and a warp beyond them is refused.
      {"CutOff", "game.sct", "1 2\n2 3\n", 255,
       "Initializing, please wait.\n2 sectors, from the warp file's length\n"
       "Ports...warps...WARNING: Sector 2 has a warp to 3, outside 1 to 2!\n"
       "Warp data file is corrupt.  Exiting.\n"},
      {"WarpOutOfRange", "game.sct", "1 1001\n", 255,
       "Initializing, please wait.\n1 sector, from the warp file's length\n"
       "Ports...warps...WARNING: Sector 1 has a warp to 1001, outside 1 to 1!\n"
       "Warp data file is corrupt.  Exiting.\n"}};
  for (const Case& c : cases) {
    SetUp();
    if (c.content.empty())
      std::remove(dir.file(c.file).c_str());
    else
      dir.write(c.file, c.content);
    RunResult r = run(" 0\n");
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

// Fault: the file names in start-up's messages were printed raw.
TEST_F(StartupTest, FileNamesInMessagesShowControlBytesEscaped) {
  RunResult r = test::runwarpnav(dir.path, {"g\x1b]0;owned\x07\xff"}, " 0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Initializing, please wait.\nPorts...Error:  g\\x1B]0;owned\\x07\\xFF.prt not found.\n"
            "No game g\\x1B]0;owned\\x07\\xFF here. To make one from captured session logs:\n"
            "  warpnav-import g\\x1B]0;owned\\x07\\xFF LOG...   (the README's \"Getting your data "
            "in\")\n");
}

// Regression: a file that opens but cannot be read (a directory) ended in an uncaught throw, and
// then was said to be "not found".
TEST_F(StartupTest, DirectoriesAreNotRegularFiles) {
  for (std::string f : {"game.prt", "game.sct"}) {
    SetUp();
    std::remove(dir.file(f).c_str());
    ::mkdir(dir.file(f).c_str(), 0755);
    RunResult r = run(" 0\n");
    EXPECT_EQ(r.status, 1) << f;
    EXPECT_NE(r.out.find("Error:  " + f + " is not a regular file.\n"), std::string::npos) << r.out;
    ::rmdir(dir.file(f).c_str());
  }
  SetUp();
  std::remove(dir.file("game.not").c_str());
  ::mkdir(dir.file("game.not").c_str(), 0755);
  RunResult r = run(" 1\n3\n 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.pages().size(), 2u);
  EXPECT_EQ(r.pages()[1].find("*** Note:"), std::string::npos);
}

// Regression: a failed or short write to standard output was ignored and the run ended with 0.
TEST_F(StartupTest, WriteErrorsEndTheRunWithStatus1) {
  struct Case {
    const char* name;
    test::RunOptions options;
    std::string keys;
    std::vector<std::string> args;
    std::string reason;
  };
  test::RunOptions full, gone, small;
  full.stdoutpath = "/dev/full";
  gone.closedstdout = gone.ignoresigpipe = true;
  // Room for the start-up lines only: the first page fails.
  small.filelimit = std::string(kLoaded).size();
  small.ignoresigpipe = true;
  const Case cases[] = {
      {"FullDevice", full, " 50\n\n 0\n", {"game"}, "No space left on device"},
      {"ClosedPipe", gone, " 50\n\n 0\n", {"game"}, "Broken pipe"},
      {"FirstPage", small, " 50\n\n 0\n", {"game"}, "File too large"},
      {"HelpOnAFullDevice", full, "", {"--help"}, "No space left on device"},
  };
  for (const Case& c : cases) {
    RunResult r = test::runwarpnav(dir.path, c.args, c.keys, c.options);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, "warpnav: cannot write the screens: " + c.reason + "\n") << c.name;
  }
  RunResult r = test::runwarpnav(dir.path, {"game"}, " 50\n\n 0\n", small);
  EXPECT_EQ(r.out, kLoaded) << "the start-up lines fit and were written";
}

// Regression: memory running out aborted the program (status 134, a core file).
TEST_F(StartupTest, MemoryRunningOutIsACleanExit) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "address space limits do not work under ASan";
  // A note file of 1 GB without a line feed is 13 million notes of 79 characters.
  ASSERT_EQ(::truncate(dir.file("game.not").c_str(), 1L << 30), 0);
  test::RunOptions limited;
  limited.addresslimit = 256UL << 20;
  RunResult r = test::runwarpnav(dir.path, {"game"}, " 0\n", limited);
  EXPECT_EQ(r.signal, 0) << "ended by a signal, not an exit";
  EXPECT_FALSE(r.core);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kLoaded);
  EXPECT_EQ(r.err, "warpnav: out of memory\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("core")));
}

// Regression: the files were read whole, so a huge file after the last sector's line took
// seconds and all of memory, and a device was read without end.
TEST_F(StartupTest, ReadsNoFurtherThanTheLastSectorsLine) {
  test::RunOptions limited;
  if (!test::kAddressSanitizer) limited.addresslimit = 256UL << 20;
  for (const char* f : {"game.sct", "game.prt"}) {
    SetUp();
    // 2 GB of zeros after the 1000 lines, without writing them: the file is sparse.
    ASSERT_EQ(::truncate(dir.file(f).c_str(), 2L << 30), 0) << f;
    RunResult r = test::runwarpnav(dir.path, {"game"}, " 0\n", limited);
    EXPECT_EQ(r.status, 0) << f << ": " << r.err;
    EXPECT_EQ(r.out.rfind(kLoaded, 0), 0u) << f;
    std::remove(dir.file(f).c_str());
  }
}

TEST_F(StartupTest, DevicesAreRefusedAsDataFiles) {
  test::RunOptions limited;
  if (!test::kAddressSanitizer) limited.addresslimit = 256UL << 20;
  const std::tuple<const char*, int, std::string> cases[] = {
      {"game.prt", 1,
       "Initializing, please wait.\nPorts...Error:  game.prt is not a regular file.\n"},
      {"game.sct", 1,
       "Initializing, please wait.\nPorts...warps...Error:  game.sct is not a regular file.\n"},
      {"game.not", 0, ""},
  };
  for (const auto& [f, status, out] : cases) {
    SetUp();
    std::remove(dir.file(f).c_str());
    ASSERT_EQ(::symlink("/dev/zero", dir.file(f).c_str()), 0);
    RunResult r = test::runwarpnav(dir.path, {"game"}, " 1\n3\n 0\n", limited);
    EXPECT_EQ(r.status, status) << f << ": " << r.err;
    if (status) {
      EXPECT_EQ(r.out, out) << f;
    } else {
      ASSERT_EQ(r.pages().size(), 2u) << f;
      EXPECT_EQ(r.pages()[1].find("*** Note:"), std::string::npos) << "no notes from a device";
    }
    std::remove(dir.file(f).c_str());
  }
}

TEST_F(StartupTest, NoteFileFromAPipeIsRead) {
  std::remove(dir.file("game.not").c_str());
  ASSERT_EQ(::mkfifo(dir.file("game.not").c_str(), 0600), 0);
  std::thread writer([&] {
    // Waits for the reader without blocking for ever should it never come.
    for (int tries = 0; tries < 1000; ++tries) {
      int fd = ::open(dir.file("game.not").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        const std::string text = "3 a note from a pipe\n";
        if (::write(fd, text.data(), text.size()) < 0) break;
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  RunResult r = run(" 1\n3\n 0\n");
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.pages().size(), 2u) << r.out;
  EXPECT_NE(r.pages()[1].find("*** Note: a note from a pipe"), std::string::npos) << r.pages()[1];
}

// Fault: 5 MB of empty note lines took 345 MB. The notes are held in about the file's size and
// 8 bytes a note.
TEST_F(StartupTest, ANoteFileOfEmptyLinesStaysSmall) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's own memory hides the figure";
  RunResult base = run(" 0\n");
  constexpr long kLines = 4 << 20;
  dir.write("game.not", std::string(kLines, '\n'));
  RunResult many = run(" 1\n3\n 0\n");
  ASSERT_EQ(many.status, 0) << many.err;
  ASSERT_EQ(base.status, 0) << base.err;
  // In KiB: the text once (4 MiB), 8 bytes for each of the 4 Mi notes, 4 MiB of slack.
  EXPECT_LT(many.maxrss - base.maxrss, 4 * 1024 + 8 * 4 * 1024 + 4 * 1024)
      << base.maxrss << " KiB without notes, " << many.maxrss << " KiB with them";
}

// Regression: batch mode kept every page it wrote, so its memory grew with its output (20 MB
// for 10,000 pages).
TEST_F(StartupTest, BatchMemoryStaysFlatOverManyPages) {
  auto pages = [](int n) {
    std::string keys = "\n";
    for (int i = 0; i < n; ++i) keys += " 50\n\n";
    return keys + " 0\n";
  };
  RunResult few = run(pages(100)), many = run(pages(10000));
  ASSERT_EQ(few.status, 0) << few.err;
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(many.pages().size(), 10001u);
  // 10,000 pages are about 20 MB of text; a few MB of slack is noise, not the pages.
  EXPECT_LT(many.maxrss - few.maxrss, 4 * 1024)
      << few.maxrss << " KiB for 100 pages, " << many.maxrss << " KiB for 10,000";
}

TEST_F(StartupTest, MissingNoteFileMeansNoNotes) {
  std::remove(dir.file("game.not").c_str());
  RunResult r = run(" 1\n3\n 0\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.pages().size(), 2u);
  EXPECT_NE(r.pages()[1].find("Warps out:"), std::string::npos);
  EXPECT_EQ(r.pages()[1].find("*** Note:"), std::string::npos);
}

TEST_F(StartupTest, PrintAtThePauseAppendsToTheGamesPrintFile) {
  RunResult r = run("P50\nP0\n");
  EXPECT_EQ(r.status, 0);
  std::string bytes;
  ASSERT_TRUE(readfile(dir.file("game.prn"), bytes));
  EXPECT_EQ(bytes.size(), 2u * 13 * 81);
}

// Fault: a print file or map picture that could not be written was reported, but the batch run
// still ended with status 0. The run goes on to its end, then ends with status 1.
TEST_F(StartupTest, AFileThatCouldNotBeWrittenEndsTheBatchRunWithStatusOne) {
  const struct {
    const char* what;
    const char* blocked;  // made a directory, so that writing it fails
    std::string keys, err;
    size_t pages;
  } cases[] = {
      {"the print file", "game.prn", "P50\nx0\n", "Cannot print to game.prn: Is a directory\n", 2},
      {"a map picture", "game-map-1-d1.png", " 8\n1\n1\nx0\n",
       "Cannot write game-map-1-d1.png: ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_EQ(::mkdir(dir.file(c.blocked).c_str(), 0755), 0);
    RunResult r = run(c.keys);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(r.pages().size(), c.pages) << "the run went on to command 0";
    ::rmdir(dir.file(c.blocked).c_str());
  }
  RunResult fine = run("P50\nx0\n");
  EXPECT_EQ(fine.status, 0) << fine.err;
}

TEST_F(StartupTest, BatchFileRunsWithEachReplyAfresh) {
  // The batch file must not read the keys meant for warpnav: its standard input is empty.
  dir.write("KR_XTRN",
            "#!/bin/sh\necho \"batch got [$*]\"\necho \"$*\" >> ran.txt\n"
            "if read line; then echo \"stdin:$line\" >> ran.txt; fi\n");
  ::chmod(dir.file("KR_XTRN").c_str(), 0755);
  RunResult r = run(" 11\na b\n 11\nc\n 11\n\n 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string ran;
  ASSERT_TRUE(readfile(dir.file("ran.txt"), ran));
  EXPECT_EQ(ran, "a b\nc\n\n");
  // The batch file's output goes to standard error, out of the screens' way.
  EXPECT_EQ(r.err, "batch got [a b]\nbatch got [c]\nbatch got []\n");
  EXPECT_EQ(r.pages().size(), 4u);
  EXPECT_NE(r.out.find("Parameters:  a b"), std::string::npos);
}

// Regression: in batch mode the output of the batch file and of the editor went into the screen
// stream, so a page split at its form feed had more than 25 lines.
TEST_F(StartupTest, ChildProgramsWriteToStandardErrorInBatchMode) {
  dir.write("KR_XTRN", "#!/bin/sh\necho \"batch out $1\"\necho \"batch err $1\" >&2\n");
  dir.write("editor", "#!/bin/sh\necho \"editor out $1\"\necho \"editor err\" >&2\n");
  ::chmod(dir.file("KR_XTRN").c_str(), 0755);
  ::chmod(dir.file("editor").c_str(), 0755);
  RunResult r =
      test::runwarpnav(dir.path, {"game"}, " 11\nx\n 12\n 0\n", {"EDITOR=" + dir.file("editor")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "batch out x\nbatch err x\neditor out game.not\neditor err\n");
  ASSERT_EQ(r.out.rfind(kLoaded, 0), 0u);
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u) << r.out;
  pages[0].erase(0, std::string(kLoaded).size());
  for (const std::string& page : pages)
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 25) << page;
  EXPECT_EQ(r.out.find("batch out"), std::string::npos);
  EXPECT_EQ(r.out.find("editor out"), std::string::npos);
}

TEST_F(StartupTest, BatchFileFoundAlongPath) {
  TempDir bin;
  bin.write("KR_XTRN", "#!/bin/sh\necho \"from path $1\"\n");
  ::chmod(bin.file("KR_XTRN").c_str(), 0755);
  RunResult r =
      test::runwarpnav(dir.path, {"game"}, " 11\nx\n 0\n", {"PATH=" + bin.path + ":/usr/bin:/bin"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("from path x\n"), std::string::npos);
}

TEST_F(StartupTest, BatchFileNamesAndPlaces) {
  struct File {
    std::string path;  // under the test's directory; "bin dir's/" is a directory along PATH
    mode_t mode;       // 0: a directory of that name
  };
  struct Case {
    const char* name;
    std::vector<File> files;
    std::string ran;  // what the batch file that ran logged, "" when none ran
    std::string err;  // the report on standard error, if any
  };
  const std::string bin = "bin dir's/";
  const Case cases[] = {
      {"KR_XTRN.BAT", {{"KR_XTRN.BAT", 0755}}, "KR_XTRN.BAT got [p q]\n", ""},
      {"lower case", {{"kr_xtrn", 0755}}, "kr_xtrn got [p q]\n", ""},
      {"lower case .bat", {{"kr_xtrn.bat", 0755}}, "kr_xtrn.bat got [p q]\n", ""},
      {"KR_XTRN first",
       {{"kr_xtrn", 0755}, {"KR_XTRN.BAT", 0755}, {"KR_XTRN", 0755}},
       "KR_XTRN got [p q]\n",
       ""},
      {"the current directory before PATH",
       {{bin + "KR_XTRN", 0755}, {"kr_xtrn.bat", 0755}},
       "kr_xtrn.bat got [p q]\n",
       ""},
      // A directory along PATH with a blank and a quote in its name: the path is quoted.
      {"along PATH", {{bin + "kr_xtrn.bat", 0755}}, "kr_xtrn.bat got [p q]\n", ""},
      {"not executable",
       {{"KR_XTRN", 0644}},
       "",
       "Batch file KR_XTRN is not executable; to run it: chmod +x KR_XTRN\n"},
      {"not executable along PATH",
       {{bin + "kr_xtrn", 0644}},
       "",
       "Batch file {dir}/bin dir's/kr_xtrn is not executable; to run it: chmod +x "
       "'{dir}/bin dir'\\''s/kr_xtrn'\n"},
      // As the shell does along PATH, a file that cannot run is passed over for one that can.
      {"an executable one further on",
       {{"KR_XTRN", 0644}, {bin + "KR_XTRN", 0755}},
       "KR_XTRN got [p q]\n",
       ""},
      {"a directory of that name",
       {{"KR_XTRN", 0}},
       "",
       "Batch file not found: KR_XTRN[.BAT] or kr_xtrn[.bat], here or along PATH.\n"},
      {"none",
       {},
       "",
       "Batch file not found: KR_XTRN[.BAT] or kr_xtrn[.bat], here or along PATH.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    ::mkdir(work.file(bin).c_str(), 0755);
    for (const File& f : c.files) {
      if (!f.mode) {
        ::mkdir(work.file(f.path).c_str(), 0755);
        continue;
      }
      const std::string name = f.path.substr(f.path.rfind('/') + 1);
      work.write(f.path,
                 "#!/bin/sh\necho \"" + name + " got [$*]\" >> '" + work.file("ran.txt") + "'\n");
      ::chmod(work.file(f.path).c_str(), f.mode);
    }
    for (const char* f : {"game.sct", "game.prt"}) {
      std::string text;
      ASSERT_TRUE(readfile(dir.file(f), text));
      work.write(f, text);
    }
    // Without a batch file that can run, the parameters are not asked for at all.
    const char* keys = c.ran.empty() ? " 11\n 0\n" : " 11\np q\n 0\n";
    RunResult r =
        test::runwarpnav(work.path, {"game"}, keys, {"PATH=" + work.file(bin) + ":/usr/bin:/bin"});
    EXPECT_EQ(r.status, 0) << r.err;
    bool asked = false;
    for (const std::string& page : r.pages())
      asked = asked || page.find("Parameters:") != std::string::npos;
    EXPECT_EQ(asked, !c.ran.empty()) << r.out;
    std::string ran;
    readfile(work.file("ran.txt"), ran);
    EXPECT_EQ(ran, c.ran);
    std::string err = c.err;
    for (size_t at; (at = err.find("{dir}")) != std::string::npos;) err.replace(at, 5, work.path);
    EXPECT_EQ(r.err, err);
  }
}

TEST_F(StartupTest, BatchFileReplyIsAShellCommandLine) {
  // The reply is the user's own command line: quotes and ';' work as in the shell.
  dir.write("KR_XTRN", "#!/bin/sh\nprintf '[%s]' \"$@\" >> ran.txt\necho >> ran.txt\n");
  ::chmod(dir.file("KR_XTRN").c_str(), 0755);
  RunResult r = run(" 11\n'a b' c; echo second >> ran.txt\n 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string ran;
  ASSERT_TRUE(readfile(dir.file("ran.txt"), ran));
  EXPECT_EQ(ran, "[a b][c]\nsecond\n");
}

TEST_F(StartupTest, EscAtTheParametersRunsNothingAndSkipsThePause) {
  dir.write("KR_XTRN", "#!/bin/sh\necho ran >> ran.txt\n");
  ::chmod(dir.file("KR_XTRN").c_str(), 0755);
  RunResult r =
      run(" 11\nwords\x1b"
          "0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string ran;
  EXPECT_FALSE(readfile(dir.file("ran.txt"), ran)) << ran;
  EXPECT_EQ(r.pages().size(), 1u) << "only the statistics screen's pause";
}

// Every question's text, byte for byte: input ends at the question, so the last screen shows it.
TEST_F(StartupTest, QuestionTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {" ", "Command: "},
      {" 1\n", "Sector number:  "},
      {" 4\n", "Minimum trade percentage: "},
      {" 4\n50\n", "Minimum trade volume: "},
      {" 4\n50\n0\n", "Starting sector [none]: "},
      {" 5\n", "Port class to find:  "},
      {" 5\n1\n", "Specific sector:  "},
      {" 6\n", "Max distance to allow:  "},
      {" 7\n", "From: "},
      {" 7\n1\n", "To: "},
      {" 9\n", "Port, pOcket, or Unexplored (P/O/U):  "},
      {" 9\nP\n", "Starting sector: "},
      {" 9\nP\n1\n", "Distance to search: "},
      {" 11\n", "Parameters:  "},
  };
  dir.write("KR_XTRN", "#!/bin/sh\n");
  ::chmod(dir.file("KR_XTRN").c_str(), 0755);
  for (const auto& [keys, question] : cases) {
    RunResult r = run(keys);
    EXPECT_EQ(r.status, 2) << keys;
    ASSERT_FALSE(r.pages().empty()) << keys;
    EXPECT_EQ(
        test::pagerows(r.pages().back(), 11, 11).rfind("╚═══╡" + std::string(question) + "·", 0),
        0u)
        << keys << ": " << test::pagerows(r.pages().back(), 11, 11);
  }
}

TEST_F(StartupTest, FilesFromDosInUpperCase) {
  std::string text;
  for (const char* ext : {"sct", "prt", "not"}) {
    ASSERT_TRUE(readfile(dir.file(std::string("game.") + ext), text));
    std::remove(dir.file(std::string("game.") + ext).c_str());
    std::string upper = ext;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    dir.write("GAME." + upper, text);
  }
  // The editor logs the file it was given; the statistics date comes from GAME.SCT.
  dir.write("ed", "#!/bin/sh\nfor a; do last=$a; done\necho \"$last\" >> edited.txt\n");
  ::chmod(dir.file("ed").c_str(), 0755);
  timespec times[2] = {{742219200, 0}, {742219200, 0}};  // 1993-07-09 12:00 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("GAME.SCT").c_str(), times, 0), 0);
  RunResult r = test::runwarpnav(dir.path, {"game"}, " 1\n3\n 12\n 0\n",
                                 {"EDITOR=" + dir.file("ed"), "TZ=UTC"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  auto pages = r.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("Stats for game GAME as of 7/9/1993"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("*** Note: a note"), std::string::npos) << pages[1];
  ASSERT_TRUE(readfile(dir.file("edited.txt"), text));
  EXPECT_EQ(text, "GAME.NOT\n");
  // Only the warp file missing: the message names it as typed.
  std::remove(dir.file("GAME.SCT").c_str());
  r = run(" 0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Initializing, please wait.\nPorts...warps...Error:  game.sct not found.\n");
}

TEST_F(StartupTest, StatisticsShowTheGameWithoutItsDirectory) {
  ::mkdir(dir.file("examples").c_str(), 0755);
  for (const char* ext : {".sct", ".prt"}) {
    std::string text;
    ASSERT_TRUE(readfile(dir.file(std::string("game") + ext), text));
    dir.write(std::string("examples/kesrun") + ext, text);
  }
  RunResult r = run(" 0\n", {"examples/kesrun"});
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.pages().size(), 1u);
  EXPECT_EQ(test::pagerows(r.pages()[0], 14, 14).rfind("Stats for game KESRUN as of ", 0), 0u)
      << r.pages()[0];
}

// A bigger universe's warp file once needed --sectors; now its length gives the size, and start-up
// says so. A warp file shorter than --sectors says which size would read it.
TEST_F(StartupTest, TheWarpFilesLengthGivesTheSize) {
  struct Case {
    const char* name;
    int lines;
    std::vector<std::string> args;
    int status;
    std::string out;  // what standard output begins with
  };
  const std::string loaded = "Ports...warps...setup...notes.\n";
  const Case cases[] = {
      {"20000 lines",
       20000,
       {"game"},
       0,
       "Initializing, please wait.\n20000 sectors, from the warp file's length\n" + loaded},
      {"30000 lines",
       30000,
       {"game"},
       0,
       "Initializing, please wait.\n30000 sectors, from the warp file's length\n" + loaded},
      {"1001 lines",
       1001,
       {"game"},
       0,
       "Initializing, please wait.\n1001 sectors, from the warp file's length\n" + loaded},
      {"1000 lines: the default, said by nobody",
       1000,
       {"game"},
       0,
       "Initializing, please wait.\n" + loaded},
      {"--sectors wins",
       20000,
       {"--sectors", "5000", "game"},
       0,
       "Initializing, please wait.\n" + loaded},
      {"fewer lines than the default",
       500,
       {"game"},
       0,
       "Initializing, please wait.\n500 sectors, from the warp file's length\n" + loaded},
      {"fewer lines than --sectors 1000",
       500,
       {"--sectors", "1000", "game"},
       255,
       "Initializing, please wait.\nPorts...warps...Error:  game.sct ends before sector 501.\n"
       "Hint: the warp file holds 500 sectors; --sectors 500 reads it.\n"},
      {"fewer lines than --sectors",
       20000,
       {"--sectors", "25000", "game"},
       255,
       "Initializing, please wait.\nPorts...warps...Error:  game.sct ends before sector 20001.\n"
       "Hint: the warp file holds 20000 sectors; --sectors 20000 reads it.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("game.sct", test::warpfile({"1 2 300", "2 1"}, c.lines));
    // Text after the last sector's line is not read: it neither sizes nor stops the load.
    for (const char* after : {"# notes of my own\n", "\n\n\nend\n"}) {
      if (c.status != 0) break;
      dir.write("game.sct", test::warpfile({"1 2 300", "2 1"}, c.lines) + after);
      RunResult r = run(" 0\n", c.args);
      EXPECT_EQ(r.status, 0) << after << r.out;
      EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << after;
      dir.write("game.sct", test::warpfile({"1 2 300", "2 1"}, c.lines));
    }
    RunResult r = run(" 0\n", c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    // The hint's size is one that loads.
    if (c.status == 255) {
      EXPECT_EQ(run(" 0\n", {"--sectors", std::to_string(c.lines), "game"}).status, 0);
    }
  }
}

TEST_F(StartupTest, WarpBeyondTheUniverseSuggestsItsSize) {
  dir.write("game.sct", test::warpfile({"1 2 2200", "2 1"}, 20000));
  RunResult r = run(" 0\n", {"--sectors", "1000", "game"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out,
            "Initializing, please wait.\nPorts...warps...WARNING: Sector 1 has a warp to 2200, "
            "outside 1 to 1000!\nWarp data file is corrupt.  Exiting.\n"
            "Hint: the warp file has 20000 lines; for 20000 sectors use --sectors 20000.\n");
  // The size suggested is one that loads.
  r = run(" 0\n", {"--sectors", "20000", "game"});
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(StartupTest, HelpAndVersion) {
  RunResult r = run("", {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: warpnav", 0), 0u);
  r = run("", {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("warpnav ", 0), 0u);
}

}  // namespace
}  // namespace warpnav

namespace warpnav {
namespace {

TEST(SectorsOptionTest, SizesTheUniverse) {
  test::TempDir dir;
  dir.write("small.sct", test::warpfile({"1 20", "20 1"}, 20));
  dir.write("small.prt", test::portfile({}, 20));
  // 20 sectors: 20 lines are enough and a warp to 20 is legal; line 21 is never read.
  test::RunResult r = test::runwarpnav(dir.path, {"--sectors", "20", "small"}, " 0\n");
  EXPECT_EQ(r.status, 0) << r.out;
  r = test::runwarpnav(dir.path, {"small", "--sectors=20"}, " 0\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Without the option the warp file's 20 lines size it, and start-up says so.
  r = test::runwarpnav(dir.path, {"small"}, " 0\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("Initializing, please wait.\n20 sectors, from the warp file's length\n", 0),
            0u)
      << r.out;
  // With a larger size the file ends too early.
  r = test::runwarpnav(dir.path, {"--sectors", "1000", "small"}, " 0\n");
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("ends before sector 21."), std::string::npos);
  r = test::runwarpnav(dir.path, {"--sectors", "19", "small"}, " 0\n");
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("has a warp to 20, outside 1 to 19!"), std::string::npos);
}

TEST(SectorsOptionTest, RejectsBadValuesBeforeReadingAnything) {
  test::TempDir dir;
  for (std::vector<std::string> args : {std::vector<std::string>{"--sectors", "0", "g"},
                                        {"--sectors", "30001", "g"},
                                        {"--sectors", "-5", "g"},
                                        {"--sectors", "12x", "g"},
                                        {"--sectors=", "g"},
                                        {"--sectors"},
                                        {"--sectors", "999999999999", "g"}}) {
    test::RunResult r = test::runwarpnav(dir.path, args, "");
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << "nothing is read: " << shown;
    EXPECT_NE(r.err.find("--sectors needs a number of sectors from 1 to 30000"), std::string::npos);
  }
}

TEST(MapOptionTest, RejectsUnknownWaysOfDrawingBeforeReadingAnything) {
  test::TempDir dir;
  struct Case {
    std::vector<std::string> args, env;
    const char* message;
  };
  const Case cases[] = {
      {{"--map", "pictures", "g"}, {}, "--map must be auto, text, symbols, sixel, kitty or iterm"},
      {{"--map=", "g"}, {}, "not ''"},
      {{"--map"}, {}, "--map must be"},
      {{"g"},
       {"WARPNAV_MAP=sixels"},
       "WARPNAV_MAP must be auto, text, symbols, sixel, kitty or iterm"},
  };
  for (const Case& c : cases) {
    test::RunResult r = test::runwarpnav(dir.path, c.args, "", c.env);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Every valid value passes to the load (which then finds no files here).
  for (const char* how : {"auto", "text", "symbols", "sixel", "kitty", "iterm"}) {
    test::RunResult r =
        test::runwarpnav(dir.path, {"--map", how, "g"}, "", {std::string("WARPNAV_MAP=") + how});
    EXPECT_EQ(r.out.rfind("Initializing, please wait.\nPorts...Error:  g.prt not found.\n", 0), 0u)
        << how;
  }
}

}  // namespace
}  // namespace warpnav
