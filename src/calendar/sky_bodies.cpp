// The apparent places of the Sun and the Moon (see sky_bodies.h).
#include "calendar/sky_bodies.h"

#include <cmath>

#include "calendar/astronomy.h"
#include "calendar/astronomy_tables.h"

namespace astro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

double reduce360(double deg) { return deg - 360.0 * std::floor(deg / 360.0); }

// The true obliquity of the ecliptic (radians) at T Julian centuries (TT).
double true_obliquity(double T) {
  const double eps0 = 23.4392911111 - 0.0130041667 * T - 1.6389e-7 * T * T + 5.0361e-7 * T * T * T;
  const double om = reduce360(125.04452 - 1934.136261 * T) * kDeg;
  const double ls = reduce360(280.4665 + 36000.7698 * T) * kDeg;
  const double lm = reduce360(218.3165 + 481267.8813 * T) * kDeg;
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

// cos and sin of the multiples -4 ... 4 of an angle, by the addition
// theorem from the angle's own: the periodic terms of the Moon combine
// such multiples of D, M, M' and F, so no term needs a sine of its own.
struct Multiples {
  double c[9], s[9];  // index k + 4
};
void multiples_of(double radians, Multiples& m) {
  const double c1 = std::cos(radians), s1 = std::sin(radians);
  m.c[4] = 1;
  m.s[4] = 0;
  for (int k = 1; k <= 4; ++k) {
    m.c[4 + k] = m.c[3 + k] * c1 - m.s[3 + k] * s1;
    m.s[4 + k] = m.s[3 + k] * c1 + m.c[3 + k] * s1;
    m.c[4 - k] = m.c[4 + k];
    m.s[4 - k] = -m.s[4 + k];
  }
}

// cos and sin of a D + b M + c M' + d F.
void term_angle(const int8_t (&arg)[4], const Multiples (&m)[4], double& c, double& s) {
  c = m[0].c[arg[0] + 4];
  s = m[0].s[arg[0] + 4];
  for (int i = 1; i < 4; ++i) {
    const double ci = m[i].c[arg[i] + 4], si = m[i].s[arg[i] + 4];
    const double nc = c * ci - s * si;
    s = s * ci + c * si;
    c = nc;
  }
}

double eccentricity_factor(int8_t m_multiple, double E) {
  const int m = m_multiple < 0 ? -m_multiple : m_multiple;
  return m == 1 ? E : m == 2 ? E * E : 1.0;
}

MoonPlace moon_geometric(double jde, bool with_latitude) {
  const LunarArguments a = lunar_arguments(jde);
  Multiples m[4];
  multiples_of(reduce360(a.D) * kDeg, m[0]);
  multiples_of(reduce360(a.M) * kDeg, m[1]);
  multiples_of(reduce360(a.Mp) * kDeg, m[2]);
  multiples_of(reduce360(a.F) * kDeg, m[3]);
  double sl = 0, sr = 0, sb = 0;
  if (with_latitude) {
    for (const MoonTermLR& t : kMoonLongitudeDistance) {
      double c, s;
      term_angle(t.arg, m, c, s);
      const double f = eccentricity_factor(t.arg[1], a.E);
      sl += f * t.l * s;
      sr += f * t.r * c;
    }
  } else {
    // The same longitude, without the distance.
    for (const MoonTermLR& t : kMoonLongitudeDistance) {
      double c, s;
      term_angle(t.arg, m, c, s);
      sl += eccentricity_factor(t.arg[1], a.E) * t.l * s;
    }
  }
  if (with_latitude) {
    for (const MoonTermB& t : kMoonLatitude) {
      double c, s;
      term_angle(t.arg, m, c, s);
      sb += eccentricity_factor(t.arg[1], a.E) * t.b * s;
    }
  }
  const double T = a.T;
  const double A1 = reduce360(119.75 + 131.849 * T) * kDeg;
  const double A2 = reduce360(53.09 + 479264.290 * T) * kDeg;
  const double A3 = reduce360(313.45 + 481266.484 * T) * kDeg;
  const double Lp = reduce360(a.Lp) * kDeg, F = reduce360(a.F) * kDeg, Mp = reduce360(a.Mp) * kDeg;
  sl += 3958.0 * std::sin(A1) + 1962.0 * std::sin(Lp - F) + 318.0 * std::sin(A2);
  if (!with_latitude) return MoonPlace{reduce360(a.Lp) + sl / 1.0e6, 0.0, 385000.56 + sr / 1000.0};
  sb += -2235.0 * std::sin(Lp) + 382.0 * std::sin(A3) + 175.0 * std::sin(A1 - F) + 175.0 * std::sin(A1 + F) +
        127.0 * std::sin(Lp - Mp) - 115.0 * std::sin(Lp + Mp);
  return MoonPlace{reduce360(a.Lp) + sl / 1.0e6, sb / 1.0e6, 385000.56 + sr / 1000.0};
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

SunPlace sun_place(double jd_ut) {
  const double jde = ut_to_tt(jd_ut);
  const double T = (jde - kJ2000) / 36525.0;
  SunPlace p;
  p.obliquity = true_obliquity(T);
  p.nutation = nutation_in_longitude(jde);
  p.longitude = apparent_solar_longitude(jde);
  const Equatorial q = to_equator(p.longitude * kDeg, 0.0, p.obliquity, sun_distance(T));
  p.ra = q.ra;
  p.dec = q.dec;
  p.distance = q.distance;
  p.equation_of_equinoxes = p.nutation * kDeg * std::cos(p.obliquity);
  return p;
}

MoonPlace moon_place(double jd_ut, bool with_latitude) { return moon_geometric(ut_to_tt(jd_ut), with_latitude); }

Equatorial moon_equatorial(const MoonPlace& moon, const SunPlace& sun) {
  return to_equator((moon.longitude + sun.nutation) * kDeg, moon.latitude * kDeg, sun.obliquity, moon.distance);
}

}  // namespace astro
