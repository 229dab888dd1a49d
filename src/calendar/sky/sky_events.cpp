// The phases, the Moon's age and the rise, transit and set of a day (see
// sky_events.h).
#include "calendar/sky/sky_events.h"

#include <cmath>

#include "calendar/sky/astronomy.h"

namespace astro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kDeg / 3600.0;
constexpr double kNaN = __builtin_nan("");
constexpr double kJstOffset = 9.0 / 24.0;
constexpr double kRefraction = (35.0 / 60.0 + 8.0 / 3600.0) * kDeg;  // 35'08"
constexpr double kSunSemidiameter = 959.63 * kArcsec;                 // at 1 au
constexpr double kSunParallax = 8.794 * kArcsec;                      // at 1 au
constexpr double kEarthRadius = 6378.14;                              // km
constexpr double kFlattening = 0.99664719;                            // b / a
constexpr double kMoonDegreesADay = 13.18;
constexpr double kSunDegreesANode = 0.9856 * kSunNodeDays;
constexpr double kElongationADay = 12.19;
constexpr double kLongestLunation = 29.9;  // days

// Radians in (-pi, pi].
double wrap_pi(double a) {
  a -= kTwoPi * std::floor(a / kTwoPi);
  return a > kPi ? a - kTwoPi : a;
}

// value moved by whole turns of period to lie nearest to near.
double unwrap(double value, double near, double period) {
  return value + period * std::round((near - value) / period);
}

double moon_node_time(int32_t day, int i) { return day - 2.5 + i; }
double sun_node_time(int32_t n) { return kSunNodeDays * static_cast<double>(n) - 0.5; }
int32_t sun_first_of(int32_t day) {
  const int32_t q = day >= 0 ? day / kSunNodeDays : -((-day + kSunNodeDays - 1) / kSunNodeDays);
  return q - 2;
}

// The Lagrange weights of the nodes j - 1 ... j + 2 at x (in node
// intervals from node 0), and j: the middle interval of the six nodes
// that holds x, or the nearest one.
int cubic_weights(double x, double w[4]) {
  int j = static_cast<int>(std::floor(x));
  if (j < 1) j = 1;
  if (j > kSkyNodes - 3) j = kSkyNodes - 3;
  const double p = x - j;
  w[0] = -p * (p - 1) * (p - 2) / 6;
  w[1] = (p + 1) * (p - 1) * (p - 2) / 2;
  w[2] = -(p + 1) * p * (p - 2) / 2;
  w[3] = (p + 1) * p * (p - 1) / 6;
  return j - 1;
}

// The Lagrange weights of all six nodes at x (in node intervals from node
// 0): the Moon's places on the equator, whose right ascension bends more
// than its longitude, are read through them (within 1" between the nodes
// that the events of a day read).
void quintic_weights(double x, double w[kSkyNodes]) {
  double d[kSkyNodes], before[kSkyNodes], after[kSkyNodes];
  for (int j = 0; j < kSkyNodes; ++j) d[j] = x - j;
  before[0] = 1;
  for (int j = 1; j < kSkyNodes; ++j) before[j] = before[j - 1] * d[j - 1];
  after[kSkyNodes - 1] = 1;
  for (int j = kSkyNodes - 2; j >= 0; --j) after[j] = after[j + 1] * d[j + 1];
  // The products of i - j over j other than i.
  constexpr double kDenominator[kSkyNodes] = {-120, 24, -12, 12, -24, 120};
  for (int i = 0; i < kSkyNodes; ++i) w[i] = before[i] * after[i] / kDenominator[i];
}
#define SKY_QUINTIC(a, field)                                                                   \
  (w[0] * a[0].field + w[1] * a[1].field + w[2] * a[2].field + w[3] * a[3].field + w[4] * a[4].field + \
   w[5] * a[5].field)

#define SKY_CUBIC(a, field) (w[0] * a[0].field + w[1] * a[1].field + w[2] * a[2].field + w[3] * a[3].field)

// The observer's place in the Earth's equatorial frame: rho sin phi' and
// rho cos phi', in Earth radii; with what the day's events of one body
// share, worked out once for the middle of the day.
struct Observer {
  double sin_lat, cos_lat, rho_sin, rho_cos, longitude;
  // The obliquity and its cosine and sine, from which those at any
  // instant of the day's events follow by its small change (below 1e-6
  // radians, so that two terms give them to the last bit or so).
  double obliquity, cos_obliquity, sin_obliquity;
  double sin_h0;  // the sine of the altitude of the body's rise and set that day
  // The Moon's latitude (radians), its cosine and sine, from which those
  // at each instant of the day's events are turned (turn_near).
  double latitude, cos_latitude, sin_latitude;
  // From the nodes: the local sidereal time (radians) at mid, which runs
  // on at the sidereal rate over the day; the cosine of the altitude of
  // the rise and set and the observer's distance from the Earth's centre
  // (Earth radii), which the Moon's parallax reads; the Sun's declination
  // at mid, its cosine and sine, from which those at each instant are
  // turned.
  double mid, sidereal_mid, cos_h0, rho;
  double dec, cos_dec, sin_dec;
};
// The reduced latitude u has tan u = b/a tan phi: its cosine and sine
// follow from those of phi.
Observer observer_of(const SkyPlace& place) {
  const double phi = place.latitude * kDeg;
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double n = std::sqrt(cp * cp + kFlattening * kFlattening * sp * sp);
  const double cu = cp / n, su = kFlattening * sp / n;
  const double h = place.height / (kEarthRadius * 1000.0);
  return Observer{sp, cp, kFlattening * su + h * sp, cu + h * cp, place.longitude * kDeg, 0, 1, 0, 0, 0, 1, 0,
                  0, 0, 1, 0, 0, 1, 0};
}

// The sine and cosine of the altitude of a rise or set (a few degrees at
// most: 3.5 below the horizon at 10,000 m) by their series, to the last
// bit.
void small_sin_cos(double x, double& s, double& c) {
  const double x2 = x * x;
  s = x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72))));
  c = 1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56)));
}

// The topocentric hour angle and the sine and cosine of the declination of
// a body at an instant, with the sine of the altitude its centre has at
// its rise and set (sin_h0); for the Sun, whose parallax is below 9", they
// are geocentric and its parallax is taken in the altitude of its event
// (event_altitude). From the nodes (node_place) they are those of the
// Earth's centre for both bodies, and sin_h is the altitude of the event
// seen from there.
struct Topocentric {
  double hour_angle, sin_dec, cos_dec, sin_h;
};
// The fields of the Sun's place at t that the hour angle of a body reads
// (of the nodes only those, the others left 0; every field in full).
SunPlace sun_for(const SkyNodes* nodes, SkyBody body, double t) {
  if (nodes == nullptr) return sun_place(t);
  double w[4];
  const SunPlace* a = nodes->sun + cubic_weights((t - sun_node_time(nodes->sun_first)) / kSunNodeDays, w);
  SunPlace sun{};
  sun.equation_of_equinoxes = SKY_CUBIC(a, equation_of_equinoxes);
  if (body == SkyBody::sun) {
    sun.ra = SKY_CUBIC(a, ra);
    sun.dec = SKY_CUBIC(a, dec);
  } else {
    sun.nutation = SKY_CUBIC(a, nutation);
    sun.obliquity = SKY_CUBIC(a, obliquity);
  }
  return sun;
}

// Without with_dec (a transit) the Sun's declination is left out.
Topocentric topocentric(const SkyNodes* nodes, const Observer& o, SkyBody body, double t, bool with_dec = true) {
  const SunPlace sun = sun_for(nodes, body, t);
  const double sidereal = mean_sidereal_time(t) + sun.equation_of_equinoxes + o.longitude;
  if (body == SkyBody::sun) {
    const double H = wrap_pi(sidereal - sun.ra);
    return with_dec ? Topocentric{H, std::sin(sun.dec), std::cos(sun.dec), o.sin_h0} : Topocentric{H, 0, 1, o.sin_h0};
  }
  // The Moon as a vector from the Earth's centre, in Earth radii, on the
  // equator of date and turned to the place's meridian (x towards it, y
  // towards the west, z to the north); less the observer's place, it is
  // the Moon seen from the place.
  const MoonPlace m = moon_at(nodes, t);
  const double r = m.distance / kEarthRadius;
  const double lambda = (m.longitude + sun.nutation) * kDeg, beta = m.latitude * kDeg;
  const double cl = std::cos(lambda), sl = std::sin(lambda);
  double cb, sb;
  turn_near(beta, o.latitude, o.cos_latitude, o.sin_latitude, cb, sb);
  const double d = sun.obliquity - o.obliquity, half_d2 = 0.5 * d * d;
  const double ce = o.cos_obliquity * (1 - half_d2) - o.sin_obliquity * d;
  const double se = o.sin_obliquity * (1 - half_d2) + o.cos_obliquity * d;
  const double xe = r * cb * cl, ye = r * (cb * sl * ce - sb * se), z = r * (cb * sl * se + sb * ce);
  const double cs = std::cos(sidereal), ss = std::sin(sidereal);
  const double x = xe * cs + ye * ss - o.rho_cos;
  const double y = xe * ss - ye * cs;
  const double zt = z - o.rho_sin;
  const double across = std::sqrt(x * x + y * y), length = std::sqrt(x * x + y * y + zt * zt);
  return Topocentric{std::atan2(y, x), zt / length, across / length, o.sin_h0};
}

// The sidereal rate (radians of sidereal time a day of UT).
constexpr double kSiderealRate = kTwoPi * 1.00273790935;

// The place of a body at t from the nodes, seen from the Earth's centre:
// its hour angle from the sidereal time of the observer's mid-day run on
// at the sidereal rate, its right ascension and declination interpolated.
// The Moon's parallax moves its place down by the angle p whose sine is
// rho / r times the sine of the zenith distance seen from the place; at
// its rise and set that sine is cos h0, so its centre is then at h0 + p
// seen from the Earth's centre (the direction of the displacement differs
// from the vertical by the angle between the geocentric and the geodetic
// zenith, below 12', which moves the altitude by a part in 10^5). At the
// meridian the displacement lies in the meridian's plane: the hour angle
// 0 of the Earth's centre is that of the place.
Topocentric node_place(const SkyNodes& nodes, const Observer& o, SkyBody body, double t, bool with_dec = true) {
  double w[kSkyNodes];
  const double sidereal = o.sidereal_mid + kSiderealRate * (t - o.mid);
  if (body == SkyBody::sun) {
    const SunPlace* a = nodes.sun + cubic_weights((t - sun_node_time(nodes.sun_first)) / kSunNodeDays, w);
    const double H = wrap_pi(sidereal - SKY_CUBIC(a, ra));
    if (!with_dec) return Topocentric{H, 0, 1, o.sin_h0};
    double c, s;
    turn_near(SKY_CUBIC(a, dec), o.dec, o.cos_dec, o.sin_dec, c, s);
    return Topocentric{H, s, c, o.sin_h0};
  }
  quintic_weights(t - moon_node_time(nodes.day, 0), w);
  const MoonEquator* a = nodes.moon_eq;
  const double H = wrap_pi(sidereal - SKY_QUINTIC(a, ra));
  if (!with_dec) return Topocentric{H, 0, 1, o.sin_h0};
  const double s = SKY_QUINTIC(a, sin_dec);
  const double sin_p = o.rho * o.cos_h0 * SKY_QUINTIC(a, parallax);
  return Topocentric{H, s, std::sqrt(1 - s * s), o.sin_h0 * std::sqrt(1 - sin_p * sin_p) + o.cos_h0 * sin_p};
}

// The place at t from the nodes, or in full without them.
Topocentric place_of(const SkyNodes* nodes, const Observer& o, SkyBody body, double t, bool with_dec = true) {
  return nodes != nullptr ? node_place(*nodes, o, body, t, with_dec) : topocentric(nullptr, o, body, t, with_dec);
}

// The altitude (radians) the body's centre has at its rise and set: the
// refraction, the dip of the horizon of the place's height and, for the
// Sun, its semidiameter below the horizon and its parallax above it.
// sun is the Sun's place that day.
double event_altitude(const SunPlace& sun, SkyBody body, double height) {
  double h0 = -kRefraction;
  if (height > 0) h0 -= 1.76 / 60.0 * kDeg * std::sqrt(height);  // the dip, with terrestrial refraction
  if (body == SkyBody::sun) h0 += (kSunParallax - kSunSemidiameter) / sun.distance;
  return h0;
}

// The hour angle's rate (radians a day): the Earth's turn less the body's
// own motion in right ascension.
double hour_rate(SkyBody body) { return kTwoPi * (body == SkyBody::sun ? 1.0 : 0.9661); }

// The event nearest start: kind -1 rise, 0 transit, 1 set. NaN when it
// has no solution there (the body does not reach the horizon). The steps
// shrink by the error of the rate (a few percent), so after a step below
// three seconds the instant is within about a tenth of a second.
constexpr double kEventTolerance = 3.0e-5;  // days
// A secant step, whose rate the function's own change over the last step
// gives to a part in 10^3 or better, ends the steps below 20 seconds.
constexpr double kSecantTolerance = 2.3e-4;  // days
// first, when given, is the place at start (of both bodies with the
// declination), which the three events of a day all begin from.
double solve_event(const SkyNodes* nodes, const Observer& o, SkyBody body, int kind, double start,
                   const Topocentric* first = nullptr) {
  double t = start;
  const double nominal = hour_rate(body);
  double rate = nominal, last_t = 0, last_g = 0;
  for (int i = 0; i < 12; ++i) {
    const Topocentric tp = i == 0 && first != nullptr ? *first : place_of(nodes, o, body, t, kind != 0);
    double target = 0;
    if (kind != 0) {
      const double c = (tp.sin_h - o.sin_lat * tp.sin_dec) / (o.cos_lat * tp.cos_dec);
      if (c < -1.0 || c > 1.0) return kNaN;
      target = kind * std::acos(c);
    }
    const double g = wrap_pi(target - tp.hour_angle);
    // From the second step on, the rate the last step has shown (a secant
    // step), while it stays near the nominal one.
    if (i > 0) {
      const double seen = (last_g - g) / (t - last_t);
      rate = seen > 0.8 * nominal && seen < 1.2 * nominal ? seen : nominal;
    }
    const double dt = g / rate;
    last_t = t;
    last_g = g;
    t += dt;
    if (std::fabs(dt) < (i > 0 ? kSecantTolerance : kEventTolerance)) return t;
  }
  return kNaN;
}

// The event of a kind in [from, from + 1): the one nearest the middle of
// the day, or the next or the one before it when that falls outside.
// midday is the place at from + 0.5.
double event_in_day(const SkyNodes* nodes, const Observer& o, SkyBody body, int kind, double from,
                    const Topocentric& midday) {
  const double to = from + 1.0;
  const double period = kTwoPi / hour_rate(body);
  double e = solve_event(nodes, o, body, kind, from + 0.5, &midday);
  if (std::isnan(e)) {
    // No solution at midday: try the ends of the day.
    e = solve_event(nodes, o, body, kind, from + 0.1);
    if (std::isnan(e)) e = solve_event(nodes, o, body, kind, from + 0.9);
    if (std::isnan(e)) return kNaN;
  }
  if (e >= from && e < to) return e;
  const double again = solve_event(nodes, o, body, kind, e < from ? e + period : e - period);
  if (!std::isnan(again) && again >= from && again < to) return again;
  return kNaN;
}

// The elongation of the nodes' places (degrees) and its rate (degrees a
// day) at t.
double node_elongation(const SkyNodes& nodes, double t) {
  return elongation(moon_at(&nodes, t), sun_at(&nodes, t));
}
double node_elongation_rate(const SkyNodes& nodes, double t) {
  constexpr double h = 0.01;  // days
  return (node_elongation(nodes, t + h) - node_elongation(nodes, t - h)) / (2 * h);
}

// The instant (JD UT) near seed (UT, within a minute or so) at which the
// elongation of the full places is degrees: Newton steps with the rate of
// the nodes (good to a few parts in 10^4), so that each step leaves a few
// ten-thousandths of itself. The Sun's longitude is computed in full once,
// at the seed, and carried along its rate over the few seconds the steps
// move (its error there stays below 0.001"); the Moon's is computed in
// full at every step. The steps end after one below kPhaseTolerance: the
// instant is then within microseconds of the root.
constexpr double kPhaseTolerance = 1.0e-7;  // days
double phase_from_nodes(const SkyNodes& nodes, double degrees, double seed) {
  const double rate = node_elongation_rate(nodes, seed);
  const SunPlace before = sun_at(&nodes, seed - 0.01), after = sun_at(&nodes, seed + 0.01);
  const double sun_rate = ((after.longitude - after.nutation) - (before.longitude - before.nutation)) / 0.02;
  const double t0 = ut_to_tt(seed);
  const double sun0 = solar_longitude_without_nutation(t0);
  double t = t0;
  for (int i = 0; i < 8; ++i) {
    const double e = moon_longitude_tt(t) - (sun0 + sun_rate * (t - t0)) - degrees;
    const double step = -(e - 360.0 * std::round(e / 360.0)) / rate;
    t += step;
    if (std::fabs(step) < kPhaseTolerance) break;
  }
  return tt_to_ut(t);
}

}  // namespace

namespace {

// The Moon's place on the equator at a node at t, from its ecliptic place
// there and the nutation and obliquity of the Sun's nodes.
MoonEquator moon_equator(const SkyNodes& nodes, const MoonPlace& m, double t) {
  const SunPlace sun = sun_for(&nodes, SkyBody::moon, t);
  const double lambda = (m.longitude + sun.nutation) * kDeg, beta = m.latitude * kDeg;
  const double sl = std::sin(lambda), cl = std::cos(lambda), sb = std::sin(beta), cb = std::cos(beta);
  const double se = std::sin(sun.obliquity), ce = std::cos(sun.obliquity);
  return MoonEquator{std::atan2(sl * ce * cb - sb * se, cl * cb), sb * ce + cb * se * sl, kEarthRadius / m.distance};
}

// Node i of a new ring at shift from the old one: kept when the old ring
// held it. Returns the first kept node, or -1.
int keep_nodes(bool valid, int64_t shift, bool (&kept)[kSkyNodes]) {
  int first = -1;
  for (int i = kSkyNodes - 1; i >= 0; --i) {
    const int64_t old = i + shift;
    kept[i] = valid && old >= 0 && old < kSkyNodes;
    if (kept[i]) first = i;
  }
  return first;
}

}  // namespace

void sky_sun_nodes_for(SkyNodes& nodes, int32_t day) {
  const int32_t first = sun_first_of(day);
  if (nodes.sun_valid && nodes.sun_first == first) return;
  bool kept[kSkyNodes];
  const int64_t shift = int64_t{first} - nodes.sun_first;
  const int k = keep_nodes(nodes.sun_valid, shift, kept);
  SunPlace sun[kSkyNodes];
  for (int i = 0; i < kSkyNodes; ++i) sun[i] = kept[i] ? nodes.sun[i + shift] : sun_place(sun_node_time(first + i));
  // A new node runs on from its neighbour: the one after it for those
  // before the kept ones (going back in time), else the one before it.
  for (int i = k - 1; i >= 0; --i) {
    sun[i].longitude = unwrap(sun[i].longitude, sun[i + 1].longitude - kSunDegreesANode, 360.0);
    sun[i].ra = unwrap(sun[i].ra, sun[i + 1].ra - kSunDegreesANode * kDeg, kTwoPi);
  }
  for (int i = k < 0 ? 1 : k + 1; i < kSkyNodes; ++i) {
    if (kept[i]) continue;
    sun[i].longitude = unwrap(sun[i].longitude, sun[i - 1].longitude + kSunDegreesANode, 360.0);
    sun[i].ra = unwrap(sun[i].ra, sun[i - 1].ra + kSunDegreesANode * kDeg, kTwoPi);
  }
  for (int i = 0; i < kSkyNodes; ++i) nodes.sun[i] = sun[i];
  nodes.sun_first = first;
  nodes.sun_valid = true;
}

void sky_nodes_for(SkyNodes& nodes, int32_t day, bool with_latitude) {
  sky_sun_nodes_for(nodes, day);
  bool kept[kSkyNodes];
  const int64_t shift = nodes.moon_valid ? int64_t{day} - nodes.day : kSkyNodes;
  int k = keep_nodes(nodes.moon_valid, shift, kept);
  // A node without its latitude is made again where one is wanted; its
  // longitude comes out the same.
  bool all_kept = true;
  MoonPlace moon[kSkyNodes];
  MoonEquator eq[kSkyNodes];
  bool latitude[kSkyNodes];
  int eq_anchor = -1;  // a node whose place on the equator is kept
  for (int i = 0; i < kSkyNodes; ++i) {
    if (kept[i] && (nodes.moon_latitude[i + shift] || !with_latitude)) {
      moon[i] = nodes.moon[i + shift];
      eq[i] = nodes.moon_eq[i + shift];
      latitude[i] = nodes.moon_latitude[i + shift];
      if (latitude[i] && eq_anchor < 0) eq_anchor = i;
    } else {
      if (kept[i]) {
        moon[i] = moon_place(moon_node_time(day, i), true);
        moon[i].longitude = unwrap(moon[i].longitude, nodes.moon[i + shift].longitude, 360.0);
      } else {
        all_kept = false;
        moon[i] = moon_place(moon_node_time(day, i), with_latitude);
      }
      latitude[i] = with_latitude;
      eq[i] = with_latitude ? moon_equator(nodes, moon[i], moon_node_time(day, i)) : MoonEquator{0, 0, 0};
    }
  }
  // The right ascensions made anew run on from a kept one (all nodes hold
  // one when they are made with the latitude).
  if (with_latitude) {
    const int a = eq_anchor < 0 ? 0 : eq_anchor;
    for (int i = a - 1; i >= 0; --i) eq[i].ra = unwrap(eq[i].ra, eq[i + 1].ra - kMoonDegreesADay * kDeg, kTwoPi);
    for (int i = a + 1; i < kSkyNodes; ++i) eq[i].ra = unwrap(eq[i].ra, eq[i - 1].ra + kMoonDegreesADay * kDeg, kTwoPi);
  }
  if (all_kept && shift == 0 && k == 0) {
    for (int i = 0; i < kSkyNodes; ++i) {
      nodes.moon[i] = moon[i];
      nodes.moon_eq[i] = eq[i];
      nodes.moon_latitude[i] = latitude[i];
    }
    return;
  }
  for (int i = k - 1; i >= 0; --i)
    moon[i].longitude = unwrap(moon[i].longitude, moon[i + 1].longitude - kMoonDegreesADay, 360.0);
  for (int i = k < 0 ? 1 : k + 1; i < kSkyNodes; ++i) {
    if (!kept[i]) moon[i].longitude = unwrap(moon[i].longitude, moon[i - 1].longitude + kMoonDegreesADay, 360.0);
  }
  for (int i = 0; i < kSkyNodes; ++i) {
    nodes.moon[i] = moon[i];
    nodes.moon_eq[i] = eq[i];
    nodes.moon_latitude[i] = latitude[i];
  }
  nodes.day = day;
  nodes.moon_valid = true;
}

SunPlace sun_at(const SkyNodes* nodes, double jd_ut) {
  if (nodes == nullptr) return sun_place(jd_ut);
  double w[4];
  const SunPlace* a = nodes->sun + cubic_weights((jd_ut - sun_node_time(nodes->sun_first)) / kSunNodeDays, w);
  return SunPlace{SKY_CUBIC(a, ra),        SKY_CUBIC(a, dec),      SKY_CUBIC(a, distance),
                  SKY_CUBIC(a, longitude), SKY_CUBIC(a, nutation), SKY_CUBIC(a, obliquity),
                  SKY_CUBIC(a, equation_of_equinoxes)};
}

MoonPlace moon_at(const SkyNodes* nodes, double jd_ut) {
  if (nodes == nullptr) return moon_place(jd_ut);
  double w[4];
  const MoonPlace* a = nodes->moon + cubic_weights(jd_ut - moon_node_time(nodes->day, 0), w);
  return MoonPlace{SKY_CUBIC(a, longitude), SKY_CUBIC(a, latitude), SKY_CUBIC(a, distance)};
}

BodyEvents body_events(const SkyNodes* nodes, const SkyPlace& place, int32_t day, SkyBody body) {
  Observer o = observer_of(place);
  const double from = day - 0.5 - place.utc_offset_minutes / 1440.0;
  if (body == SkyBody::moon && nodes == nullptr) {
    o.obliquity = sun_for(nodes, body, from + 0.5).obliquity;
    o.cos_obliquity = std::cos(o.obliquity);
    o.sin_obliquity = std::sin(o.obliquity);
    o.latitude = moon_at(nodes, from + 0.5).latitude * kDeg;
    o.cos_latitude = std::cos(o.latitude);
    o.sin_latitude = std::sin(o.latitude);
  }
  // The Sun's place at mid-day: its distance for its own event's altitude
  // (the Moon's does not read it); from the nodes, also the equation of
  // the equinoxes and the Sun's declination.
  const SunPlace sun = nodes != nullptr || body == SkyBody::sun ? sun_at(nodes, from + 0.5) : SunPlace{};
  const double h0 = event_altitude(sun, body, place.height);
  small_sin_cos(h0, o.sin_h0, o.cos_h0);
  if (nodes != nullptr) {
    o.mid = from + 0.5;
    o.sidereal_mid = mean_sidereal_time(o.mid) + sun.equation_of_equinoxes + o.longitude;
    o.rho = std::sqrt(o.rho_sin * o.rho_sin + o.rho_cos * o.rho_cos);
    if (body == SkyBody::sun) {
      o.dec = sun.dec;
      o.cos_dec = std::cos(o.dec);
      o.sin_dec = std::sin(o.dec);
    }
  }
  BodyEvents e;
  const Topocentric midday = place_of(nodes, o, body, from + 0.5);
  e.rise = event_in_day(nodes, o, body, -1, from, midday);
  e.transit = event_in_day(nodes, o, body, 0, from, midday);
  e.set = event_in_day(nodes, o, body, 1, from, midday);
  e.up = false;
  if (std::isnan(e.rise) && std::isnan(e.set)) {
    const double t = std::isnan(e.transit) ? from + 0.5 : e.transit;
    const Topocentric tp = place_of(nodes, o, body, t);
    e.up = o.sin_lat * tp.sin_dec + o.cos_lat * tp.cos_dec * std::cos(tp.hour_angle) > tp.sin_h;
  }
  return e;
}

DayPhase phase_of_jst_day(const SkyNodes* nodes, int32_t day) {
  const double from = day - 0.5 - kJstOffset;
  const double to = from + 1.0;
  // The elongation grows 10 to 15 degrees a day; a margin of two minutes
  // holds every phase the refinement could move into the day.
  constexpr double kMargin = 2.0 / 1440.0;
  const double t0 = from - kMargin, t1 = to + kMargin;
  const double e0 = elongation(moon_at(nodes, t0), sun_at(nodes, t0));
  const double e1 = unwrap(elongation(moon_at(nodes, t1), sun_at(nodes, t1)), e0 + 12.2, 360.0);
  const double n = std::floor(e1 / 90.0);
  if (n * 90.0 <= e0) return DayPhase{-1, 0};
  const double target = n * 90.0;
  // The crossing on the straight line between the ends, two Newton steps
  // on the places of the nodes (within 5" of the full places: ten seconds),
  // then the steps on the elongation of the full places.
  double seed = t0 + (target - e0) / (e1 - e0) * (t1 - t0);
  if (nodes != nullptr) {
    for (int i = 0; i < 2; ++i) seed += (target - elongation(moon_at(nodes, seed), sun_at(nodes, seed))) / kElongationADay;
  }
  const double degrees = target - 360.0 * std::floor(target / 360.0);
  const double instant =
      nodes != nullptr ? phase_from_nodes(*nodes, degrees, seed) : tt_to_ut(phase_refined(degrees, ut_to_tt(seed), 6, 1.0e-6));
  if (instant < from || instant >= to) return DayPhase{-1, 0};
  const int quarter = static_cast<int>(n - 4.0 * std::floor(n / 4.0));
  return DayPhase{quarter, instant};
}

double noon_moon_age(const SkyNodes* nodes, int32_t day, NewMoonSpan& span) {
  const double noon = day - kJstOffset;
  if (span.from <= noon && noon < span.to) return noon - span.from;
  if (span.to <= noon && noon < span.to + 29.0) {
    // The next lunation of a run of days: its first new moon is known.
    const double next = new_moon_nearest_k(span.k + 2);
    if (noon < next) {
      span = NewMoonSpan{span.k + 1, span.to, next};
      return noon - span.from;
    }
  }
  const double e = elongation(moon_at(nodes, noon), sun_at(nodes, noon));
  const double age = (e - 360.0 * std::floor(e / 360.0)) / kElongationADay;
  int32_t k = lunation_nearest(noon - age);
  double nm = new_moon_nearest_k(k);
  if (nm > noon) nm = new_moon_nearest_k(--k);
  double next = new_moon_nearest_k(k + 1);
  if (next <= noon) {
    nm = next;
    next = new_moon_nearest_k(++k + 1);
  }
  span = NewMoonSpan{k, nm, next};
  return noon - span.from;
}

double run_moon_age(const SkyNodes* nodes, int32_t day, const DayPhase& phase, MoonAgeCarry& carry,
                    NewMoonSpan& span) {
  const double noon = day - kJstOffset;
  double from;
  if (carry.valid && carry.day == day - 1) {
    from = std::isnan(carry.after_noon) ? carry.from : carry.after_noon;
    if (phase.quarter == 0 && phase.instant <= noon) from = phase.instant;
  } else {
    noon_moon_age(nodes, day, span);
    from = span.from;
  }
  // A lunation lasts at most 29.9 days: a new moon missed (none is, as the
  // tests show over long runs) is found again in full.
  if (noon - from >= kLongestLunation) {
    noon_moon_age(nodes, day, span);
    from = span.from;
  }
  carry = MoonAgeCarry{true, day, from, phase.quarter == 0 && phase.instant > noon ? phase.instant : kNaN};
  return noon - from;
}

void turn_near(double angle, double a, double cos_a, double sin_a, double& c, double& s) {
  const double d = angle - a;
  if (!(std::fabs(d) < kTurnNear)) {
    c = std::cos(angle);
    s = std::sin(angle);
    return;
  }
  // The series of the cosine and sine of d, the first term left out below
  // 1e-20 within kTurnNear.
  const double d2 = d * d;
  const double cd = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30 * (1 - d2 / 56)));
  const double sd = d * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42 * (1 - d2 / 72))));
  c = cos_a * cd - sin_a * sd;
  s = sin_a * cd + cos_a * sd;
}

DayMinute day_minute(double jd_ut, int32_t utc_offset_minutes) {
  const double local = jd_ut + 0.5 + utc_offset_minutes / 1440.0;
  const double day = std::floor(local);
  int minute = static_cast<int>(std::lround((local - day) * 1440.0));
  if (minute > 1439) minute = 1439;
  return DayMinute{static_cast<int32_t>(day), minute};
}

}  // namespace astro
