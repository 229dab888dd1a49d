// The phases, the Moon's age and the rise, transit and set of a day (see
// sky_events.h).
#include "calendar/sky_events.h"

#include <cmath>

#include "calendar/astronomy.h"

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
constexpr double kSynodicMonth = 29.530588861;

// Radians in (-pi, pi].
double wrap_pi(double a) {
  a = std::fmod(a, kTwoPi);
  if (a > kPi) a -= kTwoPi;
  if (a <= -kPi) a += kTwoPi;
  return a;
}

double node_time(int32_t day, int i) { return day - 2.5 + i; }

// Unwraps value against the one before it by whole turns of period.
double unwrap(double value, double before, double period) {
  return value + period * std::round((before - value) / period);
}

void fill_node(SkyNodes& n, int i) {
  n.at[i] = sky_positions(node_time(n.day, i));
}

// Makes the right ascensions and elongations of the nodes run on.
void unwrap_nodes(SkyNodes& n) {
  for (int i = 1; i < kSkyNodes; ++i) {
    SkyPositions& a = n.at[i];
    const SkyPositions& b = n.at[i - 1];
    a.sun.ra = unwrap(a.sun.ra, b.sun.ra, kTwoPi);
    a.moon.ra = unwrap(a.moon.ra, b.moon.ra, kTwoPi);
    a.elongation = unwrap(a.elongation, b.elongation + 12.2, 360.0);
  }
}

double cubic(const double w[4], double a, double b, double c, double d) {
  return w[0] * a + w[1] * b + w[2] * c + w[3] * d;
}

// The observer's place in the Earth's equatorial frame: rho sin phi' and
// rho cos phi', in Earth radii.
struct Observer {
  double sin_lat, cos_lat, rho_sin, rho_cos, longitude;
};
Observer observer_of(const SkyPlace& place) {
  const double phi = place.latitude * kDeg;
  const double u = std::atan(kFlattening * std::tan(phi));
  const double h = place.height / (kEarthRadius * 1000.0);
  return Observer{std::sin(phi), std::cos(phi), kFlattening * std::sin(u) + h * std::sin(phi),
                  std::cos(u) + h * std::cos(phi), place.longitude * kDeg};
}

// The topocentric hour angle and declination of a body at an instant.
struct Topocentric {
  double hour_angle, dec;
};
Topocentric topocentric(const SkyNodes* nodes, const Observer& o, SkyBody body, double t) {
  const SkyPositions p = sky_positions_at(nodes, t);
  const Equatorial& q = body == SkyBody::sun ? p.sun : p.moon;
  const double sin_pi = body == SkyBody::sun ? std::sin(kSunParallax / q.distance) : kEarthRadius / q.distance;
  const double H = mean_sidereal_time(t) + p.equation_of_equinoxes + o.longitude - q.ra;
  const double sh = std::sin(H), ch = std::cos(H);
  const double sd = std::sin(q.dec), cd = std::cos(q.dec);
  const double den = cd - o.rho_cos * sin_pi * ch;
  const double d_ra = std::atan2(-o.rho_cos * sin_pi * sh, den);
  const double dec = std::atan2((sd - o.rho_sin * sin_pi) * std::cos(d_ra), den);
  return Topocentric{wrap_pi(H - d_ra), dec};
}

// The altitude (radians) the body's centre has at the event: the
// refraction, the dip of the horizon and, for the Sun, its semidiameter
// below the horizon.
double event_altitude(const SkyNodes* nodes, SkyBody body, double height, double t) {
  double h0 = -kRefraction;
  if (height > 0) h0 -= 1.76 / 60.0 * kDeg * std::sqrt(height);  // the dip, with terrestrial refraction
  if (body == SkyBody::sun) h0 -= kSunSemidiameter / sky_positions_at(nodes, t).sun.distance;
  return h0;
}

double altitude(const Observer& o, const Topocentric& tp) {
  return std::asin(o.sin_lat * std::sin(tp.dec) + o.cos_lat * std::cos(tp.dec) * std::cos(tp.hour_angle));
}

// The hour angle's rate (radians a day): the Earth's turn less the body's
// own motion in right ascension.
double hour_rate(SkyBody body) { return kTwoPi * (body == SkyBody::sun ? 1.0 : 0.9661); }

// The event nearest start: kind -1 rise, 0 transit, 1 set. NaN when it
// has no solution there (the body does not reach the horizon).
double solve_event(const SkyNodes* nodes, const Observer& o, const SkyPlace& place, SkyBody body, int kind,
                   double start) {
  double t = start;
  const double h0 = kind == 0 ? 0.0 : event_altitude(nodes, body, place.height, start);
  const double sin_h0 = std::sin(h0);
  for (int i = 0; i < 12; ++i) {
    const Topocentric tp = topocentric(nodes, o, body, t);
    double target = 0;
    if (kind != 0) {
      const double c = (sin_h0 - o.sin_lat * std::sin(tp.dec)) / (o.cos_lat * std::cos(tp.dec));
      if (c < -1.0 || c > 1.0) return kNaN;
      target = kind * std::acos(c);
    }
    const double dt = wrap_pi(target - tp.hour_angle) / hour_rate(body);
    t += dt;
    if (std::fabs(dt) < 1.0e-6) return t;
  }
  return kNaN;
}

// The event of a kind in [from, from + 1): the one nearest the middle of
// the day, or the next or the one before it when that falls outside.
double event_in_day(const SkyNodes* nodes, const Observer& o, const SkyPlace& place, SkyBody body, int kind,
                    double from) {
  const double to = from + 1.0;
  const double period = kTwoPi / hour_rate(body);
  double e = solve_event(nodes, o, place, body, kind, from + 0.5);
  if (std::isnan(e)) {
    // No solution at midday: try the ends of the day.
    e = solve_event(nodes, o, place, body, kind, from + 0.1);
    if (std::isnan(e)) e = solve_event(nodes, o, place, body, kind, from + 0.9);
    if (std::isnan(e)) return kNaN;
  }
  if (e >= from && e < to) return e;
  const double again = solve_event(nodes, o, place, body, kind, e < from ? e + period : e - period);
  if (!std::isnan(again) && again >= from && again < to) return again;
  return kNaN;
}

}  // namespace

void sky_nodes_for(SkyNodes& nodes, int32_t day) {
  if (nodes.valid && nodes.day == day) return;
  const int32_t shift = nodes.valid ? day - nodes.day : kSkyNodes;
  SkyNodes n;
  n.valid = true;
  n.day = day;
  for (int i = 0; i < kSkyNodes; ++i) {
    const int32_t old = i + shift;
    if (nodes.valid && old >= 0 && old < kSkyNodes) {
      n.at[i] = nodes.at[old];
    } else {
      fill_node(n, i);
    }
  }
  // Kept nodes are already unwrapped; the new ones are unwrapped against
  // them (the first node may be new when going back in time).
  if (shift < 0 && shift > -kSkyNodes) {
    for (int i = kSkyNodes + shift - 1; i >= 0; --i) {
      SkyPositions& a = n.at[i];
      const SkyPositions& b = n.at[i + 1];
      a.sun.ra = unwrap(a.sun.ra, b.sun.ra, kTwoPi);
      a.moon.ra = unwrap(a.moon.ra, b.moon.ra, kTwoPi);
      a.elongation = unwrap(a.elongation, b.elongation - 12.2, 360.0);
    }
  } else {
    unwrap_nodes(n);
  }
  nodes = n;
}

SkyPositions sky_positions_at(const SkyNodes* nodes, double jd_ut) {
  if (nodes == nullptr) return sky_positions(jd_ut);
  const double x = jd_ut - node_time(nodes->day, 0);
  int j = static_cast<int>(std::floor(x));
  if (j < 1) j = 1;
  if (j > kSkyNodes - 3) j = kSkyNodes - 3;
  const double p = x - j;
  // Lagrange weights of the nodes j - 1 ... j + 2 at p.
  const double w[4] = {-p * (p - 1) * (p - 2) / 6, (p + 1) * (p - 1) * (p - 2) / 2, -(p + 1) * p * (p - 2) / 2,
                       (p + 1) * p * (p - 1) / 6};
  const SkyPositions* a = nodes->at + (j - 1);
  SkyPositions r;
  r.sun.ra = cubic(w, a[0].sun.ra, a[1].sun.ra, a[2].sun.ra, a[3].sun.ra);
  r.sun.dec = cubic(w, a[0].sun.dec, a[1].sun.dec, a[2].sun.dec, a[3].sun.dec);
  r.sun.distance = cubic(w, a[0].sun.distance, a[1].sun.distance, a[2].sun.distance, a[3].sun.distance);
  r.moon.ra = cubic(w, a[0].moon.ra, a[1].moon.ra, a[2].moon.ra, a[3].moon.ra);
  r.moon.dec = cubic(w, a[0].moon.dec, a[1].moon.dec, a[2].moon.dec, a[3].moon.dec);
  r.moon.distance = cubic(w, a[0].moon.distance, a[1].moon.distance, a[2].moon.distance, a[3].moon.distance);
  r.equation_of_equinoxes = cubic(w, a[0].equation_of_equinoxes, a[1].equation_of_equinoxes,
                                  a[2].equation_of_equinoxes, a[3].equation_of_equinoxes);
  r.elongation = cubic(w, a[0].elongation, a[1].elongation, a[2].elongation, a[3].elongation);
  return r;
}

BodyEvents body_events(const SkyNodes* nodes, const SkyPlace& place, int32_t day, SkyBody body) {
  const Observer o = observer_of(place);
  const double from = day - 0.5 - place.utc_offset_minutes / 1440.0;
  BodyEvents e;
  e.rise = event_in_day(nodes, o, place, body, -1, from);
  e.transit = event_in_day(nodes, o, place, body, 0, from);
  e.set = event_in_day(nodes, o, place, body, 1, from);
  e.up = false;
  if (std::isnan(e.rise) && std::isnan(e.set)) {
    const double t = std::isnan(e.transit) ? from + 0.5 : e.transit;
    e.up = altitude(o, topocentric(nodes, o, body, t)) > event_altitude(nodes, body, place.height, t);
  }
  return e;
}

DayPhase phase_of_jst_day(const SkyNodes* nodes, int32_t day) {
  const double from = day - 0.5 - kJstOffset;
  const double to = from + 1.0;
  // The elongation grows 10 to 15 degrees a day; a margin of two minutes
  // holds every phase the refinement could move into the day.
  constexpr double kMargin = 2.0 / 1440.0;
  const double e0 = sky_positions_at(nodes, from - kMargin).elongation;
  const double e1 = sky_positions_at(nodes, to + kMargin).elongation;
  // With the positions in full the elongation is not unwrapped.
  const double e1u = unwrap(e1, e0 + 12.2, 360.0);
  const double n = std::floor(e1u / 90.0);
  if (n * 90.0 <= e0) return DayPhase{-1, 0};
  const double target = n * 90.0;
  double seed = from - kMargin + (target - e0) / (e1u - e0) * (to - from + 2 * kMargin);
  const double instant = tt_to_ut(phase_refined(std::fmod(target, 360.0), ut_to_tt(seed), 8));
  if (instant < from || instant >= to) return DayPhase{-1, 0};
  int quarter = static_cast<int>(std::fmod(n, 4.0));
  if (quarter < 0) quarter += 4;
  return DayPhase{quarter, instant};
}

double noon_moon_age(const SkyNodes* nodes, int32_t day, NewMoonSpan& span) {
  const double noon = day - kJstOffset;
  if (!(span.from <= noon && noon < span.to)) {
    double e = std::fmod(sky_positions_at(nodes, noon).elongation, 360.0);
    if (e < 0) e += 360.0;
    int32_t k = lunation_nearest(noon - e / 12.19);
    double nm = new_moon_nearest_k(k);
    if (nm > noon) nm = new_moon_nearest_k(--k);
    double next = new_moon_nearest_k(k + 1);
    if (next <= noon) {
      nm = next;
      next = new_moon_nearest_k(k + 2);
    }
    span = NewMoonSpan{nm, next};
  }
  return noon - span.from;
}

DayMinute day_minute(double jd_ut, int32_t utc_offset_minutes) {
  const double local = jd_ut + 0.5 + utc_offset_minutes / 1440.0;
  const double day = std::floor(local);
  int minute = static_cast<int>(std::lround((local - day) * 1440.0));
  if (minute > 1439) minute = 1439;
  return DayMinute{static_cast<int32_t>(day), minute};
}

}  // namespace astro
