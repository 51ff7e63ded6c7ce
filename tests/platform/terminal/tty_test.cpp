// The raw wait for one key after a child program, on a pseudo-terminal of the test's own; the
// ways out that must give the terminal back (an abort, std::terminate).
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <tuple>

namespace warpnav {
namespace {

// A pseudo-terminal pair in raw mode: what is written to `master` is typed on `slave`.
struct Pty {
  int master = -1, slave = -1;
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave >= 0 && ::tcgetattr(slave, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(slave, TCSANOW, &t);
    }
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  // Whatever is left to read on the slave side.
  std::string left() const {
    std::string out;
    pollfd p{slave, POLLIN, 0};
    char b;
    while (::poll(&p, 1, 100) == 1 && (p.revents & POLLIN) && ::read(slave, &b, 1) == 1) out += b;
    return out;
  }
};

// A regression test: the keys typed right after the key that ends the wait were swallowed.
TEST(TtyTest, RawKeyTakesOneWholeKeyAndNothingAfterIt) {
  struct Case {
    const char* name;
    std::string typed, left;
  };
  const Case cases[] = {
      {"Letter", "ab", "b"},           {"Up", "\x1b[Ax7", "x7"}, {"ControlUp", "\x1b[1;5Aq", "q"},
      {"KeypadEnter", "\x1bOM5", "5"}, {"AltX", "\x1bxy", "y"},  {"Accented", "\xc3\xa9z", "z"},
      {"Escape", "\x1b", ""},          {"Enter", "\r\r", "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    ASSERT_GE(pty.slave, 0) << "no pseudo-terminal";
    ASSERT_EQ(::write(pty.master, c.typed.data(), c.typed.size()),
              static_cast<ssize_t>(c.typed.size()));
    EXPECT_TRUE(rawkey(pty.slave));
    EXPECT_EQ(pty.left(), c.left);
  }
}

TEST(TtyTest, RawKeyRestoresTheModesAndSeesAHangUp) {
  Pty pty;
  ASSERT_GE(pty.slave, 0) << "no pseudo-terminal";
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
  t.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &t), 0);
  ASSERT_EQ(::write(pty.master, "k", 1), 1);
  EXPECT_TRUE(rawkey(pty.slave));
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  // The terminal goes away: no key will come.
  ::close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(rawkey(pty.slave));
}

void leave() {
  const char text[] = "left by the hook\n";
  ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
  (void)n;
}

// Regression: an assertion, a library's abort or an uncaught exception left the terminal raw.
// A signal writes the fixed reset sequence (here to standard error, where the test reads it).
TEST(TtyDeathTest, AbortAndTerminateGiveTheTerminalBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::tuple<const char*, void (*)(), const char*> ways[] = {
      {"abort", [] { std::abort(); }, "reset sequence"},
      {"terminate", [] { std::terminate(); }, "left by the hook"},
      {"segmentation fault", [] { ::raise(SIGSEGV); }, "reset sequence"},
      {"user signal", [] { ::raise(SIGUSR1); }, "reset sequence"},
  };
  for (const auto& [name, way, given] : ways) {
    EXPECT_DEATH(
        {
          installttyhooks(TtyHooks{leave, nullptr});
          setttyreset(STDERR_FILENO, "reset sequence\n");
          setttyowned(true);
          way();
        },
        given)
        << name;
  }
}

// The signal still ends the process as it would have: killed by that very signal.
TEST(TtyDeathTest, AFatalSignalEndsTheProcessAsItWould) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGSEGV, SIGUSR1, SIGALRM, SIGPIPE, SIGXFSZ, SIGRTMIN}) {
    EXPECT_EXIT(
        {
          installttyhooks(TtyHooks{leave, nullptr});
          setttyreset(STDERR_FILENO, "reset sequence\n");
          setttyowned(true);
          ::raise(sig);
        },
        ::testing::KilledBySignal(sig), "reset sequence")
        << sig;
  }
}

}  // namespace
}  // namespace warpnav
