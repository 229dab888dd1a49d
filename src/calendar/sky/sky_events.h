// The sky of a day: the Moon's phases and its age at noon (JST), and the
// rise, transit and set of the Sun and the Moon for a place.
//
// Phases: the instants when the apparent longitude of the Moon less that
// of the Sun is 0, 90, 180 or 270 degrees. Rise and set: the Sun's upper
// limb or the Moon's centre on the horizon seen from the place
// (topocentric), with 35'08" of refraction and the dip of the horizon of
// the place's height; transit: the topocentric hour angle 0.
//
// The positions come from sky_bodies.h. A run of days reads them from
// SkyNodes, kept by the caller and moved on with the days: the Moon's
// ecliptic places at 0h UT of six consecutive days (one new place a day)
// and the Sun's every eight days, interpolated between (cubic: within 5"
// for the Moon, 1.2" for the Sun). A null SkyNodes computes every place
// in full: the reference that tests/calendar/sky_events_test.cpp compares
// the interpolation with. A phase is found on the nodes and then refined
// on the full places (with nodes, to the root within microseconds; without,
// by the steps of phase_refined). The rise, transit and set of a run are
// solved on the places seen from the Earth's centre: the Sun's from its
// nodes, the Moon's on the equator, kept at its nodes beside its ecliptic
// places and interpolated through all six (within 1"), with its parallax
// taken in the altitude of the event; without nodes, on the topocentric
// places in full. The two agree within half a second in Japan.
// The functions keep no state of their own.
#pragma once

#include <cstdint>

#include "calendar/sky/sky_bodies.h"

namespace astro {

// A place: degrees north and east, metres above sea level, and its civil
// time less UT in minutes.
struct SkyPlace {
  double latitude, longitude, height;
  int32_t utc_offset_minutes;
};

// Node i of the Moon is at 0h UT of day - 2 + i (JD day - 2.5 + i); node i
// of the Sun at 0h UT of the day 8 (sun_first + i). Longitudes and right
// ascensions run on from node to node without jumps of a turn.
constexpr int kSkyNodes = 6;
constexpr int kSunNodeDays = 8;
// The Moon's geocentric place on the equator at a node, which its rise,
// transit and set read: the right ascension (radians, running on from
// node to node), the sine of the declination and the sine of the
// horizontal parallax (the Earth's radius over the distance).
struct MoonEquator {
  double ra, sin_dec, parallax;
};
struct SkyNodes {
  bool moon_valid, sun_valid;
  bool moon_latitude[kSkyNodes];  // whether the Moon's node holds its latitude (else 0) and moon_eq
  int32_t day;        // the day the Moon's nodes are centred on
  int32_t sun_first;  // the number of the Sun's first node
  MoonPlace moon[kSkyNodes];
  SunPlace sun[kSkyNodes];
  MoonEquator moon_eq[kSkyNodes];
};
// Makes the nodes of day, keeping those already held: of both bodies
// (with the Moon's latitudes, which its rise and set read, or without:
// the phases and the age read only its longitudes), or of the Sun alone
// (all that the Sun's events read).
void sky_nodes_for(SkyNodes& nodes, int32_t day, bool with_latitude = true);
void sky_sun_nodes_for(SkyNodes& nodes, int32_t day);
// The places at jd_ut: from the nodes (which must cover it, within a day
// and a half of their day), or in full when nodes is null.
SunPlace sun_at(const SkyNodes* nodes, double jd_ut);
MoonPlace moon_at(const SkyNodes* nodes, double jd_ut);

// The events of one body in one civil day of the place: JD (UT) of the
// rise, transit and set, NaN for one that does not happen that day. When
// the body neither rises nor sets, `up` says whether it stays above the
// horizon all day (polar day) or below it (polar night).
enum class SkyBody { sun, moon };
struct BodyEvents {
  double rise, transit, set;
  bool up;
};
BodyEvents body_events(const SkyNodes* nodes, const SkyPlace& place, int32_t day, SkyBody body);

// The quarter (0 new moon, 1 first quarter, 2 full moon, 3 last quarter)
// whose instant falls in the JST day, with that instant (JD UT); -1 when
// none does.
struct DayPhase {
  int quarter;
  double instant;
};
DayPhase phase_of_jst_day(const SkyNodes* nodes, int32_t day);

// The new moons around an instant, kept by the caller between days.
struct NewMoonSpan {
  int32_t k;        // the lunation number of the first (0: 2000-01-06)
  double from, to;  // JD (UT) of new moons k and k + 1; from >= to when empty
};
// The Moon's age (days) at 12:00 JST of the day: from the last new moon
// at or before that instant.
double noon_moon_age(const SkyNodes* nodes, int32_t day, NewMoonSpan& span);

// The same for a run of days, from the day before: the last new moon
// before noon is carried from day to day and moved on by the new moon the
// phases of the days find (phase is that of day, from phase_of_jst_day),
// so that a run computes no new moon of its own. A day that does not follow
// the one carried (the first of a run, or after a jump) is worked out by
// noon_moon_age with span. The result differs from noon_moon_age's only by
// the milliseconds the two computations of a new moon leave between them.
struct MoonAgeCarry {
  bool valid;
  int32_t day;        // the day carried
  double from;        // the last new moon at or before its noon (JD UT)
  double after_noon;  // a new moon later on that day, else NaN
};
double run_moon_age(const SkyNodes* nodes, int32_t day, const DayPhase& phase, MoonAgeCarry& carry,
                    NewMoonSpan& span);

// The cosine c and sine s of angle (radians) from those of an angle a near
// it, by the series of their small difference when it is below kTurnNear
// (the Moon's latitude moves less over the instants of a day's events),
// else computed afresh: to the last bit or so either way.
constexpr double kTurnNear = 0.05;
void turn_near(double angle, double a, double cos_a, double sin_a, double& c, double& s);

// The civil day and minute (0 ... 1439) of an instant in a zone of the
// given offset: rounded to the minute, never past 23:59 of its own day.
struct DayMinute {
  int32_t day;
  int minute;
};
DayMinute day_minute(double jd_ut, int32_t utc_offset_minutes);

}  // namespace astro
