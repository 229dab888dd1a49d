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
// SkyNodes: the places at 0h UT of six consecutive days, kept by the
// caller and moved on by one day at a time (one new place a day),
// interpolated between (cubic: within 0.1" for the Sun and a few 0.1" for
// the Moon). A null SkyNodes computes every position in full: the
// reference that tests/calendar/sky_events_test.cpp compares with.
// The functions keep no state of their own.
#pragma once

#include <cstdint>

#include "calendar/sky_bodies.h"

namespace astro {

// A place: degrees north and east, metres above sea level, and its civil
// time less UT in minutes.
struct SkyPlace {
  double latitude, longitude, height;
  int32_t utc_offset_minutes;
};

// The places at 0h UT of the days first - 2 ... first + 3 (node i is at
// JD first - 2.5 + i), right ascensions and elongations unwrapped so that
// they run on without jumps.
constexpr int kSkyNodes = 6;
struct SkyNodes {
  bool valid;
  int32_t day;  // the day the nodes are centred on
  SkyPositions at[kSkyNodes];
};
// Makes the nodes centred on day, keeping those already held.
void sky_nodes_for(SkyNodes& nodes, int32_t day);
// The positions at jd_ut: from the nodes (which must cover it, within a
// day and a half of their day), or in full when nodes is null.
SkyPositions sky_positions_at(const SkyNodes* nodes, double jd_ut);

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
  double from, to;  // JD (UT) of two new moons in a row; from >= to when empty
};
// The Moon's age (days) at 12:00 JST of the day: from the last new moon
// at or before that instant.
double noon_moon_age(const SkyNodes* nodes, int32_t day, NewMoonSpan& span);

// The civil day and minute (0 ... 1439) of an instant in a zone of the
// given offset: rounded to the minute, never past 23:59 of its own day.
struct DayMinute {
  int32_t day;
  int minute;
};
DayMinute day_minute(double jd_ut, int32_t utc_offset_minutes);

}  // namespace astro
