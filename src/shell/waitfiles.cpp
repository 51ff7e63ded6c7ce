// The wait for a game's files at start-up: the terminal in a quiet mode of its own, a look at
// the files ten times a second, Esc to give up.
#include "shell/waitfiles.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "universe/gamelock.h"

namespace warpnav {
namespace {

// Holds the number of the signal that came, 0 while none has. The handler does nothing but set it;
// waitforfiles acts on it after the loop.
volatile sig_atomic_t ended = 0;

void onend(int signal) {
  ended = signal;
}

bool whole(const GameFiles& files) {
  const FilesStamp stamp = stampfiles(files);
  if (!stamp[0].exists && !stamp[1].exists) return false;
  if (pathexists(journalpath(files.name))) return false;
  GameLock lock;
  std::string error;
  const LockResult r =
      lockgame(files.name, LockKind::shared, LockWait{0, 0, {}}, false, lock, error);
  // Only a timeout means that an import is still at work. Any other result, an error included,
  // counts as whole, so the wait can't go on for ever over a lock that fails.
  return r != LockResult::timedout;
}

}  // namespace

bool filescoming(const GameFiles& files) {
  const FilesStamp stamp = stampfiles(files);
  return !stamp[0].exists && !stamp[1].exists && pathexists(lockpath(files.name));
}

bool waitforfiles(const GameFiles& files, int fd) {
  const std::string line =
      "Waiting for " + gamebasename(files.name) + "'s files from warpnav-import (Esc gives up)\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
  termios saved{};
  const bool tty = ::tcgetattr(fd, &saved) == 0;
  if (tty) {
    termios quiet = saved;
    // Without ISIG, Ctrl-C arrives as the byte 0x03 and is read below like Esc, instead of killing
    // the program with the terminal still quiet.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &quiet);
  }
  // SIGTERM and SIGHUP come in only while it waits, and end it once the terminal is restored.
  sigset_t ends, before, waitmask;
  sigemptyset(&ends);
  sigaddset(&ends, SIGTERM);
  sigaddset(&ends, SIGHUP);
  // Blocked except inside ppoll: a signal landing between the test of `ended` and the wait stays
  // pending and interrupts ppoll at once.
  sigprocmask(SIG_BLOCK, &ends, &before);
  waitmask = before;
  struct sigaction sa {
  }, oldterm{}, oldhup{};
  sa.sa_handler = onend;
  sigaction(SIGTERM, &sa, &oldterm);
  sigaction(SIGHUP, &sa, &oldhup);
  sigdelset(&waitmask, SIGTERM);
  sigdelset(&waitmask, SIGHUP);

  bool came = false, gaveup = false;
  while (!ended && !gaveup && !(came = whole(files))) {
    pollfd in{fd, POLLIN, 0};
    const timespec tick{0, 100 * 1000000L};
    // 0 is a tick gone by (100 * 1000000 ns, a tenth of a second), -1 covers a signal's
    // interruption; the loop's condition then looks at both `ended` and the files.
    if (::ppoll(&in, 1, &tick, &waitmask) <= 0) continue;
    if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gaveup = true;
      continue;
    }
    char keys[64];
    const ssize_t n = ::read(fd, keys, sizeof keys);
    if (n <= 0) gaveup = true;
    for (ssize_t k = 0; k < n; ++k)
      if (keys[k] == 0x1b || keys[k] == 0x03) gaveup = true;
  }
  if (tty) ::tcsetattr(fd, TCSANOW, &saved);
  sigaction(SIGTERM, &oldterm, nullptr);
  sigaction(SIGHUP, &oldhup, nullptr);
  if (ended) {
    signal(static_cast<int>(ended), SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, static_cast<int>(ended));
    // Still blocked here, the raised signal would only stay pending.
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(static_cast<int>(ended));
  }
  // A signal that came after the last ppoll is delivered here, under the restored handlers.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return came;
}

}  // namespace warpnav
