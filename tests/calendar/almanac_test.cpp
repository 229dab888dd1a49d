// The almanac of a year: national holidays from the rules of data/, the
// solar terms and the seasonal days from the sun.
#include "calendar/almanac/almanac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "../output/output_capture.h"

namespace {

using output_test::u8;

struct Date {
  int y, m, d;
};
DayNumber day_of(Date date) { return gregorian_day(date.y, date.m, date.d); }

// The holiday name of a day as UTF-8, "" on an ordinary day.
std::string holiday_on(Date date) {
  HolidayYear year;
  if (!holiday_year_for(day_of(date), year)) return "<outside>";
  const int name = year.name[day_of(date) - year.first];
  return name == 0 ? "" : u8(settings.syuku[name - 1]);
}

TEST(Gregorian, DayNumbersAndYears) {
  EXPECT_EQ(gregorian_day(2000, 1, 1), 2451545);
  EXPECT_EQ(gregorian_day(1582, 10, 15), 2299161);
  EXPECT_EQ(gregorian_day(-1000, 3, 1) + 1, gregorian_day(-1000, 3, 2));
  for (const DayNumber day : {2451545, 2451544, 2299161, 1721120, 1721119, 0, -1, 2461406}) {
    const int32_t y = gregorian_year(day);
    EXPECT_LE(gregorian_day(y, 1, 1), day) << day;
    EXPECT_GT(gregorian_day(y + 1, 1, 1), day) << day;
  }
}

TEST(Holidays, TheDaysOfTheLaw) {
  const struct Case {
    Date date;
    const char* name;
  } cases[] = {
      {{1948, 1, 1}, ""},  // before the law of 1948-07-20
      {{1948, 9, 23}, "秋分の日"},
      {{1959, 4, 10}, "結婚の儀"},
      {{1966, 9, 15}, "敬老の日"},
      {{1973, 2, 12}, ""},  // a Sunday holiday before substitute days began
      {{1973, 4, 30}, "振替休日"},
      {{1986, 5, 4}, ""},  // between two holidays, but a Sunday
      {{1987, 5, 4}, "振替休日"},  // 憲法記念日 on a Sunday: not a 国民の休日
      {{1988, 5, 4}, "国民の休日"},
      {{1988, 12, 23}, ""},
      {{1989, 2, 24}, "大喪の礼"},
      {{1989, 4, 29}, "みどりの日"},
      {{1989, 12, 23}, "天皇誕生日"},
      {{1990, 11, 12}, "即位礼正殿の儀"},
      {{1993, 6, 9}, "結婚の儀"},
      {{1995, 7, 20}, ""},
      {{1996, 7, 20}, "海の日"},
      {{1999, 1, 15}, "成人の日"},
      {{2000, 1, 10}, "成人の日"},
      {{2000, 1, 15}, ""},
      {{2007, 4, 29}, "昭和の日"},
      {{2007, 5, 4}, "みどりの日"},
      {{2008, 5, 6}, "振替休日"},  // the first day after 5/4 (Sunday) and 5/5
      {{2009, 9, 22}, "国民の休日"},
      {{2015, 9, 22}, "国民の休日"},
      {{2016, 8, 11}, "山の日"},
      {{2018, 12, 23}, "天皇誕生日"},
      {{2018, 12, 24}, "振替休日"},
      {{2019, 2, 23}, ""},
      {{2019, 4, 30}, "国民の休日"},
      {{2019, 5, 1}, "天皇の即位の日"},
      {{2019, 5, 2}, "国民の休日"},
      {{2019, 10, 22}, "即位礼正殿の儀"},
      {{2019, 12, 23}, ""},
      {{2020, 2, 23}, "天皇誕生日"},
      {{2020, 2, 24}, "振替休日"},
      {{2020, 7, 20}, ""},
      {{2020, 7, 23}, "海の日"},
      {{2020, 7, 24}, "スポーツの日"},
      {{2020, 8, 10}, "山の日"},
      {{2020, 8, 11}, ""},
      {{2020, 10, 12}, ""},
      {{2021, 7, 19}, ""},
      {{2021, 7, 22}, "海の日"},
      {{2021, 7, 23}, "スポーツの日"},
      {{2021, 8, 8}, "山の日"},
      {{2021, 8, 9}, "振替休日"},
      {{2021, 10, 11}, ""},
      {{2022, 10, 10}, "スポーツの日"},
      {{2025, 2, 24}, "振替休日"},
      {{2032, 9, 20}, "敬老の日"},
      {{2032, 9, 21}, "国民の休日"},
      {{2032, 9, 22}, "秋分の日"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holiday_on(c.date), c.name) << c.date.y << "-" << c.date.m << "-" << c.date.d;
  }
}

TEST(Holidays, The18DaysOf2026) {
  HolidayYear year;
  ASSERT_TRUE(holiday_year_for(gregorian_day(2026, 1, 1), year));
  std::vector<std::string> got;
  for (int i = 0; i < year.length; ++i) {
    if (year.name[i] == 0) continue;
    const DayNumber day = year.first + i;
    int m = 1;
    while (m < 12 && gregorian_day(2026, m + 1, 1) <= day) ++m;
    got.push_back(std::to_string(m) + "/" + std::to_string(day - gregorian_day(2026, m, 1) + 1) + " " +
                  u8(settings.syuku[year.name[i] - 1]));
  }
  const std::vector<std::string> expected = {
      "1/1 元日",         "1/12 成人の日",     "2/11 建国記念の日", "2/23 天皇誕生日", "3/20 春分の日",
      "4/29 昭和の日",    "5/3 憲法記念日",    "5/4 みどりの日",    "5/5 こどもの日",  "5/6 振替休日",
      "7/20 海の日",      "8/11 山の日",       "9/21 敬老の日",     "9/22 国民の休日", "9/23 秋分の日",
      "10/12 スポーツの日", "11/3 文化の日",   "11/23 勤労感謝の日"};
  EXPECT_EQ(got, expected);
}

// A law that is not (yet) the law: the rules work from any table.
TEST(Holidays, RulesFromAnotherTable) {
  const DayNumber from = gregorian_day(2000, 1, 1);
  const HolidayRule rules[] = {
      {kHolidayFixed, 11, 1, 0, from, kPlusInf},    // 2026-11-01 is a Sunday
      {kHolidayFixed, 11, 2, 1, from, kPlusInf},
      {kHolidayFixed, 11, 4, 2, from, kPlusInf},
      {kHolidayMonday, 6, 3, 3, from, kPlusInf},    // the third Monday of June 2026: 6/15
      {kHolidaySubstitute, 0, 0, 4, from, kPlusInf},
      {kHolidayBetween, 0, 0, 5, from, kPlusInf},
  };
  uint8_t days[kYearDays];
  national_holidays(rules, 6, 2026, 0, 0, days);
  const DayNumber first = gregorian_day(2026, 1, 1);
  EXPECT_EQ(days[gregorian_day(2026, 11, 1) - first], 1);
  EXPECT_EQ(days[gregorian_day(2026, 11, 2) - first], 2);
  EXPECT_EQ(days[gregorian_day(2026, 11, 3) - first], 5);  // the substitute, past 11/2
  EXPECT_EQ(days[gregorian_day(2026, 11, 4) - first], 3);
  EXPECT_EQ(days[gregorian_day(2026, 6, 15) - first], 4);
  int marked = 0;
  for (int i = 0; i < kYearDays; ++i) marked += days[i] != 0;
  EXPECT_EQ(marked, 5);
  // The old substitute rule gives nothing when the next day is a holiday.
  const HolidayRule old_rules[] = {rules[0], rules[1], {kHolidaySubstituteNext, 0, 0, 4, from, kPlusInf}};
  national_holidays(old_rules, 3, 2026, 0, 0, days);
  EXPECT_EQ(days[gregorian_day(2026, 11, 3) - first], 0);
}

TEST(Almanac, EquinoxDaysAhead) {
  const struct Case {
    int year;
    int spring, autumn;  // days of March and September
  } cases[] = {{2026, 20, 23}, {2027, 21, 23}, {2028, 20, 22}, {2029, 20, 23}, {2030, 20, 23}};
  for (const Case& c : cases) {
    DayNumber spring = 0, autumn = 0;
    equinox_days(c.year, spring, autumn);
    EXPECT_EQ(spring, gregorian_day(c.year, 3, c.spring)) << c.year;
    EXPECT_EQ(autumn, gregorian_day(c.year, 9, c.autumn)) << c.year;
  }
}

TEST(Almanac, TermsWithTheirJstTimes) {
  const struct Case {
    int year;
    int term;
    Date date;
    int minute;  // -1: not checked
  } cases[] = {
      {2021, kTermRisshun, {2021, 2, 3}, 23 * 60 + 59},  // 23:58:47 JST
      {1917, kTermAutumn, {1917, 9, 24}, 0},             // seconds after midnight
      {2026, 23, {2026, 12, 22}, 5 * 60 + 50},
      {2026, kTermSpring, {2026, 3, 20}, 23 * 60 + 46},
      {2026, 0, {2026, 1, 5}, -1},
  };
  for (const Case& c : cases) {
    SunYear sun;
    sun_year(c.year, sun);
    EXPECT_EQ(sun.term_day[c.term + 1], day_of(c.date)) << c.year << " " << c.term;
    if (c.minute >= 0) {
      EXPECT_EQ(sun.term_minute[c.term + 1], c.minute) << c.year << " " << c.term;
    }
  }
  SunYear sun;
  sun_year(2027, sun);
  EXPECT_EQ(sun.term_day[0], gregorian_day(2026, 12, 22));  // the 冬至 of the year before
}

// A run of days computes each year from the one before; a single day from
// nothing. Both must give the same days and minutes.
TEST(Almanac, TheYearBeforeChangesNothing) {
  for (const int32_t first : {-999, 1, 1899, 1999, 2100, 2900}) {
    SunYear before;
    sun_year(first, before);
    for (int32_t year = first + 1; year < first + 40; ++year) {
      SunYear alone, following;
      sun_year(year, alone);
      sun_year(year, following, &before);
      for (int e = 0; e <= kTerms; ++e) {
        EXPECT_EQ(alone.term_day[e], following.term_day[e]) << year << " " << e;
        EXPECT_EQ(alone.term_minute[e], following.term_minute[e]) << year << " " << e;
      }
      before = following;
    }
  }
}

TEST(Almanac, ShanichiTieGoesByTheInstant) {
  // Day 2461120 (2026-03-20) has stem 9: the stem-4 days 5 before and after.
  const DayNumber tie = gregorian_day(2026, 3, 20);
  ASSERT_EQ(cycles::kDayStem.position(tie), 9);
  EXPECT_EQ(shanichi(tie, 11 * 60 + 59), tie - 5);
  EXPECT_EQ(shanichi(tie, 12 * 60), tie + 5);
  // Every other equinox day has one nearest stem-4 day, at most 4 days off.
  for (int k = 1; k < 10; ++k) {
    const DayNumber s = shanichi(tie + k, 0);
    EXPECT_EQ(cycles::kDayStem.position(s), 4) << k;
    EXPECT_LE(std::abs(s - (tie + k)), 4) << k;
  }
}

TEST(Almanac, SeasonalDaysOf2026) {
  AlmanacYear year;
  ASSERT_TRUE(almanac_year_for(gregorian_day(2026, 6, 1), year));
  const auto on = [&year](int m, int d) { return year.seasonal[gregorian_day(2026, m, d) - year.first]; };
  const struct Case {
    int m, d;
    int which;
  } cases[] = {
      {2, 3, kSetsubun},    {5, 2, kHachijuHachiya}, {6, 11, kNyubai},     {7, 2, kHangesho},
      {9, 1, kNihyakuTooka}, {9, 11, kNihyakuHatsuka}, {1, 17, kDoyoStart}, {4, 17, kDoyoStart},
      {7, 20, kDoyoStart},  {10, 20, kDoyoStart},   {3, 17, kHiganStart}, {3, 20, kHigan},
      {3, 23, kHiganEnd},   {9, 20, kHiganStart},   {9, 23, kHigan},      {9, 26, kHiganEnd},
      {3, 25, kShanichi},   {9, 21, kShanichi},     {7, 26, kDoyoUshi},   {1, 27, kDoyoUshi},
      {4, 21, kDoyoUshi},   {5, 3, kDoyoUshi},      {10, 30, kDoyoUshi},
  };
  int bits = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(on(c.m, c.d), 1u << c.which) << c.m << "/" << c.d;
    ++bits;
  }
  // Nothing else: every seasonal day of the year is in the table.
  int marked = 0;
  for (int i = 0; i < year.length; ++i) marked += __builtin_popcount(year.seasonal[i]);
  EXPECT_EQ(marked, bits);
  // The term in force: 冬至 of 2025 up to 1/4, then 小寒 from 1/5.
  EXPECT_EQ(year.term[gregorian_day(2026, 1, 4) - year.first], 0);
  EXPECT_EQ(year.term[gregorian_day(2026, 1, 5) - year.first], 1);
  EXPECT_EQ(year.term[gregorian_day(2026, 12, 31) - year.first], kTerms);
}

TEST(Almanac, OutsideItsYearsThereIsNoRecord) {
  AlmanacYear almanac;
  HolidayYear holidays;
  EXPECT_FALSE(almanac_year_for(gregorian_day(kAlmanacLastYear + 1, 1, 1), almanac));
  EXPECT_FALSE(holiday_year_for(gregorian_day(kAlmanacFirstYear - 1, 12, 31), holidays));
  EXPECT_FALSE(holiday_year_for(INT32_MAX, holidays));
  EXPECT_FALSE(almanac_year_for(INT32_MIN, almanac));
  EXPECT_TRUE(almanac_year_for(gregorian_day(kAlmanacLastYear, 12, 31), almanac));
  EXPECT_TRUE(almanac_year_for(gregorian_day(kAlmanacFirstYear, 1, 1), almanac));
}

}  // namespace
