// Tests of GAME.lock: shared holders together, an exclusive one alone, the wait's notice and
// end, the lock file's mode, and the load under the lock with its notices.
#include "universe/gamelock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "test_util.h"
#include "universe/load.h"

namespace warpnav {
namespace {

// The default noticems lies far beyond the timeouts used here, so a test that leaves it out gets
// no notice.
LockWait quick(int timeoutms, int noticems = 1000000, std::function<void()> notice = {}) {
  LockWait w;
  w.timeoutms = timeoutms;
  w.noticems = noticems;
  w.notice = std::move(notice);
  return w;
}

// flock locks belong to open files, so two holders in one process exclude each other as two
// processes would.
TEST(GameLockTest, SharedTogetherExclusiveAlone) {
  test::TempDir dir;
  const std::string game = dir.file("g");
  std::string error;
  GameLock a, b, c;
  // Only this first call may make the lock file; the later ones pass false and rely on it being
  // there.
  ASSERT_EQ(lockgame(game, LockKind::shared, quick(0), true, a, error), LockResult::held) << error;
  EXPECT_EQ(lockgame(game, LockKind::shared, quick(0), false, b, error), LockResult::held);
  EXPECT_EQ(lockgame(game, LockKind::exclusive, quick(30), false, c, error), LockResult::timedout);
  EXPECT_FALSE(c.held());
  // Assigning an empty GameLock lets go of the lock the variable held. Both shared holders must go
  // before the exclusive lock can be had with a timeout of 0.
  a = GameLock{};
  b = GameLock{};
  ASSERT_EQ(lockgame(game, LockKind::exclusive, quick(0), false, c, error), LockResult::held);
  EXPECT_EQ(lockgame(game, LockKind::shared, quick(30), false, a, error), LockResult::timedout);
  c = GameLock{};
  EXPECT_EQ(lockgame(game, LockKind::shared, quick(0), false, a, error), LockResult::held);
  // If a holder removed the file, one process could lock the removed file while another locked a
  // new one of the same name, and both would hold the game.
  EXPECT_TRUE(pathexists(lockpath(game))) << "the lock file stays";
}

TEST(GameLockTest, TheNoticeComesOnceAfterItsTime) {
  test::TempDir dir;
  const std::string game = dir.file("g");
  std::string error;
  GameLock held, waiting;
  ASSERT_EQ(lockgame(game, LockKind::exclusive, quick(0), true, held, error), LockResult::held);
  int notices = 0;
  // Taken before the call, so the time measured covers the whole wait. Only a lower bound is
  // checked, as a busy machine may take longer.
  const auto start = std::chrono::steady_clock::now();
  // The notice is due at 50 ms and the wait goes on for another 150, so one repeated at that
  // interval would be counted more than once.
  EXPECT_EQ(lockgame(game, LockKind::exclusive, quick(200, 50, [&] { ++notices; }), false, waiting,
                     error),
            LockResult::timedout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(notices, 1);
  notices = 0;
  EXPECT_EQ(lockgame(game, LockKind::exclusive, quick(40, 100, [&] { ++notices; }), false, waiting,
                     error),
            LockResult::timedout);
  EXPECT_EQ(notices, 0) << "a wait that ends first says nothing";
}

TEST(GameLockTest, MadeWithTheFilesPermissionsOnlyWhenAsked) {
  test::TempDir dir;
  const std::string game = dir.file("g");
  std::string error;
  GameLock lock;
  EXPECT_EQ(lockgame(game, LockKind::shared, quick(0), false, lock, error), LockResult::nofile);
  EXPECT_FALSE(pathexists(lockpath(game)));
  dir.write("g.sct", "1 0\n");
  ::chmod(dir.file("g.sct").c_str(), 0664);
  // Under this mask a file created with 0664 comes out as 0600, so creation alone cannot give the
  // mode checked below.
  const mode_t mask = ::umask(0077);  // narrower than the files: the files' mode still wins
  // The result is checked only after the mask is restored: a failing ASSERT returns at once and
  // would leave the mask, which belongs to the whole process, to later tests.
  const LockResult r = lockgame(game, LockKind::exclusive, quick(0), true, lock, error);
  ::umask(mask);
  ASSERT_EQ(r, LockResult::held) << error;
  struct stat st {};
  ASSERT_EQ(::stat(lockpath(game).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(st.st_size, 0);

  EXPECT_EQ(lockgame(dir.file("nodir/g"), LockKind::exclusive, quick(0), true, lock, error),
            LockResult::failed);
  EXPECT_NE(error.find("cannot make " + dir.file("nodir/g.lock")), std::string::npos) << error;
}

// Gathers what loadlocked returns and what it fills in. In stamp, index 0 is the warp file, 1 the
// port file and 2 the note file.
struct LoadedGame {
  LoadResult result;
  Universe universe;
  std::string notices;
  FilesStamp stamp{};
};

LoadedGame load(const std::string& game, int waitms = 2000) {
  LoadedGame g;
  g.result = loadlocked(gamefiles(game), g.universe, 1000, {}, g.notices, g.stamp, waitms);
  return g;
}

TEST(GameLockTest, TheLoadTellsOfAStuckOrInterruptedImport) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("g.prt", test::portfile({}));
  const std::string game = dir.file("g");
  LoadedGame plain = load(game);
  ASSERT_TRUE(plain.result.ok()) << plain.result.message;
  EXPECT_EQ(plain.notices, "");
  EXPECT_FALSE(pathexists(lockpath(game))) << "warpnav makes no lock file";
  EXPECT_EQ(plain.stamp, stampfiles(gamefiles(game)));
  EXPECT_TRUE(plain.stamp[0].exists && plain.stamp[1].exists && !plain.stamp[2].exists);

  std::string error;
  GameLock import;
  ASSERT_EQ(lockgame(game, LockKind::exclusive, quick(0), true, import, error), LockResult::held);
  const auto start = std::chrono::steady_clock::now();
  // The test's own exclusive lock plays the import. The load stops waiting after 100 ms, reads the
  // files all the same and tells the wait as 1 second.
  LoadedGame stuck = load(game, 100);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_TRUE(stuck.result.ok());
  ASSERT_TRUE(getsector(stuck.universe.warps, 2)) << "read anyway";
  EXPECT_EQ(stuck.notices, "An import of " + game + " seems stuck: " + game +
                               ".lock was held for 1 second, so the files were read anyway.\n");
  import = GameLock{};

  // The lock is free again by now, so the journal file alone brings a notice.
  dir.write("g.journal", "whatever\n");
  LoadedGame cut = load(game);
  ASSERT_TRUE(cut.result.ok());
  EXPECT_EQ(cut.notices, "An import of " + game +
                             " was interrupted: the warp and port files may not match. Running "
                             "warpnav-import " +
                             game + " finishes it.\n");
}

// Regression: a note file that is a pipe changes its time as it is written; following it would
// read it again and wait for a writer that has gone.
TEST(GameLockTest, StampsOfWhatIsNotARegularFileStayPut) {
  test::TempDir dir;
  // Nobody writes to this pipe, so an ordinary open for reading would block; the stamp must come
  // without one.
  ASSERT_EQ(::mkfifo(dir.file("g.not").c_str(), 0600), 0);
  const FilesStamp a = stampfiles(gamefiles(dir.file("g")));
  EXPECT_TRUE(a[2].exists);
  EXPECT_EQ(a[2].size, 0);
  EXPECT_EQ(a[2].seconds, 0);
  dir.write("g.sct", "x");
  const FilesStamp b = stampfiles(gamefiles(dir.file("g")));
  EXPECT_NE(a, b);
  EXPECT_EQ(b[0].size, 1);
}

// Regression: a pipe (or a device) as GAME.lock held every import and warpnav's start-up up for
// ever in open. Every way of taking the lock refuses it at once; the load reads without it.
TEST(GameLockTest, ALockFileThatIsNotARegularFileIsRefusedAtOnce) {
  test::TempDir dir;
  dir.write("g.sct", test::warpfile({"1 2", "2 1"}));
  dir.write("g.prt", test::portfile({}));
  const std::string game = dir.file("g");
  ASSERT_EQ(::mkfifo(lockpath(game).c_str(), 0600), 0);
  // Should the lock file be opened as before, that open ends instead of hanging.
  test::FifoUnblocker unblock(lockpath(game));
  for (const LockKind kind : {LockKind::shared, LockKind::exclusive})
    for (const bool create : {false, true}) {
      SCOPED_TRACE(testing::Message() << (kind == LockKind::shared ? "shared" : "exclusive")
                                      << (create ? ", made when missing" : ""));
      GameLock lock;
      std::string error;
      EXPECT_EQ(lockgame(game, kind, quick(0), create, lock, error), LockResult::failed);
      EXPECT_EQ(error, game + ".lock is not a regular file");
      EXPECT_FALSE(lock.held());
    }
  LoadedGame loaded = load(game);
  ASSERT_TRUE(loaded.result.ok()) << loaded.result.message;
  EXPECT_TRUE(getsector(loaded.universe.warps, 2)) << "read anyway";
  EXPECT_EQ(loaded.notices,
            game + ".lock is not a regular file; the files were read without it.\n");

  GameLock lock;
  std::string error;
  EXPECT_EQ(lockgame(dir.file("null"), LockKind::shared, quick(0), false, lock, error),
            LockResult::nofile);
  std::filesystem::create_symlink("/dev/null", dir.file("null.lock"));
  EXPECT_EQ(lockgame(dir.file("null"), LockKind::shared, quick(0), true, lock, error),
            LockResult::failed);
  EXPECT_EQ(error, dir.file("null.lock") + " is not a regular file");
}

}  // namespace
}  // namespace warpnav
