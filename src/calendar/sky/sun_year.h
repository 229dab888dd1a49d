// The sun's days of a Gregorian year: the JST days and minutes of the 24
// solar terms and the days of the seasonal longitudes (入梅, 半夏生, the
// four 土用入り), from the apparent solar longitude of astronomy.h. The
// almanac's rules (calendar/almanac/) read them; the table of the sky
// (sky_table.h) holds them for the almanac's years.
#pragma once

#include <cstdint>

#include "calendar/solar_record.h"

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
