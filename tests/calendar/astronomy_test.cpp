#include "calendar/sky/astronomy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "calendar/almanac/almanac.h"
#include "calendar/sky/astronomy_tables.h"
#include "calendar/sky/sky_bodies.h"

namespace {

// JD (UT) of a Gregorian date and UTC time.
double jd_utc(int y, int m, int d, int h, int mi, double s) {
  return gregorian_day(y, m, d) - 0.5 + (h + (mi + s / 60.0) / 60.0) / 24.0;
}

double seconds_between(double a, double b) { return std::fabs(a - b) * 86400.0; }

// Published instants: the degrees of the Sun, the instant in UTC and how
// near it must come (the sources give seconds or minutes).
struct Instant {
  const char* what;
  double degrees;
  int y, m, d, h, mi;
  double s;
  double tolerance;  // seconds
  int jst_y, jst_m, jst_d;
};

const Instant kSolarInstants[] = {
    // The December solstice of 2026 (2026-12-21 20:50:14 UTC, 12/22 05:50 JST).
    {"solstice 2026", 270, 2026, 12, 21, 20, 50, 14, 5, 2026, 12, 22},
    // The March equinox of 2026: 3/20 23:46 JST, to the minute.
    {"equinox 2026-03", 0, 2026, 3, 20, 14, 46, 0, 31, 2026, 3, 20},
    // The September equinox of 1917: 9/24 00:00:06 JST, six seconds after
    // midnight, so the day is right only when the instant is.
    {"equinox 1917-09", 180, 1917, 9, 23, 15, 0, 6, 10, 1917, 9, 24},
};

TEST(Astronomy, SolarLongitudeInstantsMatchPublishedOnes) {
  for (const Instant& c : kSolarInstants) {
    const double want = jd_utc(c.y, c.m, c.d, c.h, c.mi, c.s);
    for (double start : {-18.0, -3.0, 0.0, 7.0, 18.0}) {
      const double got = astro::solar_longitude_instant(c.degrees, want + start);
      EXPECT_LE(seconds_between(got, want), c.tolerance) << c.what << " from " << start;
      EXPECT_EQ(astro::jst_day(got), gregorian_day(c.jst_y, c.jst_m, c.jst_d)) << c.what;
      EXPECT_EQ(astro::solar_longitude_jst_day(c.degrees, want + start), gregorian_day(c.jst_y, c.jst_m, c.jst_d)) << c.what;
    }
    const double lambda = astro::apparent_solar_longitude(astro::ut_to_tt(want));
    EXPECT_LT(std::fabs(std::remainder(lambda - c.degrees, 360.0)), c.tolerance * 360 / 365.2422 / 86400) << c.what;
  }
}

TEST(Astronomy, JstDayTurnsAtJstMidnight) {
  const double midnight = jd_utc(2026, 12, 21, 15, 0, 0);  // 12/22 00:00 JST
  EXPECT_EQ(astro::jst_day(midnight - 1e-6), gregorian_day(2026, 12, 21));
  EXPECT_EQ(astro::jst_day(midnight + 1e-6), gregorian_day(2026, 12, 22));
  EXPECT_EQ(astro::jst_day(jd_utc(2000, 1, 1, 3, 0, 0)), 2451545);
}

// Delta T: the observed values where they exist, the fixed model beyond
// them, continuous where the pieces meet.
TEST(Astronomy, DeltaTModelIsPinnedAndContinuous) {
  struct Case {
    double year, seconds, tolerance;
  };
  const Case cases[] = {
      {1700.0, 21.0, 0.01},      // the yearly table
      {1917.7, 19.0, 1.5},      //
      {2000.0, 63.8, 0.3},      // the monthly table
      {2023.3288, 69.18, 0.01},  // its last value
      {2050.0, 93.0, 0.1},       // Espenak-Meeus from here
      {2100.0, 202.7, 0.2},      //
      {1820.0, 12.0, 1.0},       //
  };
  for (const Case& c : cases) EXPECT_NEAR(astro::delta_t_seconds(c.year), c.seconds, c.tolerance) << c.year;
  for (double y : {1657.0, 2023.3288, 2050.0, 2150.0}) {
    EXPECT_NEAR(astro::delta_t_seconds(y - 1e-6), astro::delta_t_seconds(y + 1e-6), y == 1657.0 ? 25.0 : 0.01) << y;
  }
  // Monotone after the observed values: no jump back at the joins.
  for (double y = 2023.4; y < 2200; y += 0.5) EXPECT_GT(astro::delta_t_seconds(y + 0.5), astro::delta_t_seconds(y)) << y;
}

// The truncated series against all 2,425 terms, every 3.7 days over
// 1873-2100: the error in longitude and what it means in time.
TEST(Astronomy, TruncationErrorAgainstFullSeries) {
  double worst = 0;
  for (double jde = gregorian_day(1873, 1, 1); jde < gregorian_day(2101, 1, 1); jde += 3.7) {
    const double d = std::remainder(astro::apparent_solar_longitude(jde) - astro::apparent_solar_longitude_full(jde), 360.0);
    worst = std::fmax(worst, std::fabs(d) * 3600);
  }
  std::printf("truncation: largest error %.3f arcsec = %.1f s of the Sun's motion\n", worst, worst / 3600 * 365.2422 / 360 * 86400);
  EXPECT_LT(worst, 0.35);  // 8.5 s of time

  // The 中気 instants themselves: the truncated result against Newton steps
  // on the full series from it.
  double worst_instant = 0;
  for (int y = 1873; y <= 2100; ++y) {
    for (int term = 0; term < 12; ++term) {
      const double degrees = term * 30.0;
      const double ut = astro::solar_longitude_instant(degrees, gregorian_day(y, 1, 1) + (degrees + 80) / 360.0 * 365.2422);
      double jde = astro::ut_to_tt(ut);
      for (int i = 0; i < 3; ++i) {
        jde += std::remainder(degrees - astro::apparent_solar_longitude_full(jde), 360.0) / (360 / 365.2422);
      }
      worst_instant = std::fmax(worst_instant, seconds_between(astro::tt_to_ut(jde), ut));
    }
  }
  std::printf("truncation: 中気 instants 1873-2100 within %.1f s of the full series\n", worst_instant);
  EXPECT_LT(worst_instant, 8.5);
}

// The search for an instant stops as soon as its error bound leaves the
// instant within one half-minute of UT: the instant it returns must lie in
// the same half-minute (so the same JST minute and day) as the instant the
// same series converges to, in every term of years across the almanac's
// range, far from J2000 too, where the rate the steps use is least exact.
TEST(Astronomy, EarlyStopKeepsTheHalfMinuteOfTheConvergedInstant) {
  int instants = 0;
  for (int y = -999; y <= 2999; y += 1) {
    for (int term = 0; term < 24; ++term) {
      const double degrees = term * 15.0;
      const double ut = astro::solar_longitude_instant(degrees, gregorian_day(y, 1, 1) + (degrees + 80) / 360.0 * 365.2422);
      double jde = astro::ut_to_tt(ut);
      for (int i = 0; i < 40; ++i) {
        const double step = std::remainder(degrees - astro::apparent_solar_longitude(jde), 360.0) / (360 / 365.2422);
        jde += step;
        if (std::fabs(step) < 1e-11) break;
      }
      const double converged = astro::tt_to_ut(jde);
      EXPECT_EQ(std::floor((ut - 0.5) * 2880), std::floor((converged - 0.5) * 2880))
          << y << " " << degrees << ": " << seconds_between(ut, converged) << " s from the converged instant";
      ++instants;
    }
  }
  EXPECT_GT(instants, 13000);
}

// The day of every 中気 and new moon 1873-2100 from the estimates (taken when
// far from midnight) is the day of the full instant; the estimates' errors.
TEST(Astronomy, DayEstimatesGiveTheDaysOfTheFullInstants) {
  double worst_moon = 0, worst_moon_refine = 0;
  for (int y = 1700; y <= 2300; ++y) {
    for (int term = 0; term < 12; ++term) {
      const double degrees = term * 30.0;
      const double near = gregorian_day(y, 1, 1) + (degrees + 80) / 360.0 * 365.2422;
      const double full = astro::solar_longitude_instant(degrees, near);
      EXPECT_EQ(astro::solar_longitude_jst_day(degrees, near), astro::jst_day(full)) << y << " " << degrees;
    }
  }
  const int32_t k0 = astro::lunation_nearest(gregorian_day(1700, 1, 1)), k1 = astro::lunation_nearest(gregorian_day(2300, 1, 1));
  for (int32_t k = k0; k <= k1; ++k) {
    const double series = astro::new_moon_series(k);
    const double refined = astro::new_moon_refined(series);
    const double full = astro::tt_to_ut(refined);
    EXPECT_EQ(astro::new_moon_jst_day(k), astro::jst_day(full)) << k;
    const double diff = seconds_between(series, refined);
    worst_moon = std::fmax(worst_moon, diff);
    if (full > gregorian_day(1873, 1, 1) && full < gregorian_day(2101, 1, 1)) worst_moon_refine = std::fmax(worst_moon_refine, diff);
    EXPECT_EQ(astro::lunation_nearest(full + 3), k);
  }
  std::printf("new moons: series against refined, largest difference %.1f s (1873-2100), %.1f s (1700-2300)\n",
              worst_moon_refine, worst_moon);
  EXPECT_LT(worst_moon, 300);  // well inside the ten-minute margin
}

// Known new moons (JST dates of the lunar months that begin on them).
TEST(Astronomy, NewMoonsFallOnTheirDays) {
  struct Case {
    int y, m, d;
  };
  const Case cases[] = {{2026, 2, 17}, {2026, 12, 9}, {2025, 7, 25}, {2025, 8, 23}, {1965, 10, 24}, {2033, 12, 22}};
  for (const Case& c : cases) {
    const double near = gregorian_day(c.y, c.m, c.d);
    EXPECT_EQ(astro::jst_day(astro::new_moon_nearest(near)), gregorian_day(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(astro::new_moon_jst_day(astro::lunation_nearest(near)), gregorian_day(c.y, c.m, c.d));
  }
  // The first new moon of 2000: 2000-01-06 18:14 UTC.
  EXPECT_LE(seconds_between(astro::new_moon_nearest(2451550.0), jd_utc(2000, 1, 6, 18, 14, 0)), 60);
}

// The Moon's place sums its terms from the turns of the four angles' small
// multiples: the same as every term with a sine and cosine of its own, over
// the almanac's years, and every term of the tables within the multiples
// the turns are made for.
TEST(Astronomy, MoonPlaceIsTheSumOfItsTerms) {
  auto within = [](const int8_t (&arg)[4]) {
    for (int i = 0; i < 4; ++i)
      if (arg[i] < astro::kMoonMultiples[i].lo || arg[i] > astro::kMoonMultiples[i].hi) return false;
    return true;
  };
  for (const astro::MoonTermLR& t : astro::kMoonLongitudeDistance) EXPECT_TRUE(within(t.arg)) << t.l;
  for (const astro::MoonTermB& t : astro::kMoonLatitude) EXPECT_TRUE(within(t.arg)) << t.b;
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  double worst_l = 0, worst_b = 0, worst_r = 0;
  for (double jd = gregorian_day(-999, 1, 1); jd < gregorian_day(3000, 1, 1); jd += 3652.4 + 0.137) {
    const double jde = astro::ut_to_tt(jd);
    const astro::LunarArguments a = astro::lunar_arguments(jde);
    auto angle = [&](const int8_t (&arg)[4]) { return (arg[0] * a.D + arg[1] * a.M + arg[2] * a.Mp + arg[3] * a.F) * kDeg; };
    auto factor = [&](int m) { return m == 0 ? 1.0 : m == 1 || m == -1 ? a.E : a.E * a.E; };
    double l = 0, r = 0, b = 0;
    for (const astro::MoonTermLR& t : astro::kMoonLongitudeDistance) {
      l += factor(t.arg[1]) * t.l * std::sin(angle(t.arg));
      r += factor(t.arg[1]) * t.r * std::cos(angle(t.arg));
    }
    for (const astro::MoonTermB& t : astro::kMoonLatitude) b += factor(t.arg[1]) * t.b * std::sin(angle(t.arg));
    const double T = a.T, A1 = (119.75 + 131.849 * T) * kDeg, A2 = (53.09 + 479264.290 * T) * kDeg,
                 A3 = (313.45 + 481266.484 * T) * kDeg, Lp = a.Lp * kDeg, F = a.F * kDeg, Mp = a.Mp * kDeg;
    l += 3958.0 * std::sin(A1) + 1962.0 * std::sin(Lp - F) + 318.0 * std::sin(A2);
    b += -2235.0 * std::sin(Lp) + 382.0 * std::sin(A3) + 175.0 * std::sin(A1 - F) + 175.0 * std::sin(A1 + F) +
         127.0 * std::sin(Lp - Mp) - 115.0 * std::sin(Lp + Mp);
    const astro::MoonPlace p = astro::moon_place(jd), q = astro::moon_place(jd, false);
    const double lon = std::remainder(p.longitude - (a.Lp + l / 1.0e6), 360.0);
    worst_l = std::fmax(worst_l, std::fabs(lon));
    worst_b = std::fmax(worst_b, std::fabs(p.latitude - b / 1.0e6));
    worst_r = std::fmax(worst_r, std::fabs(p.distance - (385000.56 + r / 1000.0)));
    EXPECT_EQ(q.longitude, p.longitude) << jd;
    EXPECT_EQ(astro::moon_longitude_tt(jde), p.longitude) << jd;
  }
  EXPECT_LT(worst_l, 1e-8) << "degrees";  // the plain sum itself loses 2e-9 far from J2000
  EXPECT_LT(worst_b, 1e-8) << "degrees";
  EXPECT_LT(worst_r, 1e-6) << "km";
}

}  // namespace
