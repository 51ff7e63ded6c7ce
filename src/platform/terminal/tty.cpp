// Signals, stop and continue, and raw reads on the terminal device: plain POSIX, no curses.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <string>

#include "platform/terminal/termmap.h"

namespace warpnav {
namespace {

// What the signal handlers may touch: plain values only.
TtyHooks hooks;
volatile sig_atomic_t owns = 0;     // the program has the terminal in its own modes
volatile sig_atomic_t stopped = 0;  // stopped and continued since the last look

void onfatalsignal(int sig) {
  if (owns && hooks.leave) hooks.leave();
  owns = 0;
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Every way out through std::terminate (an exception nothing caught) gives the terminal back
// before the abort.
[[noreturn]] void onterminate() {
  if (owns && hooks.leave) hooks.leave();
  owns = 0;
  std::abort();
}

void oncontinue(int) {
  stopped = 1;
}

void onstop(int) {
  int saved = errno;
  bool owned = owns;
  if (owned && hooks.leave) hooks.leave();
  owns = 0;
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Running again: the main line restores the modes and redraws.
  struct sigaction act {};
  act.sa_handler = onstop;
  sigemptyset(&act.sa_mask);
  sigaction(SIGTSTP, &act, nullptr);
  owns = owned;
  stopped = 1;
  errno = saved;
}

void atexithook() {
  if (hooks.atexit) hooks.atexit();
}

}  // namespace

void installttyhooks(const TtyHooks& h) {
  hooks = h;
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction act {};
  sigemptyset(&act.sa_mask);
  act.sa_handler = onfatalsignal;
  // SIGABRT too: an assertion or a library's abort must not leave the terminal raw.
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGABRT}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(sig, &act, nullptr);  // nohup and the like stay
  }
  act.sa_handler = onstop;
  sigaction(SIGTSTP, &act, nullptr);
  act.sa_handler = oncontinue;
  sigaction(SIGCONT, &act, nullptr);
  std::atexit(atexithook);
  std::set_terminate(onterminate);
}

void setttyowned(bool owned) {
  owns = owned ? 1 : 0;
}

bool ttyowned() {
  return owns != 0;
}

bool takecontinued() {
  if (!stopped) return false;
  stopped = 0;
  return true;
}

void stopself() {
  ::raise(SIGTSTP);
}

std::FILE* opentty() {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "r+");
  if (f == nullptr) ::close(fd);
  return f;
}

bool rawkey(int fd) {
  termios saved{};
  bool modes = tcgetattr(fd, &saved) == 0;
  if (modes) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }
  char b = 0;
  ssize_t n;
  while ((n = ::read(fd, &b, 1)) < 0 && errno == EINTR) {
  }
  // One byte at a time, and only while the key is unfinished: a terminal sends a key's sequence
  // in one go, so a pause means it has ended, and whatever is typed next stays for the program.
  std::string key(1, b);
  while (n == 1 && !keycomplete(key)) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, 50);
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 1 || !(p.revents & POLLIN) || ::read(fd, &b, 1) != 1) break;
    key += b;
  }
  if (modes) tcsetattr(fd, TCSANOW, &saved);
  return n == 1;
}

}  // namespace warpnav
