// GAME.lock: flock(2) on a file that is made once and never removed, so that every process that
// ever locks it locks the same inode; waits poll, so that a wait can end and say so.
#include "universe/gamelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "universe/codepage.h"

namespace warpnav {
namespace {

// The mode the lock file is made with: the game files' read and write bits.
mode_t lockmode(const std::string& game) {
  for (const char* ext : {".sct", ".prt"}) {
    struct stat st {};
    if (::stat((game + ext).c_str(), &st) == 0) return st.st_mode & 0666;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens the lock file without waiting and only when it is a regular file: a pipe put in its
// place would hold every open up, a device may act on being opened.
int openregular(const std::string& path, int flags, mode_t mode, std::string& error) {
  const std::string notregular = printablename(path) + " is not a regular file";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = notregular;
      return -1;
    }
  } else if (errno == ENOENT && !(flags & O_CREAT)) {
    // Nothing to open (errno stays ENOENT); a lock file made just now is seen by the caller's
    // later look (see loadlocked).
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = notregular;
    return -1;
  }
  return fd;
}

int openlock(const std::string& game, bool create, std::string& error) {
  const std::string path = lockpath(game);
  int fd = openregular(path, 0, 0, error);
  if (!error.empty()) return -1;
  if (fd >= 0 || errno != ENOENT || !create) {
    if (fd < 0 && errno != ENOENT)
      error = "cannot open " + printablename(path) + ": " + std::strerror(errno);
    return fd;
  }
  const mode_t mode = lockmode(game);
  fd = openregular(path, O_CREAT | O_EXCL, mode, error);
  if (!error.empty()) return -1;
  if (fd >= 0) {
    ::fchmod(fd, mode);  // the umask is not to narrow what the files allow
    return fd;
  }
  if (errno == EEXIST) fd = openregular(path, 0, 0, error);
  if (fd < 0 && error.empty())
    error = "cannot make " + printablename(path) + ": " + std::strerror(errno);
  return fd;
}

}  // namespace

std::string lockpath(const std::string& game) {
  return game + ".lock";
}

std::string journalpath(const std::string& game) {
  return game + ".journal";
}

GameLock& GameLock::operator=(GameLock&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

GameLock::~GameLock() {
  if (fd >= 0) ::close(fd);
}

bool pathexists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

LockResult lockgame(const std::string& game, LockKind kind, const LockWait& wait, bool create,
                    GameLock& lock, std::string& error) {
  lock = GameLock{};
  const int fd = openlock(game, create, error);
  if (fd < 0) return error.empty() ? LockResult::nofile : LockResult::failed;
  GameLock opened;
  opened.fd = fd;
  const int op = (kind == LockKind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto sleep = std::chrono::milliseconds(1);
  bool told = false;
  for (;;) {
    if (::flock(fd, op) == 0) {
      lock = std::move(opened);
      return LockResult::held;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = "cannot lock " + printablename(lockpath(game)) + ": " + std::strerror(errno);
      return LockResult::failed;
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
    if (waited >= wait.timeoutms) return LockResult::timedout;
    if (!told && waited >= wait.noticems) {
      told = true;
      if (wait.notice) wait.notice();
    }
    // Short first: a hold lasts milliseconds; then no busier than every 5 ms.
    std::this_thread::sleep_for(sleep);
    sleep = std::min(sleep * 2, std::chrono::milliseconds(5));
  }
}

}  // namespace warpnav
