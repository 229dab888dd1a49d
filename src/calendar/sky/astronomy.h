// The apparent longitude of the Sun, the instants of new moons and of the
// Sun's longitudes, and Delta T: what the computed lunisolar calendar needs.
// Times are Julian days: JDE in Terrestrial Time, JD in Universal Time.
// These functions are pure and keep no state.
//
// The Sun: VSOP87D for the Earth truncated by amplitude, the IAU 1980
// nutation in longitude (its 30 largest terms), the FK5 correction and the
// aberration. New moons: the series of mean phase with its corrections,
// refined on the Sun-Moon elongation with the Moon's longitude from the
// ELP-2000/82 terms. The sources of the coefficients are in data/astro/.
//
// Delta T (one fixed model, so that results do not move): the observed
// values (yearly from 1657.0, monthly from 1973) interpolated linearly up to
// the last observed value (2023.33); from there the Espenak-Meeus polynomial
// for 2005-2050 with the difference at 2023.33 carried and fading linearly
// to nothing at 2050.0; Espenak-Meeus for 2050-2150; after 2150 and before
// 1657.0 the long-term parabola -20 + 32 u^2, u = (year - 1820) / 100.
#pragma once

#include <cstdint>

namespace astro {

// JD of 2000-01-01 12:00 (J2000.0).
constexpr double kJ2000 = 2451545.0;

// Degrees in [0, 360): the apparent geocentric longitude of the Sun, of the
// true equinox of date, at jde.
double apparent_solar_longitude(double jde);
// The same from the nutation in longitude (degrees) at jde, when the caller
// has it: equal to apparent_solar_longitude(jde) when nutation is
// nutation_in_longitude(jde).
double apparent_solar_longitude_with(double jde, double nutation);
// The Sun's apparent longitude less the nutation (degrees, not reduced):
// what the elongation of the phases takes, where the nutation drops out.
double solar_longitude_without_nutation(double jde);
// The same from the full series (all 2,425 VSOP87D terms of L and R); only
// for measuring the truncation.
double apparent_solar_longitude_full(double jde);

// Delta T = TT - UT in seconds at a decimal year (the model above).
double delta_t_seconds(double decimal_year);
// The decimal year of a Julian day.
double decimal_year(double jd);
// TT from UT and back at a Julian day.
double ut_to_tt(double jd_ut);
double tt_to_ut(double jde);

// JD (UT) of the instant the apparent longitude of the Sun equals degrees,
// the one nearest jd_ut_near (found within about 20 days of it).
double solar_longitude_instant(double degrees, double jd_ut_near);

// JD (UT) of the new moon nearest jd_ut_near.
double new_moon_nearest(double jd_ut_near);
// JD (UT) of new moon k, refined.
double new_moon_nearest_k(int32_t k);
// The lunation number k of the new moon nearest jd_ut_near (k = 0 is the
// new moon of 2000-01-06).
int32_t lunation_nearest(double jd_ut_near);
// JDE of new moon k from the series of mean phase and its corrections alone.
double new_moon_series(int32_t k);
// JDE of the new moon near jde, refined on the Sun-Moon elongation.
double new_moon_refined(double jde);
// The apparent longitude of the Moon (degrees in [0, 360)) at jde.
double apparent_lunar_longitude(double jde);
// JDE of the instant near jde at which the apparent longitude of the Moon
// less that of the Sun is degrees (0 new moon, 90 first quarter, 180 full
// moon, 270 last quarter): at most steps Newton steps, ending after one
// below tolerance (days), which leaves the instant within a few hundredths
// of that step.
double phase_refined(double degrees, double jde, int steps, double tolerance);

// The Moon's mean longitude L', its fundamental arguments D, M, M', F
// (degrees, not reduced) and the eccentricity factor E at jde, T in Julian
// centuries from J2000.0.
struct LunarArguments {
  double T, Lp, D, M, Mp, F, E;
};
LunarArguments lunar_arguments(double jde);
// The nutation in longitude (degrees) at jde.
double nutation_in_longitude(double jde);

// The civil day number (Julian day number) in Japan Standard Time (UTC+9)
// of an instant given as JD (UT).
int32_t jst_day(double jd_ut);

// The JST day of an instant, computed to the day: the cheap estimate is
// taken when it lies far from JST midnight, otherwise the full computation.
// They give the same day as jst_day() of the full instants.
int32_t solar_longitude_jst_day(double degrees, double jd_ut_near);
int32_t new_moon_jst_day(int32_t k);

}  // namespace astro
