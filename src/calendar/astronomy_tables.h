// The coefficient tables of the astronomy, generated at build time from
// data/astro/ by tools/gen_astro_tables (the sources of every table are in
// data/astro/README.md). Each VSOP87D series is held largest term first:
// the program sums the first `used` terms, the full `count` is there for
// measuring what the truncation costs.
#pragma once

#include <cstdint>

namespace astro {

struct VsopTerm {
  double a, b, c;  // a cos(b + c tau)
};
struct VsopSeries {
  const VsopTerm* terms;
  int count;
  int used;
};
// Heliocentric longitude (radians) and radius (au) of the Earth, powers 0-5.
extern const VsopSeries kVsopL[6];
extern const VsopSeries kVsopR[6];

// Nutation in longitude: multiples of D, M, M', F, Omega; (s0 + s1 T) in
// 0.0001 arcsecond times sin(argument). The largest terms of IAU 1980.
constexpr int kNutationTerms = 30;
struct NutationTerm {
  int8_t arg[5];
  double s0, s1;
};
extern const NutationTerm kNutation[kNutationTerms];

// The Moon's longitude: multiples of D, M, M', F and the coefficient in
// 1e-6 degree times sin(argument).
constexpr int kMoonTerms = 59;
struct MoonTerm {
  int8_t arg[4];
  double l;
};
extern const MoonTerm kMoonLongitude[kMoonTerms];

// The Moon's position (the rise and set need its latitude and distance):
// longitude (1e-6 degree, times sin) and distance (1e-3 km, times cos) of
// one argument, and the latitude (1e-6 degree, times sin).
constexpr int kMoonTermsLR = 60;
struct MoonTermLR {
  int8_t arg[4];
  double l, r;
};
extern const MoonTermLR kMoonLongitudeDistance[kMoonTermsLR];
constexpr int kMoonTermsB = 60;
struct MoonTermB {
  int8_t arg[4];
  double b;
};
extern const MoonTermB kMoonLatitude[kMoonTermsB];

// Observed Delta T (seconds) by decimal year, in increasing order.
struct DeltaTRow {
  double year, seconds;
};
extern const DeltaTRow kDeltaT[];
extern const int kDeltaTRows;

}  // namespace astro
