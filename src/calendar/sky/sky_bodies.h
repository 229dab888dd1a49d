// The apparent geocentric places of the Sun and the Moon on the equator of
// date, for their rise, transit and set and for the phases, and the
// sidereal time.
//
// The Sun: the apparent longitude of astronomy.h (VSOP87D, FK5, nutation,
// aberration), latitude taken as 0 (it stays below 1.2"), distance from
// the equation of the centre (to 1e-5 au: it moves only the semidiameter
// and the parallax). The Moon: all 60 + 60 terms of Meeus tables 47.A and
// 47.B with the additive terms of chapter 47; its apparent longitude adds
// the nutation in longitude of the Sun's place. The obliquity: the IAU
// mean obliquity and the four largest terms of the nutation in obliquity
// (to 0.1").
// Times are Julian days in UT; the places are those of TT = UT + Delta T.
// These functions are pure and keep no state.
#pragma once

namespace astro {

// A place on the equator of date: right ascension and declination in
// radians, the distance from the Earth's centre (km for the Moon, au for
// the Sun).
struct Equatorial {
  double ra, dec, distance;
};

// The Sun's apparent place, with what the Moon's place and the sidereal
// time take from the same instant: the Sun's apparent longitude (degrees),
// the nutation in longitude (degrees), the true obliquity and the
// equation of the equinoxes (radians: apparent less mean sidereal time).
struct SunPlace {
  double ra, dec, distance;
  double longitude, nutation, obliquity, equation_of_equinoxes;
};
SunPlace sun_place(double jd_ut);

// The Moon's geometric ecliptic place of date: longitude and latitude
// (degrees; the longitude not reduced to one turn) and distance (km).
// Without with_latitude the latitude is left 0: the phases need only the
// longitude, which is the same either way.
struct MoonPlace {
  double longitude, latitude, distance;
};
MoonPlace moon_place(double jd_ut, bool with_latitude = true);

// The multiples of D, M, M' and F that the terms of the Moon's tables may
// combine (the place computes the turns of these only; tests/calendar/
// astronomy_test.cpp checks every term of the tables against them).
struct MultipleRange {
  int lo, hi;
};
constexpr MultipleRange kMoonMultiples[4] = {{0, 4}, {-2, 2}, {-3, 4}, {-3, 3}};

// The Moon's geometric longitude of date (degrees, not reduced) at jde in
// TT: moon_place's longitude, for the phases.
double moon_longitude_tt(double jde);

// The Moon's apparent place on the equator, with the nutation and the
// obliquity of the Sun's place of the same instant.
Equatorial moon_equatorial(const MoonPlace& moon, const SunPlace& sun);

// The apparent longitude of the Moon less that of the Sun, degrees (not
// reduced): the phases are its multiples of 90.
inline double elongation(const MoonPlace& moon, const SunPlace& sun) {
  return moon.longitude + sun.nutation - sun.longitude;
}

// Greenwich mean sidereal time at jd_ut, radians in [0, 2 pi).
double mean_sidereal_time(double jd_ut);

}  // namespace astro
