// The Sun's apparent longitude, new moons and Delta T (see astronomy.h).
#include "calendar/sky/astronomy.h"

#include <cmath>

#include "calendar/sky/astronomy_tables.h"

namespace astro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kSynodicMonth = 29.530588861;
constexpr double kTropicalYear = 365.2421897;
constexpr double kSunRate = 360.0 / kTropicalYear;  // degrees per day

double norm360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// Degrees in (-180, 180].
double wrap180(double deg) {
  double r = norm360(deg);
  return r > 180.0 ? r - 360.0 : r;
}

// The truncation: power p of a series sums its terms while their amplitude
// is at least limit / 0.13^p (the terms are held largest first), so that a
// limit of 0 takes them all and the stored `used` count is what the
// generator chose. kCoarse is the estimate that decides whether an instant
// needs the full computation: its error stays within a few minutes of time
// (measured in the tests), far below the margin it is used with.
enum class Terms { used, full, coarse };
constexpr double kCoarseL = 1.0e-5;  // radians
constexpr double kCoarseR = 1.0e-4;  // au

double sum_series(const VsopSeries (&series)[6], double tau, Terms terms, double coarse_limit) {
  double total = 0;
  double power = 1;
  double scale = 1;
  for (int p = 0; p < 6; ++p) {
    const VsopSeries& s = series[p];
    int n = terms == Terms::full ? s.count : s.used;
    double sum = 0;
    const double limit = coarse_limit * scale;
    for (int i = 0; i < n; ++i) {
      const VsopTerm& t = s.terms[i];
      if (terms == Terms::coarse && std::fabs(t.a) < limit) break;
      sum += t.a * std::cos(t.b + t.c * tau);
    }
    total += sum * power;
    power *= tau;
    scale /= 0.13;
  }
  return total;
}

// Nutation in longitude (degrees) at T Julian centuries from J2000.0 (TT).
double nutation_longitude(double T) {
  const double T2 = T * T, T3 = T2 * T;
  const double D = 297.85036 + 445267.111480 * T - 0.0019142 * T2 + T3 / 189474.0;
  const double M = 357.52772 + 35999.050340 * T - 0.0001603 * T2 - T3 / 300000.0;
  const double Mp = 134.96298 + 477198.867398 * T + 0.0086972 * T2 + T3 / 56250.0;
  const double F = 93.27191 + 483202.017538 * T - 0.0036825 * T2 + T3 / 327270.0;
  const double Om = 125.04452 - 1934.136261 * T + 0.0020708 * T2 + T3 / 450000.0;
  // The arguments reduced once: each term's sum of them (small multiples)
  // then stays within a few thousand degrees, which sin takes as it is.
  const double Dr = norm360(D) * kDeg, Mr = norm360(M) * kDeg, Mpr = norm360(Mp) * kDeg, Fr = norm360(F) * kDeg,
               Omr = norm360(Om) * kDeg;
  double sum = 0;
  for (const NutationTerm& n : kNutation) {
    const double arg = n.arg[0] * Dr + n.arg[1] * Mr + n.arg[2] * Mpr + n.arg[3] * Fr + n.arg[4] * Omr;
    sum += (n.s0 + n.s1 * T) * std::sin(arg);
  }
  return sum * 1.0e-4 / 3600.0;
}

// The Sun's longitude (degrees, not reduced) from the geometric position,
// FK5 and aberration, without the nutation.
double solar_longitude_no_nutation(double jde, Terms terms) {
  const double tau = (jde - kJ2000) / 365250.0;
  const double L = sum_series(kVsopL, tau, terms, kCoarseL);
  const double R = sum_series(kVsopR, tau, terms, kCoarseR);
  return L / kDeg + 180.0 + (-0.09033 - 20.4898 / R) / 3600.0;
}

double solar_longitude(double jde, Terms terms) {
  // The coarse estimate takes the two largest nutation terms only.
  const double T = (jde - kJ2000) / 36525.0;
  double nut;
  if (terms == Terms::coarse) {
    const double Om = (125.04452 - 1934.136261 * T) * kDeg;
    const double L2 = (2 * 280.4665 + 2 * 36000.7698 * T) * kDeg;
    nut = (-17.1996 * std::sin(Om) - 1.3187 * std::sin(L2)) / 3600.0;
  } else {
    nut = nutation_longitude(T);
  }
  return norm360(solar_longitude_no_nutation(jde, terms) + nut);
}

// The rate of the Sun's longitude (degrees per day), from the equation of
// the centre: good to about 0.1% for the Newton steps.
double solar_rate(double jde) {
  const double M = (357.5291 + 0.98560028 * (jde - kJ2000)) * kDeg;
  return kSunRate * (1.0 + 0.033417 * std::cos(M) + 0.000349 * std::cos(2 * M));
}

// JDE of the instant the longitude equals degrees, starting from jde. The
// rate is good to 0.1% near J2000 and to a few tenths of a percent in the
// years far from it (the eccentricity of the equation of the centre is
// that of J2000), so after a step the instant is within 1% of that step.
// The coarse stage, which only seeds the other, stops below 9 s (within
// 0.01 s of its own solution). The final stage stops below 0.9 s (within a
// millisecond); before that, a step below a quarter of an hour (the
// first step from the coarse seed, as a rule) ends it too when its error
// bound leaves the instant on the same side of every half-minute of UT:
// the minute the instant is shown at and the day it falls on are then
// those of the converged instant, after one evaluation of the series.
constexpr double kCoarseTolerance = 1.0e-4;  // days
constexpr double kFinalTolerance = 1.0e-5;   // days
constexpr double kShownTolerance = 1.0e-2;   // days
constexpr double kStepErrorBound = 1.0e-2;   // of the step
constexpr double kHalfMinute = 30.0 / 86400.0;
double solar_instant_tt(double degrees, double jde, Terms terms) {
  const double tolerance = terms == Terms::coarse ? kCoarseTolerance : kFinalTolerance;
  for (int i = 0; i < 8; ++i) {
    const double step = wrap180(degrees - solar_longitude(jde, terms)) / solar_rate(jde);
    jde += step;
    const double size = std::fabs(step);
    if (size < tolerance) break;
    if (terms != Terms::coarse && size < kShownTolerance) {
      const double half_minutes = (tt_to_ut(jde) - 0.5) / kHalfMinute;
      const double margin = std::fabs(half_minutes - std::round(half_minutes)) * kHalfMinute;
      if (margin > kStepErrorBound * size) break;
    }
  }
  return jde;
}

// The Moon's fundamental arguments (degrees) and its longitude.
double lunar_longitude_deg(double jde) {
  const LunarArguments a = lunar_arguments(jde);
  const double T = a.T, Lp = a.Lp, F = a.F, E = a.E;
  const double A1 = 119.75 + 131.849 * T;
  const double A2 = 53.09 + 479264.290 * T;
  const double Dr = norm360(a.D), Mr = norm360(a.M), Mpr = norm360(a.Mp), Fr = norm360(F);
  double sum = 0;
  for (const MoonTerm& t : kMoonLongitude) {
    // The arguments are reduced: their small multiples need no reduction.
    const double arg = t.arg[0] * Dr + t.arg[1] * Mr + t.arg[2] * Mpr + t.arg[3] * Fr;
    double c = t.l * std::sin(arg * kDeg);
    const int m = t.arg[1] < 0 ? -t.arg[1] : t.arg[1];
    if (m == 1) c *= E;
    if (m == 2) c *= E * E;
    sum += c;
  }
  sum += 3958.0 * std::sin(norm360(A1) * kDeg) + 1962.0 * std::sin(norm360(Lp - F) * kDeg) +
         318.0 * std::sin(norm360(A2) * kDeg);
  return Lp + sum / 1.0e6;
}

double espenak_meeus(double y) {
  if (y < 2050.0) {
    const double t = y - 2000.0;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  const double u = (y - 1820.0) / 100.0;
  if (y < 2150.0) return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
  return -20.0 + 32.0 * u * u;
}

// Within a day's fraction of this of JST midnight, an estimate is computed in
// full before its day is taken.
constexpr double kSolarMargin = 1.0 / 24.0;        // one hour
constexpr double kMoonMargin = 10.0 / (24 * 60.0);  // ten minutes
constexpr double kJstOffset = 9.0 / 24.0;

// The distance (days) of an instant from the nearest JST midnight.
double from_midnight(double jd_ut) {
  const double x = jd_ut + 0.5 + kJstOffset;
  const double f = x - std::floor(x);
  return f < 0.5 ? f : 1.0 - f;
}

// The estimates are trusted to their margins from 1700 to 2300 (where their
// errors are measured); outside, every instant is computed in full.
bool near_epoch(double jde) { return std::fabs(jde - kJ2000) < 0.3 * 365250.0; }

}  // namespace

LunarArguments lunar_arguments(double jde) {
  const double T = (jde - kJ2000) / 36525.0;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  LunarArguments a;
  a.T = T;
  a.Lp = 218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841.0 - T4 / 65194000.0;
  a.D = 297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + T3 / 545868.0 - T4 / 113065000.0;
  a.M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000.0;
  a.Mp = 134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699.0 - T4 / 14712000.0;
  a.F = 93.2720950 + 483202.0175233 * T - 0.0036539 * T2 - T3 / 3526000.0 + T4 / 863310000.0;
  a.E = 1.0 - 0.002516 * T - 0.0000074 * T2;
  return a;
}

double nutation_in_longitude(double jde) { return nutation_longitude((jde - kJ2000) / 36525.0); }

double apparent_solar_longitude(double jde) { return solar_longitude(jde, Terms::used); }

double apparent_solar_longitude_with(double jde, double nutation) {
  return norm360(solar_longitude_no_nutation(jde, Terms::used) + nutation);
}

double solar_longitude_without_nutation(double jde) { return solar_longitude_no_nutation(jde, Terms::used); }

double apparent_solar_longitude_full(double jde) { return solar_longitude(jde, Terms::full); }

double delta_t_seconds(double y) {
  if (!(y >= kDeltaT[0].year)) {
    if (std::isnan(y)) return 0;
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
  }
  const DeltaTRow& last = kDeltaT[kDeltaTRows - 1];
  if (y >= last.year) {
    if (y >= 2050.0) return espenak_meeus(y);
    const double carried = last.seconds - espenak_meeus(last.year);
    return espenak_meeus(y) + carried * (2050.0 - y) / (2050.0 - last.year);
  }
  int lo = 0, hi = kDeltaTRows - 1;  // kDeltaT[lo].year <= y < kDeltaT[hi].year
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (kDeltaT[mid].year <= y)
      lo = mid;
    else
      hi = mid;
  }
  const DeltaTRow& a = kDeltaT[lo];
  const DeltaTRow& b = kDeltaT[hi];
  return a.seconds + (b.seconds - a.seconds) * (y - a.year) / (b.year - a.year);
}

double decimal_year(double jd) { return 2000.0 + (jd - 2451544.5) / 365.2425; }

double ut_to_tt(double jd_ut) { return jd_ut + delta_t_seconds(decimal_year(jd_ut)) / 86400.0; }

double tt_to_ut(double jde) { return jde - delta_t_seconds(decimal_year(jde)) / 86400.0; }

double solar_longitude_instant(double degrees, double jd_ut_near) {
  const double start = solar_instant_tt(degrees, ut_to_tt(jd_ut_near), Terms::coarse);
  return tt_to_ut(solar_instant_tt(degrees, start, Terms::used));
}

int32_t lunation_nearest(double jd_ut_near) {
  static constexpr int kSteps[2] = {-1, 1};
  const double jde = ut_to_tt(jd_ut_near);
  auto k = static_cast<int32_t>(std::lround((jde - 2451550.09766) / kSynodicMonth));
  double d = std::fabs(new_moon_series(k) - jde);
  for (const int step : kSteps) {
    for (;;) {
      const double e = std::fabs(new_moon_series(k + step) - jde);
      if (e >= d) break;
      d = e;
      k += step;
    }
  }
  return k;
}

double new_moon_series(int32_t k_number) {
  const double k = k_number;
  const double T = k / 1236.85;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  const double jde =
      2451550.09766 + kSynodicMonth * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
  const double M = norm360(2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3) * kDeg;
  const double Mp =
      norm360(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4) * kDeg;
  const double F =
      norm360(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4) * kDeg;
  const double Om = norm360(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3) * kDeg;
  const double E = 1.0 - 0.002516 * T - 0.0000074 * T2;
  using std::sin;
  double c = -0.40720 * sin(Mp) + 0.17241 * E * sin(M) + 0.01608 * sin(2 * Mp) + 0.01039 * sin(2 * F) +
             0.00739 * E * sin(Mp - M) - 0.00514 * E * sin(Mp + M) + 0.00208 * E * E * sin(2 * M) -
             0.00111 * sin(Mp - 2 * F) - 0.00057 * sin(Mp + 2 * F) + 0.00056 * E * sin(2 * Mp + M) -
             0.00042 * sin(3 * Mp) + 0.00042 * E * sin(M + 2 * F) + 0.00038 * E * sin(M - 2 * F) -
             0.00024 * E * sin(2 * Mp - M) - 0.00017 * sin(Om) - 0.00007 * sin(Mp + 2 * M) +
             0.00004 * sin(2 * Mp - 2 * F) + 0.00004 * sin(3 * M) + 0.00003 * sin(Mp + M - 2 * F) +
             0.00003 * sin(2 * Mp + 2 * F) - 0.00003 * sin(Mp + M + 2 * F) + 0.00003 * sin(Mp - M + 2 * F) -
             0.00002 * sin(Mp - M - 2 * F) - 0.00002 * sin(3 * Mp + M) + 0.00002 * sin(4 * Mp);
  static constexpr double kA[14][3] = {
      {299.77, 0.107408, 0.000325}, {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
      {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110},  {141.74, 53.303771, 0.000062},
      {207.14, 2.453732, 0.000060},  {154.84, 7.306860, 0.000056},  {34.52, 27.261239, 0.000047},
      {207.19, 0.121824, 0.000042},  {291.34, 1.844379, 0.000040},  {161.72, 24.198154, 0.000037},
      {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023}};
  for (int i = 0; i < 14; ++i) {
    double a = kA[i][0] + kA[i][1] * k;
    if (i == 0) a -= 0.009173 * T2;
    c += kA[i][2] * sin(norm360(a) * kDeg);
  }
  return jde + c;
}

double apparent_lunar_longitude(double jde) {
  return norm360(lunar_longitude_deg(jde) + nutation_longitude((jde - kJ2000) / 36525.0));
}

double new_moon_refined(double jde) { return phase_refined(0.0, jde, 6, 1.0e-7); }

double phase_refined(double degrees, double jde, int steps, double tolerance) {
  // Newton steps on the elongation (the nutation is the same for both
  // bodies and drops out); the rate from the Moon's anomaly.
  for (int i = 0; i < steps; ++i) {
    const double e = wrap180(lunar_longitude_deg(jde) - solar_longitude_no_nutation(jde, Terms::used) - degrees);
    const double T = (jde - kJ2000) / 36525.0;
    const double Mp = (134.9633964 + 477198.8675055 * T) * kDeg;
    const double rate = 12.190749 + 1.434 * std::cos(Mp);
    const double step = -e / rate;
    jde += step;
    if (std::fabs(step) < tolerance) break;
  }
  return jde;
}

double new_moon_nearest(double jd_ut_near) { return new_moon_nearest_k(lunation_nearest(jd_ut_near)); }

double new_moon_nearest_k(int32_t k) { return tt_to_ut(new_moon_refined(new_moon_series(k))); }

int32_t jst_day(double jd_ut) { return static_cast<int32_t>(std::floor(jd_ut + 0.5 + kJstOffset)); }

int32_t solar_longitude_jst_day(double degrees, double jd_ut_near) {
  const double coarse = solar_instant_tt(degrees, ut_to_tt(jd_ut_near), Terms::coarse);
  const double coarse_ut = tt_to_ut(coarse);
  if (near_epoch(coarse) && from_midnight(coarse_ut) > kSolarMargin) return jst_day(coarse_ut);
  return jst_day(tt_to_ut(solar_instant_tt(degrees, coarse, Terms::used)));
}

int32_t new_moon_jst_day(int32_t k) {
  const double jde = new_moon_series(k);
  const double ut = tt_to_ut(jde);
  if (near_epoch(jde) && from_midnight(ut) > kMoonMargin) return jst_day(ut);
  return jst_day(tt_to_ut(new_moon_refined(jde)));
}

}  // namespace astro
