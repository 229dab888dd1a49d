// The times of the sky columns: the built-in format, written digit by
// digit, gives the formatter's bytes for every minute of the day; other
// formats, and a buffer too short for the digits, are the formatter's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "output/output.h"
#include "text/format.h"

namespace {

TEST(SkyTimeText, EveryMinuteAsTheFormatterWritesIt) {
  const char* const formats[] = {"%d:%02d", "%02d:%02d", "%d時%02d分", "%2d:%02d", "%d:%02d "};
  for (const char* format : formats) {
    for (int minute = 0; minute < 1440; ++minute) {
      char want[64], got[64];
      const size_t nw = format_text(want, sizeof want, format, minute / 60, minute % 60);
      const size_t ng = sky_time_text(got, sizeof got, format, minute);
      ASSERT_EQ(std::string(got), std::string(want)) << format << " " << minute;
      ASSERT_EQ(ng, nw) << format << " " << minute;
    }
  }
  // A buffer too short for "23:59" is cut as the formatter cuts it.
  for (const size_t cap : {size_t{1}, size_t{3}, size_t{5}}) {
    char want[8] = "xxxxxxx", got[8] = "xxxxxxx";
    const size_t nw = format_text(want, cap, "%d:%02d", 23, 59);
    const size_t ng = sky_time_text(got, cap, "%d:%02d", 1439);
    EXPECT_EQ(ng, nw) << cap;
    EXPECT_EQ(0, std::memcmp(got, want, sizeof want)) << cap;
  }
}

}  // namespace
