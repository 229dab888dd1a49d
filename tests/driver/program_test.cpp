// Whole-program behaviour that command-line cases cannot express: a reader
// that goes away, and the console break.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// Runs a shell command line and returns its exit status.
int shell_status(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, EndlessRepeatEndsWhenItsReaderIsGone) {
  // timeout reports 124 if the program ran on after head left.
  const std::string run = std::string("timeout 20 ") + ZARNLT_BINARY + " 2000 1 1 '*' /d | head -1 >/dev/null";
  EXPECT_EQ(shell_status("bash -c \"set -o pipefail; " + run + "\""), 0);
}

TEST(Program, ConsoleBreakEndsWithStatusTwo) {
  const std::string run =
      std::string("timeout --preserve-status -s INT 1 ") + ZARNLT_BINARY + " 2000 1 1 '*' /d >/dev/null";
  EXPECT_EQ(shell_status(run), 2);
}

}  // namespace
