// The 旧暦 column's repeat step against a walk day by day: from a day, the
// day a step of months or years leads to is found by counting the changes
// of month from one day to the next (a leap month is a month), and its
// date is the same day of the month, or the month's last day when the
// month is shorter. Days from the computed years before the year table, its
// first new year, the table, its end in 1873, leap months and the 2033
// reading.
#include "lunisolar/computed.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "calendar/almanac.h"
#include "calendar/calendar.h"
#include "platform/platform.h"
#include "platform/platform_test.h"

namespace {

bool same_month(const LunisolarDate& a, const LunisolarDate& b) { return a.year == b.year && a.month == b.month; }

LunisolarDate date_of(DayNumber day) {
  LunisolarDate d{};
  EXPECT_TRUE(kyureki_date(day, d)) << day;
  return d;
}

// The day count months from day, and the length of that month, by walking.
DayNumber walk_months(DayNumber day, int count, int& length) {
  DayNumber d = day;
  LunisolarDate at = date_of(d);
  for (int left = count < 0 ? -count : count; left > 0;) {
    d += count > 0 ? 1 : -1;
    const LunisolarDate next = date_of(d);
    if (!same_month(next, at)) --left;
    at = next;
  }
  // To the month's first day, then to its last.
  while (same_month(date_of(d - 1), at)) --d;
  length = 1;
  while (same_month(date_of(d + length), at)) ++length;
  return d;
}

struct Start {
  int y, m, d;  // Gregorian
};

const Start kStarts[] = {
    {2026, 1, 1},   {2026, 1, 18},  {2025, 6, 1},  {2025, 7, 25}, {2025, 8, 22},  // 閏6 of 2025
    {2033, 12, 22}, {2033, 11, 30}, {2034, 1, 19},                                // 閏11 of 2033
    {1872, 11, 1},  {1872, 12, 30}, {1873, 1, 28}, {1873, 1, 29},                 // the table's end
    {592, 12, 20},  {593, 2, 9},    {593, 3, 10},                                 // its first new year
    {1600, 5, 5},   {1221, 2, 28},  {-3990, 3, 3}, {7990, 1, 1},
};

TEST(KyurekiStep, MonthsAsTheWalkOfTheDays) {
  for (const Start& s : kStarts) {
    const DayNumber day = gregorian_day(s.y, s.m, s.d);
    const LunisolarDate date = date_of(day);
    for (const int count : {1, 2, 3, 13, 25, -1, -2, -14}) {
      int32_t days = 0;
      ASSERT_TRUE(kyureki_step(day, date, {'M', count}, days)) << s.y << "-" << s.m << "-" << s.d << " " << count;
      int length = 0;
      const DayNumber first = walk_months(day, count, length);
      const int mday = date.mday < length ? date.mday : length;
      EXPECT_EQ(day + days, first + mday - 1) << s.y << "-" << s.m << "-" << s.d << " by " << count << " months";
    }
  }
}

TEST(KyurekiStep, YearsToTheSameDate) {
  // Standard error into a file: the step says nothing there.
  FILE* err = tmpfile();
  ASSERT_NE(err, nullptr);
  out_flush();
  platform_set_fds(1, fileno(err));
  for (const Start& s : kStarts) {
    const DayNumber day = gregorian_day(s.y, s.m, s.d);
    const LunisolarDate date = date_of(day);
    for (const int count : {1, 2, 8, -1, -7}) {
      int32_t days = 0;
      ASSERT_TRUE(kyureki_step(day, date, {'Y', count}, days)) << s.y << "-" << s.m << "-" << s.d << " " << count;
      const LunisolarDate to = date_of(day + days);
      EXPECT_EQ(to.year, date.year + count) << s.y << "-" << s.m << "-" << s.d << " by " << count << " years";
      // A leap month the year lacks is its regular month.
      const bool same = to.month == date.month || (date.month < 0 && to.month == -date.month);
      EXPECT_TRUE(same) << s.y << "-" << s.m << "-" << s.d << " by " << count << ": month " << to.month;
      // The same day, or the last of a shorter month.
      const bool last = !same_month(date_of(day + days + 1), to);
      EXPECT_TRUE(to.mday == date.mday || (to.mday < date.mday && last))
          << s.y << "-" << s.m << "-" << s.d << " by " << count << ": day " << to.mday;
    }
  }
  out_flush();
  platform_set_fds(1, 2);
  // Nothing is said about the leap months the years stepped to lack.
  EXPECT_EQ(lseek(fileno(err), 0, SEEK_END), 0);
  fclose(err);
}

TEST(KyurekiStep, LeapMonthsAndShortMonths) {
  struct Row {
    Start from;
    uint8_t unit;
    int count;
    LunisolarDate to;
  };
  const Row kRows[] = {
      {{2025, 6, 25}, 'M', 1, {2025, -6, 1}},    // 6/1 to 閏6/1
      {{2025, 6, 25}, 'M', 2, {2025, 7, 1}},     // over the leap month
      {{2025, 7, 25}, 'Y', 1, {2026, 6, 1}},     // 2026 has no 閏6
      {{2025, 7, 25}, 'Y', -1, {2024, 6, 1}},
      {{2026, 1, 18}, 'M', 1, {2025, 12, 29}},   // 11/30 to the last day of 12, a short month
      {{2026, 1, 1}, 'Y', 1, {2026, 11, 13}},
      {{2026, 1, 1}, 'Y', 2, {2027, 11, 13}},
      {{2033, 12, 22}, 'M', -1, {2033, 11, 1}},  // 閏11 of 2033 back to 11
      {{1873, 1, 28}, 'M', 1, {1873, 1, 29}},    // from the table's last month into the computed calendar
  };
  for (const Row& r : kRows) {
    const DayNumber day = gregorian_day(r.from.y, r.from.m, r.from.d);
    int32_t days = 0;
    ASSERT_TRUE(kyureki_step(day, date_of(day), {r.unit, r.count}, days));
    const LunisolarDate to = date_of(day + days);
    EXPECT_EQ(to.year, r.to.year) << r.from.y << "-" << r.from.m << "-" << r.from.d;
    EXPECT_EQ(to.month, r.to.month) << r.from.y << "-" << r.from.m << "-" << r.from.d;
    EXPECT_EQ(to.mday, r.to.mday) << r.from.y << "-" << r.from.m << "-" << r.from.d;
  }
}

TEST(KyurekiStep, OtherUnitsAndTheEnds) {
  const DayNumber day = gregorian_day(2026, 1, 1);
  const LunisolarDate date = date_of(day);
  int32_t days = -1;
  EXPECT_FALSE(kyureki_step(day, date, {'D', 1}, days));
  EXPECT_FALSE(kyureki_step(day, date, {'A', 1}, days));
  // The low 16 bits of the count, as the solar columns read it: none is
  // the 30 days of a step that is neither months nor years.
  ASSERT_TRUE(kyureki_step(day, date, {'M', 65536}, days));
  EXPECT_EQ(days, 30);
  ASSERT_TRUE(kyureki_step(day, date, {'M', 65537}, days));
  EXPECT_EQ(date_of(day + days).month, 12);
  // No date past the computed years.
  const DayNumber late = gregorian_day(7999, 6, 1);
  EXPECT_FALSE(kyureki_step(late, date_of(late), {'Y', 1}, days));
  EXPECT_FALSE(kyureki_step(late, date_of(late), {'M', 12}, days));
  const DayNumber early = gregorian_day(-3999, 6, 1);
  EXPECT_FALSE(kyureki_step(early, date_of(early), {'Y', -2}, days));
}

}  // namespace
