// The sun's days of a year (see sun_year.h), computed from the astronomy.
// The program reads them from the table built from these functions
// (sky_table.h) in the almanac's years; these stay the reference, and make
// the table.
#include "calendar/sky/sun_year.h"

#include <cmath>

#include "calendar/gregorian.h"
#include "calendar/sky/astronomy.h"

namespace {

constexpr double kTropicalYear = 365.2422;
constexpr double kMarchEquinoxDoy = 79.0;  // days after 1 January, roughly

// A Julian day (UT) within a few days of the instant the sun reaches the
// longitude in the year: the first guess of the search.
double near_longitude(int32_t year, double degrees) {
  double doy = kMarchEquinoxDoy + degrees * kTropicalYear / 360.0;
  if (doy >= kTropicalYear) doy -= kTropicalYear;
  return gregorian_day(year, 1, 1) - 0.5 + doy;
}

constexpr double kJstOffsetDays = 9.0 / 24.0;

// The JST day of an instant and its time in minutes after that midnight,
// to the nearest minute; a time in the last half minute of the day stays
// 23:59, since the day is the day of the instant.
void jst_day_minute(double jd_ut, DayNumber& day, int16_t& minute) {
  day = astro::jst_day(jd_ut);
  const double minutes = std::floor((jd_ut + 0.5 + kJstOffsetDays - day) * 1440.0 + 0.5);
  minute = static_cast<int16_t>(minutes < 0 ? 0 : minutes > 1439 ? 1439 : minutes);
}

DayNumber longitude_day(int32_t year, double degrees) {
  return astro::solar_longitude_jst_day(degrees, near_longitude(year, degrees));
}

// The instant a JST day and minute stand for, as a Julian day (UT).
double instant_of(DayNumber day, int minute) { return day - 0.5 - kJstOffsetDays + minute / 1440.0; }

}  // namespace

void sun_year(int32_t year, SunYear& out, const SunYear* before) {
  // The year before gives the 冬至 that begins this one, and each of its
  // terms one tropical year on is within minutes of this year's: the search
  // then starts near its end. The instants found are the same either way.
  const auto guess = [year, before](int k) {
    return before != nullptr ? instant_of(before->term_day[k + 1], before->term_minute[k + 1]) + kTropicalYear
                             : near_longitude(year, term_longitude(k));
  };
  if (before != nullptr) {
    out.term_day[0] = before->term_day[kTerms];
    out.term_minute[0] = before->term_minute[kTerms];
  } else {
    jst_day_minute(astro::solar_longitude_instant(270.0, near_longitude(year - 1, 270.0)), out.term_day[0],
                   out.term_minute[0]);
  }
  for (int k = 0; k < kTerms; ++k) {
    jst_day_minute(astro::solar_longitude_instant(term_longitude(k), guess(k)), out.term_day[k + 1],
                   out.term_minute[k + 1]);
  }
  out.nyubai = longitude_day(year, 80.0);
  out.hangesho = longitude_day(year, 100.0);
  const double doyo[4] = {297.0, 27.0, 117.0, 207.0};
  for (int s = 0; s < 4; ++s) out.doyo[s] = longitude_day(year, doyo[s]);
}

void equinox_days(int32_t year, DayNumber& spring, DayNumber& autumn) {
  spring = longitude_day(year, 0.0);
  autumn = longitude_day(year, 180.0);
}
