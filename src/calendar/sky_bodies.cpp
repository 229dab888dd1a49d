// The apparent places of the Sun and the Moon (see sky_bodies.h).
#include "calendar/sky_bodies.h"

#include <cmath>

#include "calendar/astronomy.h"
#include "calendar/astronomy_tables.h"

namespace astro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

double reduce360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// The true obliquity of the ecliptic (radians) at T Julian centuries (TT).
double true_obliquity(double T) {
  const double eps0 = 23.4392911111 - 0.0130041667 * T - 1.6389e-7 * T * T + 5.0361e-7 * T * T * T;
  const double om = (125.04452 - 1934.136261 * T) * kDeg;
  const double ls = (280.4665 + 36000.7698 * T) * kDeg;
  const double lm = (218.3165 + 481267.8813 * T) * kDeg;
  const double d_eps =
      9.20 * std::cos(om) + 0.57 * std::cos(2 * ls) + 0.10 * std::cos(2 * lm) - 0.09 * std::cos(2 * om);
  return (eps0 + d_eps / 3600.0) * kDeg;
}

// Ecliptic longitude and latitude (radians) to the equator.
Equatorial to_equator(double lambda, double beta, double eps, double distance) {
  const double sl = std::sin(lambda), cl = std::cos(lambda);
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double se = std::sin(eps), ce = std::cos(eps);
  Equatorial q;
  q.ra = std::atan2(sl * ce * cb - sb * se, cl * cb);
  if (q.ra < 0) q.ra += 2 * kPi;
  q.dec = std::asin(sb * ce + cb * se * sl);
  q.distance = distance;
  return q;
}

// The Earth-Sun distance (au) from the equation of the centre.
double sun_distance(double T) {
  const double M = reduce360(357.52911 + 35999.05029 * T) * kDeg;
  const double e = 0.016708634 - 0.000042037 * T;
  const double C = ((1.914602 - 0.004817 * T) * std::sin(M) + (0.019993 - 0.000101 * T) * std::sin(2 * M) +
                    0.000289 * std::sin(3 * M)) *
                   kDeg;
  return 1.000001018 * (1 - e * e) / (1 + e * std::cos(M + C));
}

// The Moon's geometric longitude, latitude (degrees) and distance (km).
Ecliptic moon_geometric(double jde) {
  const LunarArguments a = lunar_arguments(jde);
  const double D = reduce360(a.D), M = reduce360(a.M), Mp = reduce360(a.Mp), F = reduce360(a.F);
  const double E = a.E, E2 = a.E * a.E;
  double sl = 0, sr = 0, sb = 0;
  for (const MoonTermLR& t : kMoonLongitudeDistance) {
    const double arg = (t.arg[0] * D + t.arg[1] * M + t.arg[2] * Mp + t.arg[3] * F) * kDeg;
    const int m = t.arg[1] < 0 ? -t.arg[1] : t.arg[1];
    const double f = m == 1 ? E : m == 2 ? E2 : 1.0;
    sl += f * t.l * std::sin(arg);
    sr += f * t.r * std::cos(arg);
  }
  for (const MoonTermB& t : kMoonLatitude) {
    const double arg = (t.arg[0] * D + t.arg[1] * M + t.arg[2] * Mp + t.arg[3] * F) * kDeg;
    const int m = t.arg[1] < 0 ? -t.arg[1] : t.arg[1];
    const double f = m == 1 ? E : m == 2 ? E2 : 1.0;
    sb += f * t.b * std::sin(arg);
  }
  const double T = a.T;
  const double A1 = reduce360(119.75 + 131.849 * T) * kDeg;
  const double A2 = reduce360(53.09 + 479264.290 * T) * kDeg;
  const double A3 = reduce360(313.45 + 481266.484 * T) * kDeg;
  const double Lp = reduce360(a.Lp) * kDeg, Fr = F * kDeg, Mpr = Mp * kDeg;
  sl += 3958.0 * std::sin(A1) + 1962.0 * std::sin(Lp - Fr) + 318.0 * std::sin(A2);
  sb += -2235.0 * std::sin(Lp) + 382.0 * std::sin(A3) + 175.0 * std::sin(A1 - Fr) + 175.0 * std::sin(A1 + Fr) +
        127.0 * std::sin(Lp - Mpr) - 115.0 * std::sin(Lp + Mpr);
  return Ecliptic{reduce360(a.Lp) + sl / 1.0e6, sb / 1.0e6, 385000.56 + sr / 1000.0};
}

}  // namespace

double mean_sidereal_time(double jd_ut) {
  const double d = jd_ut - kJ2000;
  const double T = d / 36525.0;
  // 360.98564736629 d, with the whole turns of 360 d taken out first.
  const double turns = 360.0 * (d - std::floor(d));
  const double deg = 280.46061837 + turns + 0.98564736629 * d + 0.000387933 * T * T - T * T * T / 38710000.0;
  return reduce360(deg) * kDeg;
}

Ecliptic moon_apparent_ecliptic(double jde) {
  Ecliptic e = moon_geometric(jde);
  e.longitude = reduce360(e.longitude + nutation_in_longitude(jde));
  return e;
}

SkyPositions sky_positions(double jd_ut) {
  const double jde = ut_to_tt(jd_ut);
  const double T = (jde - kJ2000) / 36525.0;
  const double eps = true_obliquity(T);
  const double dpsi = nutation_in_longitude(jde);
  SkyPositions p;
  const double sun_longitude = apparent_solar_longitude(jde);
  p.sun = to_equator(sun_longitude * kDeg, 0.0, eps, sun_distance(T));
  const Ecliptic m = moon_geometric(jde);
  p.moon = to_equator((m.longitude + dpsi) * kDeg, m.latitude * kDeg, eps, m.distance);
  p.equation_of_equinoxes = dpsi * kDeg * std::cos(eps);
  p.elongation = reduce360(m.longitude + dpsi - sun_longitude);
  return p;
}

}  // namespace astro
