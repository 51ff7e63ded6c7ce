// The raw wait for one key after a child program, on a pseudo-terminal of the test's own; the
// ways out that must give the terminal back (an abort, std::terminate).
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <string>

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
  const char text[] = "terminal given back\n";
  ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
  (void)n;
}

// Regression: an assertion, a library's abort or an uncaught exception left the terminal raw.
TEST(TtyDeathTest, AbortAndTerminateGiveTheTerminalBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<const char*, void (*)()> ways[] = {
      {"abort", [] { std::abort(); }},
      {"terminate", [] { std::terminate(); }},
  };
  for (const auto& [name, way] : ways) {
    EXPECT_DEATH(
        {
          installttyhooks(TtyHooks{leave, nullptr});
          setttyowned(true);
          way();
        },
        "terminal given back")
        << name;
  }
}

}  // namespace
}  // namespace warpnav
