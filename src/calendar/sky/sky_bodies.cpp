// The apparent places of the Sun and the Moon (see sky_bodies.h).
#include "calendar/sky/sky_bodies.h"

#include <cmath>

#include "calendar/sky/astronomy.h"
#include "calendar/sky/astronomy_tables.h"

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

// A turn by an angle: its cosine and sine. The periodic terms of the Moon
// combine small multiples of D, M, M' and F, so no term needs a sine of its
// own: each is a product of turns made from the four angles' own.
struct Turn {
  double c, s;
};
inline Turn times(const Turn& a, const Turn& b) { return Turn{a.c * b.c - a.s * b.s, a.s * b.c + a.c * b.s}; }

// The turns of the multiples 0 ... n of an angle, into m[0 ... n].
void multiples_of(double radians, Turn* m, int n) {
  m[0] = Turn{1, 0};
  m[1] = Turn{std::cos(radians), std::sin(radians)};
  for (int k = 2; k <= n; ++k) m[k] = times(m[k - 1], m[1]);
}

// The turns of a D + b M carry the eccentricity factor E^|b| of the term,
// so that a term is two products of turns and its coefficient.
constexpr int kMaxD = kMoonMultiples[0].hi, kMaxM = kMoonMultiples[1].hi;
constexpr int kMinMp = kMoonMultiples[2].lo, kMaxMp = kMoonMultiples[2].hi;
constexpr int kMinF = kMoonMultiples[3].lo, kMaxF = kMoonMultiples[3].hi;
static_assert(kMoonMultiples[0].lo == 0 && kMoonMultiples[1].lo == -kMaxM && kMinMp <= 0 && kMinF <= 0);
struct MoonTurns {
  Turn dm[kMaxD + 1][2 * kMaxM + 1];  // [a][b + kMaxM]
  Turn mp[kMaxMp - kMinMp + 1];       // [c - kMinMp]
  Turn f[kMaxF - kMinF + 1];          // [d - kMinF]
};
void moon_turns(const LunarArguments& a, MoonTurns& t) {
  Turn d[kMaxD + 1], m[kMaxM + 1], mp[kMaxMp + 1], f[kMaxF + 1];
  multiples_of(reduce360(a.D) * kDeg, d, kMaxD);
  multiples_of(reduce360(a.M) * kDeg, m, kMaxM);
  multiples_of(reduce360(a.Mp) * kDeg, mp, kMaxMp);
  multiples_of(reduce360(a.F) * kDeg, f, kMaxF);
  const double e[kMaxM + 1] = {1.0, a.E, a.E * a.E};
  for (int i = 0; i <= kMaxD; ++i) {
    for (int b = -kMaxM; b <= kMaxM; ++b) {
      const Turn mb = b >= 0 ? m[b] : Turn{m[-b].c, -m[-b].s};
      const Turn x = times(d[i], mb);
      const double k = e[b >= 0 ? b : -b];
      t.dm[i][b + kMaxM] = Turn{k * x.c, k * x.s};
    }
  }
  for (int c = kMinMp; c <= kMaxMp; ++c) t.mp[c - kMinMp] = c >= 0 ? mp[c] : Turn{mp[-c].c, -mp[-c].s};
  for (int c = kMinF; c <= kMaxF; ++c) t.f[c - kMinF] = c >= 0 ? f[c] : Turn{f[-c].c, -f[-c].s};
}

// The terms of the tables grouped by their turn of a D + b M: a group sums
// its coefficients times the turns of c M' + d F, and turns each sum by its
// a D + b M once. The plan is made once, from the tables.
constexpr int kTurnsDM = (kMaxD + 1) * (2 * kMaxM + 1);
constexpr int kTurnsMpF = (kMaxMp - kMinMp + 1) * (kMaxF - kMinF + 1);
struct PlannedTerm {
  uint8_t mpf;  // the turn of c M' + d F
  double a, b;  // the coefficients: of the longitude and the distance, or of the latitude
};
struct PlannedTable {
  PlannedTerm term[kMoonTermsLR > kMoonTermsB ? kMoonTermsLR : kMoonTermsB];
  uint8_t group_dm[kTurnsDM];  // the turn of a D + b M of each group
  uint8_t group_end[kTurnsDM];
  int groups;
};
struct MoonPlan {
  PlannedTable lr, b;
  // The turns of c M' + d F that some term reads: their places in the
  // turns of M' and F.
  uint8_t mpf_used[kTurnsMpF], mp_of_used[kTurnsMpF], f_of_used[kTurnsMpF];
  int mpf_count;
};
int dm_of(const int8_t (&arg)[4]) { return arg[0] * (2 * kMaxM + 1) + arg[1] + kMaxM; }
int mpf_of(const int8_t (&arg)[4]) { return (arg[2] - kMinMp) * (kMaxF - kMinF + 1) + arg[3] - kMinF; }
template <class Term, int N>
void plan_table(const Term (&table)[N], double (*a)(const Term&), double (*b)(const Term&), PlannedTable& out,
                bool (&used)[kTurnsMpF]) {
  int n = 0;
  out.groups = 0;
  for (int dm = 0; dm < kTurnsDM; ++dm) {
    const int first = n;
    for (const Term& t : table) {
      if (dm_of(t.arg) != dm) continue;
      out.term[n++] = PlannedTerm{static_cast<uint8_t>(mpf_of(t.arg)), a(t), b(t)};
      used[mpf_of(t.arg)] = true;
    }
    if (n == first) continue;
    out.group_dm[out.groups] = static_cast<uint8_t>(dm);
    out.group_end[out.groups++] = static_cast<uint8_t>(n);
  }
}
MoonPlan make_plan() {
  MoonPlan p{};
  bool used[kTurnsMpF] = {};
  plan_table<MoonTermLR, kMoonTermsLR>(
      kMoonLongitudeDistance, [](const MoonTermLR& t) { return t.l; }, [](const MoonTermLR& t) { return t.r; }, p.lr,
      used);
  plan_table<MoonTermB, kMoonTermsB>(
      kMoonLatitude, [](const MoonTermB& t) { return t.b; }, [](const MoonTermB&) { return 0.0; }, p.b, used);
  constexpr int nf = kMaxF - kMinF + 1;
  for (int i = 0; i < kTurnsMpF; ++i) {
    if (!used[i]) continue;
    p.mpf_used[p.mpf_count] = static_cast<uint8_t>(i);
    p.mp_of_used[p.mpf_count] = static_cast<uint8_t>(i / nf);
    p.f_of_used[p.mpf_count++] = static_cast<uint8_t>(i % nf);
  }
  return p;
}

// The sums of a planned table: sa of its first coefficients times the
// sines, sb (when kWithB) of its second times the cosines.
template <bool kWithB>
void sum_table(const PlannedTable& t, const Turn* dm, const Turn* mpf, double& sa, double& sb) {
  int i = 0;
  for (int g = 0; g < t.groups; ++g) {
    double ac = 0, as = 0, bc = 0, bs = 0;
    for (const int end = t.group_end[g]; i < end; ++i) {
      const PlannedTerm& k = t.term[i];
      const Turn& x = mpf[k.mpf];
      ac += k.a * x.c;
      as += k.a * x.s;
      if constexpr (kWithB) {
        bc += k.b * x.c;
        bs += k.b * x.s;
      }
    }
    const Turn& d = dm[t.group_dm[g]];
    sa += d.s * ac + d.c * as;  // the sine of the sum of the angles
    if constexpr (kWithB) sb += d.c * bc - d.s * bs;  // and its cosine
  }
}

MoonPlace moon_geometric(double jde, bool with_latitude) {
  static const MoonPlan plan = make_plan();
  const LunarArguments a = lunar_arguments(jde);
  MoonTurns turns;
  moon_turns(a, turns);
  Turn mpf[kTurnsMpF];
  for (int i = 0; i < plan.mpf_count; ++i)
    mpf[plan.mpf_used[i]] = times(turns.mp[plan.mp_of_used[i]], turns.f[plan.f_of_used[i]]);
  const Turn* dm = &turns.dm[0][0];
  double sl = 0, sr = 0, sb = 0, unused = 0;
  // The longitude comes out the same with and without the latitude.
  if (with_latitude) {
    sum_table<true>(plan.lr, dm, mpf, sl, sr);
    sum_table<false>(plan.b, dm, mpf, sb, unused);
  } else {
    sum_table<false>(plan.lr, dm, mpf, sl, unused);
  }
  // The additive terms, their sums of angles by the addition theorem.
  const double T = a.T;
  const double A1 = reduce360(119.75 + 131.849 * T) * kDeg;
  const double A2 = reduce360(53.09 + 479264.290 * T) * kDeg;
  const double Lp = reduce360(a.Lp) * kDeg;
  const double sA1 = std::sin(A1), cA1 = std::cos(A1), sLp = std::sin(Lp), cLp = std::cos(Lp);
  const Turn F = turns.f[1 - kMinF], Mp = turns.mp[1 - kMinMp];
  sl += 3958.0 * sA1 + 1962.0 * (sLp * F.c - cLp * F.s) + 318.0 * std::sin(A2);
  if (!with_latitude) return MoonPlace{reduce360(a.Lp) + sl / 1.0e6, 0.0, 385000.56 + sr / 1000.0};
  const double A3 = reduce360(313.45 + 481266.484 * T) * kDeg;
  sb += -2235.0 * sLp + 382.0 * std::sin(A3) + 175.0 * (sA1 * F.c - cA1 * F.s) + 175.0 * (sA1 * F.c + cA1 * F.s) +
        127.0 * (sLp * Mp.c - cLp * Mp.s) - 115.0 * (sLp * Mp.c + cLp * Mp.s);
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
  p.longitude = apparent_solar_longitude_with(jde, p.nutation);
  const Equatorial q = to_equator(p.longitude * kDeg, 0.0, p.obliquity, sun_distance(T));
  p.ra = q.ra;
  p.dec = q.dec;
  p.distance = q.distance;
  p.equation_of_equinoxes = p.nutation * kDeg * std::cos(p.obliquity);
  return p;
}

MoonPlace moon_place(double jd_ut, bool with_latitude) { return moon_geometric(ut_to_tt(jd_ut), with_latitude); }

double moon_longitude_tt(double jde) { return moon_geometric(jde, false).longitude; }

Equatorial moon_equatorial(const MoonPlace& moon, const SunPlace& sun) {
  return to_equator((moon.longitude + sun.nutation) * kDeg, moon.latitude * kDeg, sun.obliquity, moon.distance);
}

}  // namespace astro
