// The computed lunisolar calendar: leap months and month starts of known
// years, the year table rebuilt from the rules, the 2033 reading, and the
// conversions in both directions over every day of 1873-2100.
#include "lunisolar/computed.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "../output/output_capture.h"
#include "calendar/almanac.h"
#include "calendar/calendar.h"

namespace {

struct Dated {
  int y, m, d;          // Gregorian
  int32_t year;         // 旧暦
  int16_t month, mday;  // negative month: leap
};

// Month starts and days published in Japanese almanacs, with the cases the
// rules are easy to get wrong on.
const Dated kDates[] = {
    {2026, 2, 17, 2026, 1, 1},    {2026, 12, 9, 2026, 11, 1},  {2026, 1, 1, 2025, 11, 13},
    {2025, 7, 25, 2025, -6, 1},   // 閏6
    {2025, 8, 23, 2025, 7, 1},    // 処暑 and the new moon on one JST day
    {1965, 10, 24, 1965, 10, 1},  // a month with two 中気
    {2026, 9, 25, 2026, 8, 15},   // 十五夜
    // 2033-34, the 冬至-priority reading.
    {2033, 8, 25, 2033, 8, 1},    {2033, 9, 23, 2033, 9, 1},   {2033, 10, 23, 2033, 10, 1},
    {2033, 11, 22, 2033, 11, 1},  {2033, 12, 22, 2033, -11, 1}, {2034, 1, 20, 2033, 12, 1},
    {2034, 2, 19, 2034, 1, 1},    {2034, 3, 20, 2034, 2, 1},
    // Where the table ends: its last month runs on into 1873.
    {1872, 12, 30, 1872, 12, 1},  {1873, 1, 1, 1872, 12, 3},   {1873, 1, 28, 1872, 12, 30},
    {1873, 1, 29, 1873, 1, 1},
};

TEST(ComputedLunisolar, KnownDatesBothWays) {
  for (const Dated& c : kDates) {
    LunisolarDate got{};
    ASSERT_TRUE(kyureki_date(gregorian_day(c.y, c.m, c.d), got)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(got.year, c.year) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(got.month, c.month) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(got.mday, c.mday) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(kyureki_to_day(c.year, c.month, c.mday), gregorian_day(c.y, c.m, c.d)) << c.year << " " << c.month;
  }
}

TEST(ComputedLunisolar, LeapMonthsOfRecentYears) {
  struct Year {
    int32_t year;
    int leap;
  };
  const Year years[] = {{2012, 3}, {2014, 9}, {2017, 5}, {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5},
                        {2033, 11}, {1965, 0}, {2013, 0}, {2015, 0}, {2016, 0}, {2018, 0}, {2019, 0},
                        {2021, 0}, {2022, 0}, {2024, 0}, {2026, 0}, {2027, 0}, {2034, 0}};
  for (const Year& y : years) {
    DayNumber new_year = 0;
    int leap = -1;
    ASSERT_TRUE(computed_lunisolar_year(y.year, new_year, leap)) << y.year;
    EXPECT_EQ(leap, y.leap) << y.year;
  }
}

// Where the year table and the computation both exist, from the first full
// years of the calendar the rules describe, they agree: the new-year day and
// the leap month of every year, and every day but those of two months whose
// new moon falls a few minutes before JST midnight (the table's calendar
// reckoned the local time of Kyoto, three minutes ahead of JST, with less
// precise instants): there the table begins the month a day later.
TEST(ComputedLunisolar, RebuildsTheTableYears1845To1872) {
  struct Late {
    int32_t year;
    int16_t month;
  };
  const Late late_in_table[] = {{1850, 9}, {1866, 4}};  // new moons at 23:56 and 23:58 JST
  for (int32_t year = 1845; year <= 1872; ++year) {
    const LunisolarYear& rec = lunisolar_table[year - lunisolar_first_year];
    DayNumber new_year = 0;
    int leap = -1;
    ASSERT_TRUE(computed_lunisolar_year(year, new_year, leap)) << year;
    EXPECT_EQ(new_year, gregorian_day(year, 1, 1) + rec.new_year_offset()) << year;
    EXPECT_EQ(leap, rec.leap_month()) << year;
    // And every day of the year.
    for (DayNumber day = new_year; day < new_year + lunisolar_year_length(rec); ++day) {
      LunisolarDate table{}, computed{};
      int16_t length = 0;
      ASSERT_TRUE(kyureki_date(day, table));
      ASSERT_TRUE(computed_lunisolar_date(day, computed, length));
      bool known = false;
      for (const Late& l : late_in_table) {
        known = known || (table.year == l.year && (table.month == l.month || computed.month == l.month));
      }
      if (known) continue;
      ASSERT_EQ(table.year, computed.year) << day;
      ASSERT_EQ(table.month, computed.month) << day;
      ASSERT_EQ(table.mday, computed.mday) << day;
    }
  }
}

// The record of a 旧暦 year (what the layout letter @ prints) says what
// the conversion of its days says: read as the year table is read, it gives
// every day of the year the date kyureki_date gives, and its length is the
// days to the next year's month 1, day 1. Computed years on both sides of
// the table, the table's own years, and the years of 2033 and 2034.
TEST(ComputedLunisolar, YearRecordsAgreeWithTheDaysOfTheYear) {
  const int32_t years[] = {-3999, -100, 500, 592, 593, 1200, 1872, 1873, 1874, 2000, 2001,
                           2012, 2023, 2032, 2033, 2034, 2100, 7997};
  for (const int32_t year : years) {
    SCOPED_TRACE(year);
    LunisolarYear rec{};
    DayNumber first = 0, end = 0;
    ASSERT_TRUE(kyureki_year_record(year, rec, first, end));
    EXPECT_EQ(first, gregorian_day(year, 1, 1) + rec.new_year_offset());
    EXPECT_EQ(end - first, lunisolar_year_length(rec));
    for (DayNumber day = first; day < end; ++day) {
      LunisolarDate want{};
      ASSERT_TRUE(kyureki_date(day, want)) << day;
      int16_t month = 0, mday = 0, length = 0;
      ASSERT_TRUE(lunisolar_month_day(rec, day - first, month, mday, length)) << day;
      ASSERT_EQ(want.year, year) << day;
      ASSERT_EQ(want.month, month) << day;
      ASSERT_EQ(want.mday, mday) << day;
    }
  }
  LunisolarYear rec{};
  DayNumber first = 0, end = 0;
  EXPECT_FALSE(kyureki_year_record(-4001, rec, first, end));  // outside the computed years
  EXPECT_FALSE(kyureki_year_record(7999, rec, first, end));   // its months 11 and 12 lie in 8000
}

// Every day from 1873 to 2100: the next day is the next day of the month or
// the first of the next month; months have 29 or 30 days; years 12 or 13
// months; and each date converts back to its day.
TEST(ComputedLunisolar, EveryDayOf1873To2100) {
  LunisolarDate prev{};
  int16_t prev_length = 0;
  int months_in_year = 0;
  ASSERT_TRUE(computed_lunisolar_date(gregorian_day(1873, 1, 1) - 1, prev, prev_length));
  for (DayNumber day = gregorian_day(1873, 1, 1); day <= gregorian_day(2100, 12, 31); ++day) {
    LunisolarDate d{};
    int16_t length = 0;
    ASSERT_TRUE(computed_lunisolar_date(day, d, length)) << day;
    if (d.mday == 1) {
      ASSERT_EQ(prev.mday, prev_length) << day;
      ASSERT_TRUE(prev_length == 29 || prev_length == 30) << day;
      const int pm = prev.month < 0 ? -prev.month : prev.month;
      if (d.month < 0) {
        ASSERT_EQ(-d.month, pm) << day;
      } else {
        ASSERT_EQ(d.month, pm % 12 + 1) << day;
      }
      if (d.month == 1) {
        ASSERT_EQ(d.year, prev.year + 1) << day;
        if (day > gregorian_day(1874, 1, 1)) {
          ASSERT_TRUE(months_in_year == 12 || months_in_year == 13) << day;
        }
        months_in_year = 0;
      } else {
        ASSERT_EQ(d.year, prev.year) << day;
      }
      ++months_in_year;
    } else {
      ASSERT_EQ(d.month, prev.month) << day;
      ASSERT_EQ(d.year, prev.year) << day;
      ASSERT_EQ(d.mday, prev.mday + 1) << day;
    }
    ASSERT_EQ(computed_lunisolar_to_day(d.year, d.month, d.mday), day) << day;
    prev = d;
    prev_length = length;
  }
}

TEST(ComputedLunisolar, RokuyoByMonthAndDay) {
  struct Case {
    int16_t month, mday;
    int index;
  };
  // 0 大安, 1 赤口, 2 先勝, 3 友引, 4 先負, 5 仏滅.
  const Case cases[] = {{1, 1, 2}, {11, 1, 0}, {11, 13, 0}, {-6, 1, 1}, {6, 1, 1},
                        {12, 30, 0}, {7, 1, 2}, {8, 15, 5}, {-11, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(rokuyo_index(c.month, c.mday), c.index) << c.month << " " << c.mday;
}

// Outside the years the computation covers there is no date, and no day.
TEST(ComputedLunisolar, RefusesWhatItDoesNotCover) {
  LunisolarDate d{};
  int16_t length = 0;
  EXPECT_FALSE(computed_lunisolar_date(kNone, d, length));
  EXPECT_FALSE(computed_lunisolar_date(kPlusInf, d, length));
  EXPECT_FALSE(kyureki_date(gregorian_day(9000, 1, 1), d));
  EXPECT_EQ(kyureki_to_day(9000, 1, 1), kNone);
  EXPECT_EQ(kyureki_to_day(-5000, 1, 1), kNone);
  EXPECT_TRUE(kyureki_date(gregorian_day(-3999, 6, 1), d));
}

}  // namespace

namespace output_test {
namespace {

using KyurekiColumn = OutputTest;

// The column's names and formats are settings: renamed 六曜 and title, a
// changed format and the compact form.
TEST_F(KyurekiColumn, NamesAndFormatsComeFromTheSettings) {
  for (auto& name : settings.wam) cut_at_comma(name);
  kyureki_column(gregorian_day(2026, 2, 17), {'D', 1});
  EXPECT_EQ(capture_.take_utf8(), "旧暦              2026   1  1  睦月      先勝\n");
  store_slot(settings.rokuyo[2], kNameSlot, sj("せんしょう").c_str());
  store_slot(settings.kname, kNameSlot, sj("旧").c_str());
  store_slot(settings.kfmt[0], kFormatSlot, "%s|%ld|%s|%d|%s|%s\n");
  kyureki_column(gregorian_day(2026, 2, 17), {'D', 1});
  EXPECT_EQ(capture_.take_utf8(), "旧|2026|  1|1|睦月      |せんしょう\n");
  column_modes.per_line = 0;
  kyureki_column(gregorian_day(2025, 7, 25), {'D', 1});
  outc('\n');
  EXPECT_EQ(capture_.take_utf8(), " K   2025  -6  1 閏水無月  赤口\n");
  // Without the month-name flag the name field is empty.
  settings.lunisolar_flags = 0;
  column_modes.per_line = 1;
  store_slot(settings.kfmt[0], kFormatSlot, "%-16s%6ld %3.3s%3d  %s%s\n");
  kyureki_column(gregorian_day(2025, 7, 25), {'D', 1});
  EXPECT_EQ(capture_.take_utf8(), "旧                2025  -6  1  赤口\n");
}

}  // namespace
}  // namespace output_test
