// The almanac of a Gregorian year as Japanese calendars print it: the 24
// solar terms with their JST times, the seasonal days and the national
// holidays with their substitute days. Everything here is computed once
// per year into a fixed record; the columns then read one entry per day.
#pragma once

#include <cstdint>

#include "calendar/solar_record.h"

// Gregorian dates as the law counts them (proleptic, whatever the settings
// make of the calendar letter G).
DayNumber gregorian_day(int32_t year, int month, int mday);
int32_t gregorian_year(DayNumber day);
void gregorian_date(DayNumber day, int32_t& year, int& month, int& mday);

// ---------------------------------------------------------------------------
// National holidays. The rules of the law come from data/holidays.tsv,
// generated into holiday_rules[] at build time.

enum HolidayRuleKind : uint8_t {
  kHolidayFixed,            // month/day
  kHolidayMonday,           // the n-th Monday of the month
  kHolidayEquinox,          // the JST day of the equinox of month 3 or 9
  kHolidayOnce,             // the one day `from`
  kHolidaySubstituteNext,   // a holiday on a Sunday makes the next day a 休日
  kHolidaySubstitute,       // ... the first following day that is no holiday
  kHolidayBetweenWeekday,   // a day between two holidays, not a Sunday nor a substitute day
  kHolidayBetween,          // a day between two holidays that is no holiday itself
};

struct HolidayRule {
  uint8_t kind;
  uint8_t month;
  uint8_t n;     // the week of a Monday rule
  uint8_t name;  // slot of the name in the setting syuku
  DayNumber from;
  DayNumber to;  // kPlusInf: still in force
};

extern const HolidayRule holiday_rules[];
extern const int holiday_rule_count;

constexpr int kYearDays = 366;

// The holidays of one year: the day numbers of its two equinoxes (JST) are
// given, every other date follows from the rules. days[i] is 0 for an
// ordinary day i of the year (0 = 1 January), else the name slot + 1.
void national_holidays(const HolidayRule* rules, int count, int32_t year, DayNumber spring_equinox,
                       DayNumber autumn_equinox, uint8_t* days);

struct HolidayYear {
  int32_t year = INT32_MIN;
  DayNumber first = 0;
  int32_t length = 0;
  uint8_t name[kYearDays] = {};  // 0 or name slot + 1
};

// ---------------------------------------------------------------------------
// Solar terms and seasonal days.

constexpr int kTerms = 24;
// Term k (0 = 小寒, the first of a calendar year ... 23 = 冬至) lies at the
// apparent solar longitude (285 + 15 k) mod 360 degrees.
constexpr int kTermRisshun = 2;    // 立春, 315 degrees
constexpr int kTermSpring = 5;     // 春分, 0 degrees
constexpr int kTermRikka = 8;      // 立夏
constexpr int kTermRisshu = 14;    // 立秋
constexpr int kTermAutumn = 17;    // 秋分
constexpr int kTermRitto = 20;     // 立冬
inline double term_longitude(int k) { return (285 + 15 * k) % 360; }

// The JST days on which the sun reaches the longitudes of one year.
struct SunYear {
  // [0]: 冬至 of the year before; [k + 1]: term k of the year.
  DayNumber term_day[kTerms + 1];
  int16_t term_minute[kTerms + 1];  // minutes after JST midnight, to the nearest (at most 1439)
  DayNumber nyubai;                 // 入梅, 80 degrees
  DayNumber hangesho;               // 半夏生, 100 degrees
  DayNumber doyo[4];                // 土用入り: 297, 27, 117, 207 degrees
};

// The seasonal days, one bit each, in the order of the setting zatsu.
enum SeasonalDay : int {
  kSetsubun,       // 節分: the day before 立春
  kHiganStart,     // 彼岸入り: equinox - 3
  kHigan,          // 彼岸: the equinox day
  kHiganEnd,       // 彼岸明け: equinox + 3
  kShanichi,       // 社日: the stem-4 day nearest the equinox
  kHachijuHachiya, // 八十八夜: 立春 + 87
  kNyubai,         // 入梅
  kHangesho,       // 半夏生
  kDoyoStart,      // 土用入り
  kDoyoUshi,       // 土用の丑の日: branch-1 days of a 土用
  kNihyakuTooka,   // 二百十日: 立春 + 209
  kNihyakuHatsuka, // 二百二十日: 立春 + 219
  kSeasonalDays
};

struct AlmanacYear {
  int32_t year = INT32_MIN;
  DayNumber first = 0;
  int32_t length = 0;
  uint16_t seasonal[kYearDays] = {};  // bit k: seasonal day k
  uint8_t term[kYearDays] = {};       // the entry of sun.term_day in force on the day
  SunYear sun = {};
};

// 社日 of an equinox: the stem-4 day nearest the instant of the equinox.
// When the equinox day has stem 9 the stem-4 days five days before and five
// days after are equally near the day; the instant decides: before noon
// JST the earlier, from noon on the later.
DayNumber shanichi(DayNumber equinox_day, int equinox_minute);

// Whether the day lies in a 土用 of the year: from a 土用入り to the day
// before the next 立 term.
bool in_doyo(const SunYear& sun, DayNumber day);

// Fills the seasonal days and the term of every day of a year from the
// sun's days.
void almanac_days(int32_t year, const SunYear& sun, AlmanacYear& out);

// The years for which the sun's days are computed; outside them the
// almanac columns print nothing.
constexpr int32_t kAlmanacFirstYear = -999;
constexpr int32_t kAlmanacLastYear = 2999;

// The sun's days of a year, from the apparent solar longitude. The days of
// the year before, when known, make the search shorter; the result is the
// same.
void sun_year(int32_t year, SunYear& out, const SunYear* before = nullptr);
// The JST days of the two equinoxes of a year, as the holidays use them.
void equinox_days(int32_t year, DayNumber& spring, DayNumber& autumn);

// Fill a cache record for the year of day (the record is left as it is when
// it already holds that year). False outside the almanac's years.
bool holiday_year_for(DayNumber day, HolidayYear& cache);
bool almanac_year_for(DayNumber day, AlmanacYear& cache);
