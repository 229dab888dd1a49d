// The number fields that the line models of the walk-only columns name are
// fields the compiled day can split their lines at: plain decimal fields
// of the built-in formats, in the order named, over days whose digits
// differ in count and sign.
#include <gtest/gtest.h>

#include <string>

#include "../output/output_capture.h"
#include "layout/compiled_line.h"
#include "settings/solar_views.h"

namespace {

using output_test::OutputTest;

class WalkOnlyFields : public OutputTest {};

TEST_F(WalkOnlyFields, SplitTheLinesTheyNumber) {
  const SolarCalendar& rec = calendar_at(kCalG);
  settings.bv = 2451545;
  for (const DayNumber day : {2451545, 2451575, 2299161, 1000000, 2816787, 2451544, 2400000}) {
    SCOPED_TRACE(day);
    // The Unix-style line: the day of the month and the year.
    const SolarDate date = day_to_solar(day, rec, kNoHour);
    const LineModel unix = unix_line(day, UnixDate{&rec, date, date.year, 0});
    ASSERT_EQ(unix.fields, 2u);
    EXPECT_EQ(unix.args[unix.field[0]].i, date.mday);
    EXPECT_EQ(unix.args[unix.field[1]].i, date.year);
    compiled::SplitLine split;
    EXPECT_TRUE(compiled::split_line(split, unix, "\n", 1));
    EXPECT_EQ(split.fields, 2u);

    // The day count: its first piece holds the count, the others follow.
    DayCount count;
    day_count_of(settings.bv, day, count);
    std::string rest;
    LineModel first;
    bool head = true;
    day_count_lines(count, [&](const LineModel& m) {
      if (head) {
        first = m;
        head = false;
        return;
      }
      char text[kLineBuffer];
      rest.append(text, format_args(text, sizeof text, m.format, m.args, m.count));
    });
    ASSERT_EQ(first.fields, 1u);
    EXPECT_EQ(first.args[first.field[0]].i, day - 2451545);
    EXPECT_TRUE(compiled::split_line(split, first, rest.data(), rest.size()));
    EXPECT_EQ(split.fields, 1u);
  }
}

}  // namespace
