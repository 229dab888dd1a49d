// The apparent geocentric places of the Sun and the Moon on the equator of
// date, for their rise, transit and set, and the sidereal time.
//
// The Sun: the apparent longitude of astronomy.h (VSOP87D, FK5, nutation,
// aberration), latitude taken as 0 (it stays below 1.2"), distance from
// the equation of the centre (to 1e-5 au: it moves only the semidiameter
// and the parallax). The Moon: all 60 + 60 terms of Meeus tables 47.A and
// 47.B with the additive terms of chapter 47 and the nutation in
// longitude. The obliquity: the IAU mean obliquity and the four largest
// terms of the nutation in obliquity (to 0.1").
// Times are Julian days: JDE in Terrestrial Time, JD in Universal Time.
// These functions are pure and keep no state.
#pragma once

namespace astro {

// A place on the equator of date: right ascension and declination in
// radians, the distance from the Earth's centre (km for the Moon, au for
// the Sun).
struct Equatorial {
  double ra, dec, distance;
};

// What the rise and set read of an instant: both bodies, and the equation
// of the equinoxes (radians: apparent less mean sidereal time).
// And the elongation: the apparent longitude of the Moon less that of the
// Sun, degrees in [0, 360), which the phases are defined by.
struct SkyPositions {
  Equatorial sun, moon;
  double equation_of_equinoxes;
  double elongation;
};

// The apparent places at jd_ut.
SkyPositions sky_positions(double jd_ut);

// Greenwich mean sidereal time at jd_ut, radians in [0, 2 pi).
double mean_sidereal_time(double jd_ut);

// The Moon's apparent ecliptic longitude, latitude (degrees) and distance
// (km) at jde.
struct Ecliptic {
  double longitude, latitude, distance;
};
Ecliptic moon_apparent_ecliptic(double jde);

}  // namespace astro
