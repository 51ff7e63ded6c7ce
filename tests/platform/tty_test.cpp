// The ways out that must give the terminal back: an abort and std::terminate.
#include "platform/tty.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace warpnav {
namespace {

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
