// Signals, stop and continue, and raw reads on the terminal device: plain POSIX, no curses.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/terminal/termmap.h"

namespace warpnav {
namespace {

// What the signal handlers may touch: plain values only.
TtyHooks hooks;
volatile sig_atomic_t owns = 0;     // the program has the terminal in its own modes
volatile sig_atomic_t stopped = 0;  // stopped and continued since the last look

// What a fatal signal gives back without curses, fixed before the program takes the terminal:
// the shell's tty modes and a reset sequence (normal screen, keypad off, cursor shown).
int modesfd = -1;
termios shellmodes{};
int resetfd = -1;
char resetsequence[512];
size_t resetlength = 0;
// The fatal handler's own stack, so that it also runs when the stack itself ran out.
alignas(16) char handlerstack[1 << 16];

// Only async-signal-safe calls: tcsetattr, write, sigaction, sigprocmask, raise.
void onfatalsignal(int sig) {
  const int saved = errno;
  if (owns) {
    if (resetfd >= 0) {
      for (size_t at = 0; at < resetlength;) {
        const ssize_t n = ::write(resetfd, resetsequence + at, resetlength - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
    }
    if (modesfd >= 0) tcsetattr(modesfd, TCSANOW, &shellmodes);
  }
  owns = 0;
  // Then the signal's own end: the same status, and a core where the signal makes one.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  errno = saved;  // a signal blocked by the system's rules arrives on return
}

// Every signal whose default action ends the process, SIGKILL apart.
std::vector<int> fatalsignals() {
  std::vector<int> sigs = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                           SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
  sigs.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  sigs.push_back(SIGPWR);
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
  return sigs;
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
  stack_t stack{};
  stack.ss_sp = handlerstack;
  stack.ss_size = sizeof handlerstack;
  sigaltstack(&stack, nullptr);
  struct sigaction act {};
  sigemptyset(&act.sa_mask);
  act.sa_handler = onfatalsignal;
  act.sa_flags = SA_ONSTACK;
  // Faults (SEGV, BUS...), an abort, a kill or a timer alike must not leave the terminal raw.
  for (int sig : fatalsignals()) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(sig, &act, nullptr);  // nohup and the like stay
  }
  act.sa_flags = 0;
  act.sa_handler = onstop;
  sigaction(SIGTSTP, &act, nullptr);
  act.sa_handler = oncontinue;
  sigaction(SIGCONT, &act, nullptr);
  std::atexit(atexithook);
  std::set_terminate(onterminate);
}

void savettymodes(int fd) {
  if (tcgetattr(fd, &shellmodes) == 0) modesfd = fd;
}

void setttyreset(int fd, std::string_view sequence) {
  resetlength = std::min(sequence.size(), sizeof resetsequence);
  std::memcpy(resetsequence, sequence.data(), resetlength);
  resetfd = fd;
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
