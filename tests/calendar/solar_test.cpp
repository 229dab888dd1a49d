#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "calendar/calendar.h"
#include "input/input.h"
#include "platform/platform_test.h"
#include "../support/run_state_guard.h"
#include "settings/solar_views.h"

namespace {

struct Date {
  int32_t year;
  int16_t month, mday, weekday;
  bool operator==(const Date&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Date& d) {
  return os << d.year << "-" << d.month << "-" << d.mday << "/" << d.weekday;
}

// Keeps the settings, and holds the hour and repeat step the conversions
// are given.
class CalendarSolar : public ::testing::Test {
 protected:
  void SetUp() override {
    time_of_day = {255, 0, 0};
    repeat = {'D', 0};
  }
  void TearDown() override {
    time_of_day = {255, 0, 0};
  }
  static inline RepeatStep repeat = {'D', 0};
  static Date to_date(int index, DayNumber day, int32_t* step = nullptr) {
    Date d{};
    const SolarDate sd = day_to_solar(day, calendar_at(index), time_of_day.hour);
    d = {sd.year, sd.month, sd.mday, sd.weekday};
    if (step) *step = solar_step(calendar_at(index), day, sd, repeat, time_of_day.hour);
    return d;
  }
  static DayNumber to_day(int index, const Date& d) {
    return solar_to_day(calendar_at(index), d.year, d.month, d.mday, d.weekday, time_of_day.hour);
  }

 private:
  RunStateGuard guard_;
};

// Dates that exist, in both directions.
TEST_F(CalendarSolar, KnownDatesBothWays) {
  struct Case {
    int index;
    Date date;
    DayNumber day;
  } cases[] = {
      {kCalG, {2000, 1, 1, 1}, 2451545},   {kCalG, {2000, 2, 29, 1}, 2451604},
      {kCalG, {2000, 3, 1, 1}, 2451605},   {kCalG, {1582, 10, 15, 1}, 2299161},
      {kCalG, {1900, 2, 28, 1}, 2415079},  {kCalG, {1900, 3, 1, 1}, 2415080},
      {kCalG, {1, 1, 1, 1}, 1721426},      {kCalG, {0, 12, 31, 1}, 1721425},
      {kCalG, {-4713, 11, 24, 1}, 0},      {kCalJ, {1582, 10, 4, 1}, 2299160},
      {kCalJ, {-44, 1, 1, 1}, 1704987},    {kCalJ, {-4712, 1, 1, 1}, 0},
      {kCalJ, {1900, 2, 29, 1}, 2415092},  {kCalF, {1, 1, 1, 1}, 2375840},
      {kCalF, {0, 13, 5, 1}, 2375839},     {kCalF, {3, 13, 6, 1}, 2376935},
      {kCalF, {4, 1, 1, 1}, 2376936},      {kCalI, {1, 1, 1, 1}, 1948440},
      {kCalI, {1420, 9, 24, 1}, 2451545},  {kCalI, {1, 12, 29, 1}, 1948793},
      {kCalI, {2, 1, 1, 1}, 1948794},      {kCalH, {2000, 1, 1, 7}, 2451545},
      {kCalH, {2002, 1, 1, 1}, 2452274},   {kCalH, {2000, 4, 14, 7}, 2451909},
      {kCalH, {2001, 1, 1, 1}, 2451910},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_day(c.index, c.date), c.day) << c.index << " " << c.date;
    EXPECT_EQ(to_date(c.index, c.day), c.date) << c.index << " " << c.day;
  }
}

// The first and last days of the range lie further than 2^31 days from
// the epochs: their years are of their own end of the range, not wrapped to
// the other (the values from the usual Julian-day formulas).
TEST_F(CalendarSolar, TheEndsOfTheDayRangeNameTheirOwnYears) {
  struct Case {
    int index;
    DayNumber day;
    int32_t year;
    int16_t month, mday;
  } cases[] = {
      {kCalG, INT32_MIN, -5884323, 5, 15},     {kCalG, INT32_MIN + 1, -5884323, 5, 16},
      {kCalG, -2147400000, -5884094, 5, 24},   {kCalG, -2140000000, -5863834, 11, 26},
      {kCalG, INT32_MAX - 1, 5874898, 6, 2},   {kCalJ, INT32_MIN + 1, -5884202, 3, 17},
  };
  for (const Case& c : cases) {
    const Date d = to_date(c.index, c.day);
    EXPECT_EQ(d.year, c.year) << c.index << " " << c.day;
    EXPECT_EQ(d.month, c.month) << c.index << " " << c.day;
    EXPECT_EQ(d.mday, c.mday) << c.index << " " << c.day;
  }
}

// Months and days out of range count on from the year or month start.
TEST_F(CalendarSolar, OutOfRangeFieldsSpillOver) {
  struct Case {
    int index;
    Date given;
    Date shown;
  } cases[] = {
      {kCalG, {2000, 13, 1, 1}, {2001, 1, 1, 1}},   {kCalG, {2000, 1, 32, 1}, {2000, 2, 1, 1}},
      {kCalG, {2000, 1, 0, 1}, {1999, 12, 31, 1}},  {kCalG, {2000, 0, 1, 1}, {1999, 12, 1, 1}},
      {kCalG, {2000, -1, 1, 1}, {1999, 11, 1, 1}},  {kCalG, {2000, 3, -1, 1}, {2000, 2, 28, 1}},
      {kCalG, {2001, 2, 29, 1}, {2001, 3, 1, 1}},   {kCalG, {2000, 25, 1, 1}, {2002, 1, 1, 1}},
      {kCalF, {1, 13, 6, 1}, {2, 1, 1, 1}},         {kCalI, {1, 12, 30, 1}, {2, 1, 1, 1}},
      // Season 4, week 14 of the 52-week year 2001 is the first Sunday of 2002.
      {kCalH, {2001, 4, 14, 1}, {2002, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_date(c.index, to_day(c.index, c.given)), c.shown) << c.index << " " << c.given;
  }
}

// Every day maps to a date that maps back to it, and consecutive days give
// consecutive dates.
TEST_F(CalendarSolar, RoundTripsOverConsecutiveDays) {
  const int indexes[] = {kCalF, kCalG, kCalH, kCalI, kCalJ};
  for (int index : indexes) {
    const SolarCalendar& rec = calendar_at(index);
    const bool weeks = rec.unit() == 7;
    Date previous = to_date(index, 2290000);
    for (DayNumber day = 2290001; day < 2480000; ++day) {
      const Date d = to_date(index, day);
      ASSERT_EQ(to_day(index, d), day) << index << " " << d;
      if (weeks) {
        ASSERT_EQ(d.weekday, previous.weekday % 7 + 1) << day;
      } else {
        ASSERT_EQ(d.weekday, 1);
      }
      if (!weeks || d.weekday == 1) {
        const bool next_in_month = d.year == previous.year && d.month == previous.month && d.mday == previous.mday + 1;
        const bool next_month = d.mday == 1 && ((d.year == previous.year && d.month == previous.month + 1) ||
                                                (d.year == previous.year + 1 && d.month == 1));
        ASSERT_TRUE(next_in_month || next_month) << index << " " << previous << " -> " << d;
      } else {
        ASSERT_EQ(d.year, previous.year);
        ASSERT_EQ(d.month, previous.month);
        ASSERT_EQ(d.mday, previous.mday);
      }
      previous = d;
    }
  }
  // Far from the epochs too, with negative day numbers.
  for (int index : indexes) {
    for (DayNumber day = -3000000; day < 9000000; day += 997) {
      ASSERT_EQ(to_day(index, to_date(index, day)), day) << index;
    }
  }
}

// Leap years follow from the cycle parameters alone.
TEST_F(CalendarSolar, LeapYearsOfTheBuiltInCalendars) {
  struct Case {
    int index;
    int32_t first, last;
    Date probe;  // year replaced by each year in [first, last]
    std::set<int32_t> leap;
  } cases[] = {
      {kCalG, 1896, 1912, {0, 2, 29, 1}, {1896, 1904, 1908, 1912}},
      {kCalG, 1996, 2004, {0, 2, 29, 1}, {1996, 2000, 2004}},
      {kCalJ, 1896, 1904, {0, 2, 29, 1}, {1896, 1900, 1904}},
      {kCalF, 1, 50, {0, 13, 6, 1}, {3, 7, 11, 16, 20, 24, 28, 32, 36, 40, 44, 49}},
      {kCalI, 1, 30, {0, 12, 30, 1}, {2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29}},
      {kCalH, 1999, 2023, {0, 4, 14, 1}, {2000, 2005, 2011, 2017, 2022}},
  };
  for (const Case& c : cases) {
    for (int32_t year = c.first; year <= c.last; ++year) {
      Date probe = c.probe;
      probe.year = year;
      EXPECT_EQ(to_date(c.index, to_day(c.index, probe)) == probe, c.leap.count(year) == 1) << c.index << " " << year;
    }
  }
  // 53-week years are 371 days long, the others 364.
  for (int32_t year = 1999; year <= 2023; ++year) {
    const int32_t length = to_day(kCalH, {year + 1, 1, 1, 1}) - to_day(kCalH, {year, 1, 1, 1});
    const bool long_year = year == 2000 || year == 2005 || year == 2011 || year == 2017 || year == 2022;
    EXPECT_EQ(length, long_year ? 371 : 364) << year;
  }
}

TEST_F(CalendarSolar, IslamicDayBeginsAtEighteen) {
  struct Case {
    uint8_t hour;
    Date shown;
    int32_t shift;
  } cases[] = {
      {255, {1420, 9, 24, 1}, 0}, {0, {1420, 9, 24, 1}, 0},   {17, {1420, 9, 24, 1}, 0},
      {18, {1420, 9, 25, 1}, 1},  {23, {1420, 9, 25, 1}, 1},
  };
  for (const Case& c : cases) {
    time_of_day = {c.hour, 0, 0};
    EXPECT_EQ(day_start_shift(calendar_at(kCalI), time_of_day.hour), c.shift) << int{c.hour};
    EXPECT_EQ(day_start_shift(calendar_at(kCalG), time_of_day.hour), 0) << int{c.hour};
    EXPECT_EQ(to_date(kCalI, 2451545), c.shown) << int{c.hour};
    EXPECT_EQ(to_day(kCalI, c.shown), 2451545) << int{c.hour};
  }
  // The difference wraps at 8 bits: hour 200 - (-6) is -50, two days back.
  time_of_day = {200, 0, 0};
  EXPECT_EQ(day_start_shift(calendar_at(kCalI), time_of_day.hour), -3);
}

TEST_F(CalendarSolar, RepeatStepToTheSameDateLater) {
  struct Case {
    uint8_t unit;
    int32_t count;
    Date from;
    int32_t step;
  } cases[] = {
      {'D', 5, {2000, 1, 31, 1}, 30},     {'M', 0, {2000, 1, 31, 1}, 30},
      {'M', 1, {2000, 1, 31, 1}, 31},     {'M', 1, {2000, 3, 31, 1}, 31},  // 31 April is 1 May
      {'M', -1, {2000, 3, 1, 1}, -29},    {'M', 12, {2000, 1, 1, 1}, 366},
      {'Y', 1, {2000, 2, 29, 1}, 366},    {'Y', -1, {2000, 3, 1, 1}, -366},
      {'Y', 4, {2000, 1, 1, 1}, 1461},
      // Only the low 16 bits count, as a signed value: 0x10001 is 1, 0xFFFF is -1.
      {'Y', 0x10001, {2000, 1, 1, 1}, 366}, {'Y', 0xFFFF, {2000, 1, 1, 1}, -365},
      {'Y', 0x10000, {2000, 1, 1, 1}, 30},
  };
  for (const Case& c : cases) {
    repeat.unit = c.unit;
    repeat.count = c.count;
    int32_t step = 0;
    const DayNumber day = to_day(kCalG, c.from);
    EXPECT_EQ(to_date(kCalG, day, &step), c.from);
    EXPECT_EQ(step, c.step) << c.unit << c.count << " " << c.from;
  }
  // In a week calendar the step keeps the weekday.
  repeat.unit = 'Y';
  repeat.count = 1;
  int32_t step = 0;
  to_date(kCalH, 2451545, &step);
  EXPECT_EQ(step, 371);
}

TEST_F(CalendarSolar, InfiniteYearsGiveTheRecordBounds) {
  struct Case {
    int index;
    int32_t year;
    DayNumber day;
  } cases[] = {
      {kCalF, kPlusInf, 2380687}, {kCalF, kNone, 2375840}, {kCalJ, kNone, 1704987},
      {kCalJ, kPlusInf, 2299160}, {kCalG, kNone, 2299161}, {kCalI, kNone, 1948440},
  };
  for (const Case& c : cases) {
    DayNumber day = 0;
    EXPECT_TRUE(year_bound(calendar_at(c.index), c.year, day));
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(to_day(c.index, {c.year, 5, 5, 1}), c.day);
  }
  DayNumber day = 12345;
  EXPECT_FALSE(year_bound(calendar_at(kCalH), 2000, day));
  EXPECT_EQ(day, 12345);
  // The bound is answered before the record's unit is checked.
  calendar_at(kCalF).words[8] = -1;
  EXPECT_EQ(to_day(kCalF, {kPlusInf, 1, 1, 1}), 2380687);
}

using CalendarSolarDeathTest = CalendarSolar;

TEST_F(CalendarSolarDeathTest, MissingBoundsAndUnusableRecordsAreFatal) {
  // The title is shown up to its first blank.
  store_slot(calendar_at(kCalH).names[0], kNameSlot, "Seasons and weeks");
  EXPECT_EXIT((platform_set_codeset("CP932"), to_day(kCalH, {kPlusInf, 1, 1, 1})), ::testing::ExitedWithCode(1),
              "^Seasons\202\311\217\111\227\271\223\372\202\315\202\240\202\350\202\334\202\271\202\361\n$" /* に終了日はありません */);
  EXPECT_EXIT((platform_set_codeset("CP932"), to_day(kCalH, {kNone, 1, 1, 1})), ::testing::ExitedWithCode(1),
              "^Seasons\202\311\212\112\216\156\223\372\202\315\202\240\202\350\202\334\202\271\202\361\n$" /* に開始日はありません */);
  EXPECT_EXIT((platform_set_codeset("CP932"), to_day(kCalG, {kPlusInf, 1, 1, 1})), ::testing::ExitedWithCode(1), "");

  calendar_at(kCalG).words[8] = -7;
  const char* unusable =
      "^\225\275\213\103\221\276\227\172\227\357\210\310\212\117\202\315\216\147\202\246\202\334\202\271\202\361\n$" /* 平気太陽暦以外は使えません */;
  EXPECT_EXIT((platform_set_codeset("CP932"), to_day(kCalG, {2000, 1, 1, 1})), ::testing::ExitedWithCode(1), unusable);
  EXPECT_EXIT((platform_set_codeset("CP932"), to_date(kCalG, 2451545)), ::testing::ExitedWithCode(1), unusable);
}

// Broken parameters end with the modulus message or give some date, but
// never read past the record.
TEST_F(CalendarSolarDeathTest, BrokenParametersAreRefused) {
  const char* modulus = "^\226\100\202\315\216\251\221\122\220\224\202\305\202\310\202\257\202\352\202\316\202\310\202\350\202\334\202\271\202\361\n$";
  struct Case {
    int word;
    int32_t value;
    bool to_day_fatal;  // the outermost cycle length divides only towards dates
  } fatal_cases[] = {
      {10, 0, true},  // no months in a year
      {11, 0, false},  // outermost cycle of no units
      {15, 0, true},  // cycle of no years
      {16, -100, true},
      {9, 40, true},  // levels cut to 3: the third cycle has no years
  };
  for (const Case& c : fatal_cases) {
    SolarCalendar& rec = calendar_at(kCalG);
    const int32_t old = rec.words[c.word];
    rec.words[c.word] = c.value;
    EXPECT_EXIT((platform_set_codeset("CP932"), to_date(kCalG, 2451545)), ::testing::ExitedWithCode(1), modulus) << c.word;
    if (c.to_day_fatal) {
      EXPECT_EXIT((platform_set_codeset("CP932"), to_day(kCalG, {2000, 1, 1, 1})), ::testing::ExitedWithCode(1),
                  modulus)
          << c.word;
    }
    rec.words[c.word] = old;
  }
  // Month lengths that do not cover the year: the last table entry takes
  // the rest of the year.
  SolarCalendar& g = calendar_at(kCalG);
  for (int i = 19; i < 31; ++i) g.words[i] = 1;
  const Date d = to_date(kCalG, 2451545);
  EXPECT_EQ(d.month, 3);  // counting month 12, after March 1999 to February 2000
  EXPECT_EQ(d.year, 2000);
  // More months than the table holds: months past it have no length.
  g.words[10] = 200;
  EXPECT_EQ(to_day(kCalG, {0, 150, 1, 1}), to_day(kCalG, {0, 16, 1, 1}));
  to_date(kCalG, 2451545);
}

TEST_F(CalendarSolar, AlternativeMonthTableAndNewYear) {
  // A 12-month record with alt_modulus 2: odd years take the Islamic months.
  SolarCalendar& g = calendar_at(kCalG);
  g.words[31] = 2;
  g.words[32] = 0;
  EXPECT_EQ(&month_table_record(2000, g), &g);
  EXPECT_EQ(&month_table_record(2001, g), &calendar_at(kCalI));
  EXPECT_EQ(&month_table_record(-1, g), &calendar_at(kCalI));
  g.words[10] = 13;
  EXPECT_EQ(&month_table_record(2001, g), &g);
  g.words[10] = 12;
  g.words[8] = -1;
  EXPECT_EQ(&month_table_record(2001, g), &g);
  g.words[8] = 1;
  g.words[31] = 0;
  EXPECT_EQ(&month_table_record(2001, g), &g);

  // Built-in records: the year number always changes on month 1, day 1.
  EXPECT_EQ(before_new_year(calendar_at(kCalG), 1, 1), 0);
  // New year on month 2, day 4 (bytes 1 and 2 of word 7), day offset 3.
  g.words[7] = (3 << 24) | (2 << 16) | (4 << 8);
  struct Case {
    int16_t month, mday;
    int before;
  } cases[] = {
      {1, 30, 1}, {2, 3, 1}, {2, 4, 0}, {3, 1, 0}, {-1, 5, 1}, {-2, 3, 1}, {-2, 5, 0},
      {2, -4, 0},  // below -day_offset: 15 - (-4) = 19
      {2, -3, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(before_new_year(g, c.month, c.mday), c.before) << c.month << "/" << c.mday;
}


// A memo gives exactly what the full conversion gives: over consecutive days
// (where it steps within months), across jumps, near the ends of the 32-bit
// range, with day starts and odd parameters, and after the record or the
// month table it read has been changed in place.
class CalendarSolarMemo : public CalendarSolar {
 protected:
  // Walks count days from first, then a few jumps, comparing every result.
  static void walk(const SolarCalendar& rec, DayNumber first, int32_t count, Hour hour) {
    SolarMemo memo;
    for (int64_t k = 0; k < count; ++k) {
      const DayNumber day = static_cast<DayNumber>(static_cast<uint32_t>(first) + static_cast<uint32_t>(k));
      expect_same(rec, day, hour, memo);
      expect_same(rec, day, hour, memo);  // the same day again
    }
    for (const int32_t jump : {0, -1, 40, 39})
      expect_same(rec, static_cast<DayNumber>(static_cast<uint32_t>(first) + static_cast<uint32_t>(jump)), hour, memo);
  }
  static void expect_same(const SolarCalendar& rec, DayNumber day, Hour hour, SolarMemo& memo) {
    const SolarDate full = day_to_solar(day, rec, hour);
    const SolarDate fast = day_to_solar(day, rec, hour, memo);
    ASSERT_EQ((Date{fast.year, fast.month, fast.mday, fast.weekday}),
              (Date{full.year, full.month, full.mday, full.weekday}))
        << "day " << day << " hour " << int{hour};
  }
};

TEST_F(CalendarSolarMemo, BuiltInCalendarsOverLongRuns) {
  for (int index : {kCalF, kCalG, kCalH, kCalI, kCalJ}) {
    for (Hour hour : {kNoHour, Hour{17}, Hour{18}}) {
      walk(calendar_at(index), 2290000, 40000, hour);
      walk(calendar_at(index), -1800000, 3000, hour);
      walk(calendar_at(index), INT32_MAX - 1500, 3000, hour);  // wraps past the end
      walk(calendar_at(index), INT32_MIN, 1500, hour);
    }
  }
}

TEST_F(CalendarSolarMemo, OddParameters) {
  SolarCalendar& g = calendar_at(kCalG);
  const SolarCalendar plain = g;
  struct Change {
    int word;
    int32_t value;
  } changes[] = {
      {15, (3 << 16) | 4},            // a phase on the four-year cycle
      {16, (-5 << 16) | 100},         // a negative phase
      {10, (2 << 16) | 12},           // a year multiplier
      {5, 7},                         // a month offset
      {7, static_cast<int32_t>(0xFD000000u)},  // a day offset of -3
      {7, 0x05000012},                // day offset 5, day start 18:00
      {20, 40},                       // a month longer than its year allows
      {21, -3},                       // a negative month length
      {31, 2},                        // odd years read the Islamic months
      {8, 0},                         // counted in days with the `ten` corrections
      {8, 7},                         // counted in weeks
      {14, 1000},                     // an inserted period after 1000 units
  };
  for (const Change& c : changes) {
    g = plain;
    g.words[c.word] = c.value;
    if (c.word == 14) g.words[18] = 3;  // three days inserted
    for (Hour hour : {kNoHour, Hour{20}}) {
      walk(g, 2400000, 6000, hour);
      walk(g, -400000, 2000, hour);
    }
  }
}

TEST_F(CalendarSolarMemo, RecordChangedInPlace) {
  SolarCalendar& g = calendar_at(kCalG);
  SolarMemo memo;
  expect_same(g, 2451545, kNoHour, memo);  // 2000-01-01
  g.words[19] = 40;                        // January now 40 days long
  expect_same(g, 2451546, kNoHour, memo);
  g.words[4] += 1;  // the epoch moves
  expect_same(g, 2451547, kNoHour, memo);

  // The month table of another record, read for odd years.
  g.words[31] = 2;
  g.words[32] = 0;
  SolarCalendar& i = calendar_at(kCalI);
  expect_same(g, 2451900, kNoHour, memo);  // in 2000 or 2001
  for (DayNumber day = 2451901; day < 2452300; ++day) {
    if (day % 50 == 0) i.words[19 + (day / 50) % 12] += 1;
    expect_same(g, day, kNoHour, memo);
  }
  // Another hour, another record at the same memo.
  expect_same(g, 2452300, Hour{6}, memo);
  expect_same(calendar_at(kCalJ), 2452301, Hour{6}, memo);
}

// The context is an argument of the conversion: the correction day moves
// the days of a calendar counted in days (unit 0) that lie before it, the
// alternate month table is the one the caller names, and a memo made under
// one context is not reused under another.
TEST_F(CalendarSolarMemo, TheContextIsTheCallersArgument) {
  SolarCalendar days = calendar_at(kCalG);
  days.words[8] = 0;  // counted in days with the correction
  const DayNumber day = 2451545;
  const SolarContext before = {[] { return int32_t{2451545 + 10}; }, &calendar_at(kCalI)};
  const SolarContext after = {[] { return int32_t{2451545 - 10}; }, &calendar_at(kCalI)};
  const SolarDate moved = day_to_solar(before, day, days, kNoHour);
  const SolarDate plain = day_to_solar(after, day, days, kNoHour);
  EXPECT_NE((Date{moved.year, moved.month, moved.mday, moved.weekday}),
            (Date{plain.year, plain.month, plain.mday, plain.weekday}));
  EXPECT_EQ(solar_to_day(before, days, moved.year, moved.month, moved.mday, moved.weekday, kNoHour), day);
  EXPECT_EQ(solar_to_day(after, days, plain.year, plain.month, plain.mday, plain.weekday, kNoHour), day);

  SolarMemo memo;
  for (const SolarContext& ctx : {before, after, before}) {
    const SolarDate full = day_to_solar(ctx, day, days, kNoHour);
    const SolarDate fast = day_to_solar(ctx, day, days, kNoHour, memo);
    EXPECT_EQ((Date{fast.year, fast.month, fast.mday, fast.weekday}),
              (Date{full.year, full.month, full.mday, full.weekday}));
  }

  // Odd years read the month table of the context's record, whichever it is.
  SolarCalendar odd = calendar_at(kCalG);
  odd.words[31] = 2;  // years off residue 0 of 2 read the other table
  odd.words[32] = 0;
  SolarCalendar table = calendar_at(kCalG);
  table.words[19] = 40;  // a January of 40 days
  const auto no_correction = [] { return INT32_MIN; };
  const SolarContext own = {no_correction, &table};
  EXPECT_EQ(&month_table_record(own, 2001, odd), &table);
  EXPECT_EQ(&month_table_record(own, 2002, odd), &odd);
  const SolarContext plain_table = {no_correction, &calendar_at(kCalG)};
  int differ = 0;
  SolarMemo by_table;
  for (DayNumber d = 2451545; d < 2451545 + 3 * 366; ++d) {
    const SolarDate read = day_to_solar(own, d, odd, kNoHour);
    const SolarDate fast = day_to_solar(own, d, odd, kNoHour, by_table);
    ASSERT_EQ((Date{fast.year, fast.month, fast.mday, fast.weekday}),
              (Date{read.year, read.month, read.mday, read.weekday}));
    differ += day_to_solar(plain_table, d, odd, kNoHour).mday != read.mday;
  }
  EXPECT_GT(differ, 0);
}

}  // namespace
