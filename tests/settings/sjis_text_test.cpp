// The program's texts are written in UTF-8 in the sources and must reach the
// program as the Shift-JIS bytes it has always held: checked here against
// the known bytes, for built-in settings and for messages as they leave on
// standard error in a Shift-JIS locale.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "calendar/calendar.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "settings/settings.h"
#include "../support/read_all.h"

namespace {

std::string bytes(const char* text) { return std::string(text); }

TEST(SjisText, BuiltInSettingsHoldShiftJisBytes) {
  // 申: its second byte is 0x5C, the ASCII backslash.
  EXPECT_EQ(bytes(settings.shi[8]), "\x90\x5C");
  EXPECT_EQ(bytes(settings.kan[0]), "\x8D\x62");  // 甲
  EXPECT_EQ(bytes(settings.kan[9]), "\xE1\xA1");  // 癸
  EXPECT_EQ(bytes(settings.shi[0]), "\x8E\x71");  // 子
}

// What a call writes to standard error before the program ends, in a
// Shift-JIS locale, and the exit status.
template <class F>
std::pair<std::string, int> stderr_of(F f) {
  int fds[2];
  if (pipe(fds) != 0) return {"<pipe>", -1};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    platform_set_codeset("CP932");
    platform_set_fds(1, fds[1]);
    f();
    _exit(99);
  }
  close(fds[1]);
  const std::string text = read_all(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(SjisText, MessagesLeaveAsShiftJisBytes) {
  // 法は自然数でなければなりません
  const auto modulus = stderr_of([] { floor_divmod(1, 0); });
  EXPECT_EQ(modulus.first,
            "\x96\x40\x82\xCD\x8E\xA9\x91\x52\x90\x94\x82\xC5\x82\xC8\x82\xAF\x82\xEA\x82\xCE\x82\xC8\x82\xE8"
            "\x82\xDC\x82\xB9\x82\xF1\n");
  EXPECT_EQ(modulus.second, 1);
  // %sに終了日はありません, after the short title of the season-and-week calendar.
  const auto no_end = stderr_of([] { DayNumber d; year_bound(calendar_at(kCalH), kPlusInf, d); });
  const std::string tail = "\x82\xC9\x8F\x49\x97\xB9\x93\xFA\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";
  ASSERT_GE(no_end.first.size(), tail.size());
  EXPECT_EQ(no_end.first.substr(no_end.first.size() - tail.size()), tail);
  EXPECT_EQ(no_end.second, 1);
}

}  // namespace
