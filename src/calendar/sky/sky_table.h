// The sky of the almanac's years, worked out once at build time: the JST
// days and minutes of the solar terms and the days of the seasonal
// longitudes of every year (what sun_year computes), and the JST day of
// every new moon of those years (what astro::new_moon_jst_day computes).
// tools/gen_sky_table.cpp makes the table by calling those functions, so
// the days read here are theirs; outside the table the functions are
// called as they are. A year of the almanac costs about 30 instants of the
// full series, and a year of the computed 旧暦 about 25 new moons and 中気;
// read from the table, each is a few additions.
//
// The table is compact: every value is kept as its difference from a mean
// value in whole minutes or days, worked out below in integers, so that the
// build tool and the program decode it alike.
#pragma once

#include <cstdint>

#include "calendar/gregorian.h"
#include "calendar/sky/sun_year.h"

// Rows of the sun: from the year before the almanac's first (whose 冬至
// begins that first year) to its last.
constexpr int32_t kSkyFirstYear = kAlmanacFirstYear - 1;
constexpr int32_t kSkyLastYear = kAlmanacLastYear;
constexpr int32_t kSkyYears = kSkyLastYear - kSkyFirstYear + 1;

// A row: term k (0 = 小寒 ... 23 = 冬至) as minutes after JST midnight of
// 1 January less sky_term_mean_minutes(k), then 入梅, 半夏生 and the four
// 土用入り as days after 1 January.
constexpr int kSkyTermFields = kTerms;
constexpr int kSkyFields = kTerms + 6;
extern const int16_t sky_sun[kSkyYears][kSkyFields];

// The mean offset of term k from JST midnight of 1 January, in minutes:
// 小寒 about 5 days in, then 15.219 days a term.
constexpr int32_t sky_term_mean_minutes(int k) { return 7200 + 21915 * k; }

// The new moons: lunation k (k = 0 is the new moon of 2000-01-06) for k
// from sky_moon_first, as its JST day less sky_moon_mean_day(k).
extern const int32_t sky_moon_first;
extern const int32_t sky_moon_count;
extern const int8_t sky_moon[];

// The JST day of the mean new moon k, to the day: the mean phase
// 2451550.09766 + 29.53059 k (JDE, in units of 1e-5 day) moved by half a
// day and the nine hours of JST.
constexpr int64_t sky_moon_mean_day(int32_t k) {
  const int64_t units = 245155009766LL + 87500LL + 2953059LL * k;
  return units >= 0 ? units / 100000 : -((-units + 99999) / 100000);
}

// The sun's days of a year from the table; false outside its years.
bool tabulated_sun_year(int32_t year, SunYear& out);
// The JST day of term k of a year from the table; false outside its years.
bool tabulated_term_day(int32_t year, int k, DayNumber& day);
// The JST day of new moon k from the table; false outside it.
bool tabulated_new_moon_day(int32_t k, DayNumber& day);

// What the almanac reads: the table in its years, the computation (with
// the same result) elsewhere.
void sky_sun_year(int32_t year, SunYear& out, const SunYear* before);
void sky_equinox_days(int32_t year, DayNumber& spring, DayNumber& autumn);
