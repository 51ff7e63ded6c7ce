// Following the files between commands: what changed and how it is told, the new universe on the
// next command, a broken file keeping the old one, --no-reload, and the notes of command 12.
#include "shell/reload.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/console/backends.h"
#include "shell/startup.h"
#include "test_util.h"
#include "universe/text.h"

namespace warpnav {
namespace {

Universe universeof(const std::string& warps, const std::string& ports,
                    const std::string& notes = "") {
  test::TempDir dir;
  dir.write("g.sct", warps);
  dir.write("g.prt", ports);
  dir.write("g.not", notes);
  Universe u;
  EXPECT_TRUE(loaduniverse(gamefiles(dir.file("g")), u).ok());
  return u;
}

TEST(ReloadTest, WhatChangedAndHowItIsTold) {
  const Universe before =
      universeof(test::warpfile({"1 2", "2 1 3", "4 5"}),
                 test::portfile({"2 -1 1% 2 2% 3 3%", "4 -1 1% 2 2% 3 3%", "6 -1 1% 2 2% 3 3%"}));
  struct Case {
    const char* what;
    Universe after;
    UniverseChanges changes;
    std::string message;
  };
  Case cases[] = {
      {"the same",
       universeof(test::warpfile({"1 2", "2 1 3", "4 5"}),
                  test::portfile({"2 -1 1% 2 2% 3 3%", "4 -1 1% 2 2% 3 3%", "6 -1 1% 2 2% 3 3%"})),
       {},
       "Files changed: nothing new\n"},
      {"explored, changed and lost",
       universeof(test::warpfile({"1 2", "2 1 9", "3 1", "7 1", "8 1"}),
                  test::portfile({"2 -1 1% 2 2% 3 3%", "4 -1 1% 2 2% 3 3%", "6 -1 1% 2 2% 3 3%"})),
       {3, 1, 1, 0, 0, 0, false},
       "Files changed: 3 sectors newly explored, 1 sector with other warps, 1 sector no longer "
       "explored\n"},
      {"ports",
       universeof(test::warpfile({"1 2", "2 1 3", "4 5"}),
                  test::portfile({"2 -1 1% 2 2% 3 3%", "4 -1 1% 2 2% 9 3%", "5 -1 1% 2 2% 3 3%",
                                  "7 -1 1% 2 2% 3 3%"})),
       {0, 0, 0, 2, 1, 1, false},
       "Files changed: 2 ports added, 1 port changed, 1 port removed\n"},
      {"notes",
       universeof(test::warpfile({"1 2", "2 1 3", "4 5"}),
                  test::portfile({"2 -1 1% 2 2% 3 3%", "4 -1 1% 2 2% 3 3%", "6 -1 1% 2 2% 3 3%"}),
                  "1 new note\n"),
       {0, 0, 0, 0, 0, 0, true},
       "Files changed: the notes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UniverseChanges got = compareuniverses(before, c.after);
    EXPECT_EQ(got, c.changes);
    EXPECT_EQ(changesmessage(got), c.message);
  }
}

// The message names the sectors behind its first three counts, the fourth and later counted.
TEST(ReloadTest, TheMessageNamesTheSectors) {
  const Universe before =
      universeof(test::warpfile({"1 2", "2 1 3", "4 5"}), test::portfile({"2 -1 1% 2 2% 3 3%"}));
  const Universe after = universeof(test::warpfile({"1 2", "2 1 9", "3 1", "7 1", "8 1"}),
                                    test::portfile({"2 -1 1% 2 2% 3 3%", "5 -1 1% 2 2% 3 3%"}));
  ChangedSectors named;
  const UniverseChanges got = compareuniverses(before, after, &named);
  EXPECT_EQ(got, (UniverseChanges{3, 1, 1, 1, 0, 0, false}));
  EXPECT_EQ(changesmessage(got, named),
            "Files changed: sectors 3, 7 and 8 newly explored, sector 2 with other warps, sector "
            "4 no longer explored, 1 port added\n");

  std::vector<std::string> many;
  for (int s = 10; s <= 30; ++s) many.push_back(std::to_string(s) + " 1");
  const Universe wide = universeof(test::warpfile(many), test::portfile({}));
  const Universe none = universeof(test::warpfile({}), test::portfile({}));
  ChangedSectors all;
  const UniverseChanges grown = compareuniverses(none, wide, &all);
  EXPECT_EQ(changesmessage(grown, all),
            "Files changed: sectors 10, 11, 12 and 18 more newly "
            "explored\n");
}

// Replaces a file as an import does: a new file renamed over the old one.
void replace(const test::TempDir& dir, const std::string& name, const std::string& text) {
  dir.write(name + ".tmp", text);
  ASSERT_EQ(std::rename(dir.file(name + ".tmp").c_str(), dir.file(name).c_str()), 0);
}

class ReloadRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
    dir.write("g.prt", test::portfile({}));
    dir.write("g.not", "");
  }
  void TearDown() override { shutdownconsole(); }

  // Runs the command loop on `keys`; `between` runs before each key is read, with its number
  // (at a pause's key the command before it is done and the next not begun).
  HeadlessBackend& run(const std::string& keys, const std::function<void(size_t)>& between,
                       bool reload = true) {
    session.files = gamefiles(dir.file("g"));
    session.reload = reload;
    EXPECT_EQ(loadsession(session), 0);
    size_t next = 0;
    auto backend = std::make_unique<HeadlessBackend>([&, keys, between]() mutable {
      if (between) between(next);
      return next < keys.size() ? static_cast<unsigned char>(keys[next++]) : -1;
    });
    HeadlessBackend& ref = *backend;
    setbackend(std::move(backend));
    resetconsole();
    commandloop(session);
    return ref;
  }

  test::TempDir dir;
  Session session;
};

// The stats page's key, sector 5's report and its pause, sector 5 again, and the end.
constexpr const char* kTwoReports = "\n1\n5\n\n1\n5\n\n0\n";
constexpr size_t kSecondPause = 5;  // the number of the pause's key after the first report

TEST_F(ReloadRunTest, FilesReplacedBetweenTwoCommandsShowOnTheNext) {
  HeadlessBackend& b = run(kTwoReports, [&](size_t key) {
    if (key != kSecondPause) return;
    replace(dir, "g.sct", test::warpfile({"1 2", "2 1", "5 1 2 3"}));
    replace(dir, "g.prt", test::portfile({"5 -100 50% 200 60% 300 70%"}));
  });
  ASSERT_EQ(b.pages.size(), 3u);
  EXPECT_NE(b.pages[1].find("You have not explored sector 5."), std::string::npos) << b.pages[1];
  EXPECT_NE(b.pages[2].find("Warps out:       1      2      3"), std::string::npos) << b.pages[2];
  EXPECT_NE(b.pages[2].find("Report for sector 5"), std::string::npos) << b.pages[2];
  EXPECT_EQ(b.reports, "Files changed: sector 5 newly explored, 1 port added\n");
}

TEST_F(ReloadRunTest, NotWithNoReload) {
  HeadlessBackend& b = run(
      kTwoReports,
      [&](size_t key) {
        if (key == kSecondPause) replace(dir, "g.sct", test::warpfile({"5 1"}));
      },
      false);
  ASSERT_EQ(b.pages.size(), 3u);
  EXPECT_EQ(b.pages[1], b.pages[2]);
  EXPECT_EQ(b.reports, "");
}

TEST_F(ReloadRunTest, ABrokenFileKeepsTheOldUniverseUntilItChangesAgain) {
  // Sector 2's report three times: the warp file broken before the second, mended before the
  // third.
  const std::string keys = "\n1\n2\n\n1\n2\n\n1\n2\n\n0\n";
  HeadlessBackend& b = run(keys, [&](size_t key) {
    if (key == kSecondPause) replace(dir, "g.sct", "2 1\n1 2\n");
    if (key == kSecondPause + 5) replace(dir, "g.sct", test::warpfile({"1 2", "2 1 7"}));
  });
  ASSERT_EQ(b.pages.size(), 4u);
  EXPECT_EQ(b.reports,
            "Files changed but cannot be read, so the old ones stay in use: WARNING: Sector 1 is "
            "out of place! Warp data file is corrupt.\n"
            "Files changed: sector 2 with other warps\n");
  EXPECT_EQ(b.pages[1], b.pages[2]) << "the old universe stays";
  EXPECT_NE(b.pages[3].find("Warps out:       1      7"), std::string::npos) << b.pages[3];
}

// Regression: a data file replaced by a pipe while warpnav waited at the menu held the reload
// (and Ctrl-C) up for ever. It is refused as an unreadable file is, without being opened.
TEST_F(ReloadRunTest, AFileReplacedByAPipeKeepsTheOldUniverse) {
  // Should the pipe be opened, that open ends instead of hanging.
  test::FifoUnblocker unblock(dir.file("g.sct"));
  HeadlessBackend& b = run(kTwoReports, [&](size_t key) {
    if (key != kSecondPause) return;
    ASSERT_EQ(::unlink(dir.file("g.sct").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("g.sct").c_str(), 0600), 0);
  });
  ASSERT_EQ(b.pages.size(), 3u);
  EXPECT_EQ(b.pages[1], b.pages[2]) << "the old universe stays";
  EXPECT_EQ(b.reports, "Files changed but cannot be read, so the old ones stay in use: " +
                           dir.file("g.sct") + " is not a regular file\n");
}

// Regression: a note file too big for the memory there is, met at a reload, ended the session
// ("out of memory") where a file that cannot be read keeps the old universe. Run in a child
// under an address space limit, which the sanitizers' own reservations do not fit in.
TEST_F(ReloadRunTest, AFileTooBigForTheMemoryKeepsTheOldUniverse) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "no address space limit under the sanitizers";
  test::TempDir out;
  const pid_t pid = ::fork();
  if (pid == 0) {
    session.files = gamefiles(dir.file("g"));
    session.reload = true;
    if (loadsession(session) != 0) _exit(3);
    auto backend = std::make_unique<HeadlessBackend>([] { return -1; });
    HeadlessBackend& b = *backend;
    setbackend(std::move(backend));
    resetconsole();
    // 2 GB of notes, none of them on the disk.
    const int fd = ::open(dir.file("g.not").c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::ftruncate(fd, 2L << 30) != 0) _exit(4);
    ::close(fd);
    const rlimit limit{1L << 30, 1L << 30};
    ::setrlimit(RLIMIT_AS, &limit);
    const bool loaded = followfiles(session);
    std::FILE* f = std::fopen(out.file("reports").c_str(), "w");
    std::fputs(b.reports.c_str(), f);
    std::fclose(f);
    _exit(!loaded && getsector(session.universe.warps, 2) ? 0 : 5);
  }
  EXPECT_EQ(test::reap(pid), 0);
  EXPECT_EQ(test::slurp(out.file("reports")),
            "Files changed but cannot be read, so the old ones stay in use: out of memory\n");
}

// Command 12 reads the notes itself: they show on the next command, and the note file it
// changed is not told of as a change from outside.
TEST_F(ReloadRunTest, NotesEditedByCommandTwelveAreNotReportedAgain) {
  const std::string editor = dir.file("edit.sh");
  dir.write("edit.sh", "#!/bin/sh\necho '1 from the editor' >> \"$1\"\n");
  ::chmod(editor.c_str(), 0755);
  ::setenv("EDITOR", editor.c_str(), 1);
  HeadlessBackend& b = run("\n12\n1\n1\n\n0\n", {});
  ::setenv("EDITOR", "true", 1);
  EXPECT_EQ(b.reports, "");
  ASSERT_EQ(b.pages.size(), 2u);
  EXPECT_NE(b.pages[1].find("*** Note: from the editor"), std::string::npos) << b.pages[1];
}

// The start-up's notice of an interrupted import comes once the screen is up: in batch mode on
// standard error, the screens as they always are.
TEST(ReloadStartTest, AnInterruptedImportIsToldAtStartUp) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("g.prt", test::portfile({}));
  const test::RunResult plain = test::runwarpnav(dir.path, {"g"}, "\n0\n");
  dir.write("g.journal", "warpnav-import journal 1\n");
  const test::RunResult cut = test::runwarpnav(dir.path, {"g"}, "\n0\n");
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.out, plain.out);
  EXPECT_EQ(cut.err,
            "An import of g was interrupted: the warp and port files may not match. Running "
            "warpnav-import g finishes it.\n");
  EXPECT_EQ(plain.err, "");
}

// The program itself in batch mode, its keys from a pipe: the files replaced once the first
// report's page is out show on the second report.
TEST(ReloadStartTest, TheBatchProgramShowsFilesReplacedBetweenTwoCommands) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("g.prt", test::portfile({}));
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  const std::string errpath = dir.file("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path.c_str()) != 0) _exit(126);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    ::close(in[1]);
    ::close(out[0]);
    ::execl(WARPNAV_PATH, WARPNAV_PATH, "g", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  std::string screens;
  // Reads until `pages` pages (each ends in a form feed line) have come.
  auto readpages = [&](size_t pages) {
    char buf[4096];
    while (static_cast<size_t>(std::count(screens.begin(), screens.end(), '\f')) < pages) {
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) return;
      screens.append(buf, static_cast<size_t>(n));
    }
  };
  auto type = [&](std::string_view keys) {
    ASSERT_EQ(::write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  type("\n1\n5\n");
  readpages(2);  // the statistics and the first report, waiting at its pause
  replace(dir, "g.sct", test::warpfile({"1 2", "2 1", "5 1 2"}));
  type("\n1\n5\n\n0\n");
  ::close(in[1]);
  readpages(100);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const size_t second = screens.find("You have not explored sector 5.");
  ASSERT_NE(second, std::string::npos) << screens;
  EXPECT_NE(screens.find("Warps out:       1      2", second), std::string::npos) << screens;
  std::string err;
  readfile(errpath, err);
  EXPECT_EQ(err, "Files changed: sector 5 newly explored\n");
}

}  // namespace
}  // namespace warpnav
