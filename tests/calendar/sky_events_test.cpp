// The sky of a day against the observatory's published values (read from
// tests/data/reference/), and the interpolated positions of a run of days
// against the positions computed in full.
#include "calendar/sky/sky_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/almanac/almanac.h"
#include "calendar/sky/astronomy.h"

namespace {

using astro::SkyBody;

// The observatory's point in Tokyo.
const astro::SkyPlace kTokyo = {35.0 + 39.0 / 60 + 27.7 / 3600, 139.0 + 44.0 / 60 + 29.27 / 3600, 0, 540};

// The rows of a reference file, cells split at tabs, the header left out.
std::vector<std::vector<std::string>> reference_rows(const char* name) {
  std::ifstream in(std::string(ZARNLT_REFERENCE_DIR) + "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

int32_t day_of(const std::string& ymd) {
  int y = 0, m = 0, d = 0;
  std::sscanf(ymd.c_str(), "%d-%d-%d", &y, &m, &d);
  return gregorian_day(y, m, d);
}

int minute_of(const std::string& hm) {
  int h = 0, m = 0;
  std::sscanf(hm.c_str(), "%d:%d", &h, &m);
  return h * 60 + m;
}

// The JST minute of an instant, checked to lie on the day.
int jst_minute(double jd_ut, int32_t day) {
  const astro::DayMinute dm = astro::day_minute(jd_ut, 540);
  EXPECT_EQ(dm.day, day);
  return dm.minute;
}

const char* const kQuarterNames[4] = {"新月", "上弦", "満月", "下弦"};

TEST(SkyEvents, PhasesOf2025To2027AsPublished) {
  const auto rows = reference_rows("naoj-moon-phases-2025-2027.tsv");
  ASSERT_EQ(rows.size(), 148u);
  astro::SkyNodes nodes{};
  int equal = 0, seen = 0;
  size_t next = 0;
  for (int32_t day = gregorian_day(2025, 1, 1); day <= gregorian_day(2027, 12, 31); ++day) {
    astro::sky_nodes_for(nodes, day);
    const astro::DayPhase p = astro::phase_of_jst_day(&nodes, day);
    if (p.quarter < 0) continue;
    ASSERT_LT(next, rows.size()) << day;
    const auto& row = rows[next++];
    EXPECT_EQ(row[0], kQuarterNames[p.quarter]) << row[1];
    EXPECT_EQ(day_of(row[1]), day) << row[1];
    const int want = minute_of(row[1].substr(11));
    const int got = jst_minute(p.instant, day);
    EXPECT_LE(std::abs(got - want), 1) << row[1];
    ++seen;
    if (got == want) ++equal;
  }
  EXPECT_EQ(seen, 148);
  EXPECT_GE(equal, 135);
  std::printf("phases 2025-2027: %d of %d on the published minute\n", equal, seen);
}

TEST(SkyEvents, TokyoSunriseAndSunsetAsPublished) {
  const auto rows = reference_rows("naoj-tokyo-sunrise-sunset-2026-2027.tsv");
  ASSERT_EQ(rows.size(), 74u);
  astro::SkyNodes nodes{};
  int equal = 0;
  for (const auto& row : rows) {
    const int32_t day = day_of(row[0]);
    astro::sky_nodes_for(nodes, day);
    const astro::BodyEvents e = astro::body_events(&nodes, kTokyo, day, SkyBody::sun);
    const int rise = jst_minute(e.rise, day), set = jst_minute(e.set, day);
    EXPECT_LE(std::abs(rise - minute_of(row[1])), 1) << row[0];
    EXPECT_LE(std::abs(set - minute_of(row[2])), 1) << row[0];
    equal += (rise == minute_of(row[1])) + (set == minute_of(row[2]));
  }
  // Both the rises and the sets: at least 70 of the 74 of each.
  EXPECT_GE(equal, 140);
  std::printf("Tokyo 2026-2027: %d of 148 rises and sets on the published minute\n", equal);
}

TEST(SkyEvents, TheObservatoryPageOf2026October9) {
  const auto rows = reference_rows("naoj-tokyo-day-2026-10-09.tsv");
  ASSERT_EQ(rows.size(), 6u);
  const int32_t day = gregorian_day(2026, 10, 9);
  astro::SkyNodes nodes{};
  astro::sky_nodes_for(nodes, day);
  const astro::BodyEvents sun = astro::body_events(&nodes, kTokyo, day, SkyBody::sun);
  const astro::BodyEvents moon = astro::body_events(&nodes, kTokyo, day, SkyBody::moon);
  const double got[6] = {sun.rise, sun.transit, sun.set, moon.rise, moon.transit, moon.set};
  for (int i = 0; i < 6; ++i) {
    EXPECT_LE(std::abs(jst_minute(got[i], day) - minute_of(rows[static_cast<size_t>(i)][1])), 1) << rows[static_cast<size_t>(i)][0];
  }
}

// The speed path against the reference: the events and phases of a run of
// days from the nodes are those of the positions computed in full, at a
// place in Japan and at one beyond the Arctic Circle.
TEST(SkyEvents, NodesAgreeWithPositionsInFull) {
  const astro::SkyPlace places[] = {kTokyo, {69.65, 18.96, 0, 60}};
  for (const astro::SkyPlace& place : places) {
    astro::SkyNodes nodes{};
    double worst = 0;
    for (int32_t day = gregorian_day(2026, 1, 1); day < gregorian_day(2027, 1, 1); day += 2) {
      astro::sky_nodes_for(nodes, day);
      for (const SkyBody body : {SkyBody::sun, SkyBody::moon}) {
        const astro::BodyEvents a = astro::body_events(&nodes, place, day, body);
        const astro::BodyEvents b = astro::body_events(nullptr, place, day, body);
        const double ta[3] = {a.rise, a.transit, a.set}, tb[3] = {b.rise, b.transit, b.set};
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(std::isnan(ta[k]), std::isnan(tb[k])) << place.latitude << " " << day << " " << k;
          if (!std::isnan(ta[k])) worst = std::fmax(worst, std::fabs(ta[k] - tb[k]) * 86400);
        }
        EXPECT_EQ(a.up, b.up) << day;
      }
      const astro::DayPhase pa = astro::phase_of_jst_day(&nodes, day), pb = astro::phase_of_jst_day(nullptr, day);
      ASSERT_EQ(pa.quarter, pb.quarter) << day;
      if (pa.quarter >= 0) {
        EXPECT_NEAR(pa.instant, pb.instant, 0.01 / 86400) << day;
      }
    }
    // The Moon's places on the equator interpolated within an arcsecond: a
    // few seconds of its rise and set far north, where the Sun's first rises
    // after the polar night also move by seconds for a fraction of an
    // arcsecond.
    EXPECT_LT(worst, place.latitude < 60 ? 1.0 : 5.0) << place.latitude;
    std::printf("latitude %.2f: the events from the nodes at most %.2f s from those in full\n", place.latitude, worst);
  }
}

// The rise, transit and set of a run of days, solved on the places
// interpolated between the nodes (the Moon seen from the Earth's centre,
// its parallax taken in the altitude of the event), against the roots of
// the topocentric places computed in full at every step: every fifth day
// of 1990 to 2030 at Tokyo, Sapporo, Naha and Tromsø. In Japan every event
// is found by both and lies within a second of the root, a few
// hundredths on average. Far north the Sun grazes the horizon around the
// polar night (seconds for a fraction of an arcsecond) and so does the
// Moon every month: there a grazing Moon may rise or set in a day by one
// and not by the other, or rise twice in a day and be solved to the other
// rise; such events are rare, and every other is within seconds.
TEST(SkyEvents, InterpolatedEventsOf1990To2030AreTheRootsOfTheFullPlaces) {
  struct Place {
    const char* name;
    astro::SkyPlace place;
  };
  const Place places[] = {{"Tokyo", kTokyo},
                          {"Sapporo", {43.063968, 141.347899, 0, 540}},
                          {"Naha", {26.212401, 127.680932, 0, 540}},
                          {"Tromso", {69.65, 18.96, 0, 60}}};
  for (const Place& p : places) {
    const bool far_north = p.place.latitude > 60;
    for (const SkyBody body : {SkyBody::sun, SkyBody::moon}) {
      astro::SkyNodes nodes{};
      double worst = 0, sum = 0, worst_transit = 0;
      int events = 0, apart = 0;
      for (int32_t day = gregorian_day(1990, 1, 1); day <= gregorian_day(2030, 12, 31); day += 5) {
        astro::sky_nodes_for(nodes, day);
        const astro::BodyEvents a = astro::body_events(&nodes, p.place, day, body);
        const astro::BodyEvents b = astro::body_events(nullptr, p.place, day, body);
        const double ta[3] = {a.rise, a.transit, a.set}, tb[3] = {b.rise, b.transit, b.set};
        for (int k = 0; k < 3; ++k) {
          const double s = std::fabs(ta[k] - tb[k]) * 86400;
          if (std::isnan(ta[k]) != std::isnan(tb[k]) || s > 20) {
            // Only a grazing Moon far north, never its transit.
            EXPECT_TRUE(far_north && body == SkyBody::moon && k != 1) << p.name << " " << day << " " << k;
            ++apart;
            continue;
          }
          if (std::isnan(ta[k])) continue;
          ++events;
          sum += s;
          worst = std::fmax(worst, s);
          if (k == 1) worst_transit = std::fmax(worst_transit, s);
        }
        if (!far_north) {
          EXPECT_EQ(a.up, b.up) << p.name << " " << day;
        }
      }
      EXPECT_GT(events, 2000) << p.name;
      EXPECT_LT(worst_transit, 1.0) << p.name;
      EXPECT_LT(worst, far_north ? 15.0 : 1.0) << p.name;
      EXPECT_LT(sum / events, far_north ? 0.5 : 0.1) << p.name;
      EXPECT_LE(apart * 1000, events) << p.name;
      std::printf("%s, the %s: %d events from the nodes at most %.2f s (mean %.3f s) from the roots in full, "
                  "%d apart\n",
                  p.name, body == SkyBody::sun ? "Sun" : "Moon", events, worst, sum / events, apart);
    }
  }
}

// Going backwards, and jumping, the nodes are those made afresh; and so
// when some were made without the Moon's latitude (for the phases alone)
// and are made again with it: the Moon's rise, transit and set, which read
// its places on the equator, come out the same.
TEST(SkyEvents, NodesMovedAnyWayAreTheNodesOfTheDay) {
  astro::SkyNodes moved{};
  const int32_t start = gregorian_day(2026, 3, 1);
  const int32_t steps[] = {0, -1, -1, -3, 2, 7, -6, 1, 1, 40, -9, -5, 3, 1, 2, -2};
  int32_t day = start;
  int n = 0;
  for (const int32_t step : steps) {
    day += step;
    // Every third move first makes the nodes of the next day without the
    // latitude.
    if (n++ % 3 == 2) astro::sky_nodes_for(moved, day + 1, false);
    astro::sky_nodes_for(moved, day);
    astro::SkyNodes fresh{};
    astro::sky_nodes_for(fresh, day);
    for (double t = day - 1.2; t < day + 1.2; t += 0.1) {
      const astro::MoonPlace ma = astro::moon_at(&moved, t), mb = astro::moon_at(&fresh, t);
      const astro::SunPlace sa = astro::sun_at(&moved, t), sb = astro::sun_at(&fresh, t);
      EXPECT_NEAR(std::remainder(ma.longitude - mb.longitude, 360.0), 0, 1e-9) << day;
      EXPECT_NEAR(ma.latitude, mb.latitude, 1e-12) << day;
      EXPECT_NEAR(std::remainder(sa.ra - sb.ra, 2 * M_PI), 0, 1e-12) << day;
      EXPECT_NEAR(std::remainder(sa.longitude - sb.longitude, 360.0), 0, 1e-9) << day;
    }
    EXPECT_EQ(astro::phase_of_jst_day(&moved, day).quarter, astro::phase_of_jst_day(&fresh, day).quarter) << day;
    const astro::BodyEvents ea = astro::body_events(&moved, kTokyo, day, SkyBody::moon);
    const astro::BodyEvents eb = astro::body_events(&fresh, kTokyo, day, SkyBody::moon);
    const double ta[3] = {ea.rise, ea.transit, ea.set}, tb[3] = {eb.rise, eb.transit, eb.set};
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(std::isnan(ta[k]), std::isnan(tb[k])) << day << " " << k;
      if (!std::isnan(ta[k])) {
        EXPECT_NEAR(ta[k], tb[k], 1e-9) << day << " " << k;
      }
    }
  }
}

// The phases of a run of days are the roots of the elongation of the full
// places (the Sun's longitude carried along its rate from the seed, the
// Moon's computed at every step): within a millisecond of the root that
// Newton steps on the full places of both reach, over 2000 to 2030.
TEST(SkyEvents, PhasesOfTheNodesAreTheRootsOfTheFullPlaces) {
  astro::SkyNodes nodes{};
  double worst = 0;
  int phases = 0;
  for (int32_t day = gregorian_day(2000, 1, 1); day <= gregorian_day(2030, 12, 31); ++day) {
    astro::sky_nodes_for(nodes, day, false);
    const astro::DayPhase p = astro::phase_of_jst_day(&nodes, day);
    if (p.quarter < 0) continue;
    ++phases;
    const double root = astro::tt_to_ut(astro::phase_refined(90.0 * p.quarter, astro::ut_to_tt(p.instant), 20, 1e-12));
    worst = std::fmax(worst, std::fabs(p.instant - root) * 86400);
  }
  EXPECT_GT(phases, 1530);
  EXPECT_LT(worst, 1e-3) << "seconds";
  std::printf("phases of 2000-2030 from the nodes: at most %.2g s from the root of the full places\n", worst);
}

// The age of a run of days, carried from the new moons its phases find, is
// the age of the new moons found in full: the same tenths every day of 1990
// to 2030, and within a hundredth of a second; and so after steps back and
// jumps, which find it in full again.
TEST(SkyEvents, TheAgeOfARunIsTheAgeFoundInFull) {
  astro::SkyNodes nodes{};
  astro::NewMoonSpan span{0, 0, 0}, reference{0, 0, 0};
  astro::MoonAgeCarry carry{};
  double worst = 0;
  auto check = [&](int32_t day) {
    astro::sky_nodes_for(nodes, day, false);
    const astro::DayPhase p = astro::phase_of_jst_day(&nodes, day);
    const double a = astro::run_moon_age(&nodes, day, p, carry, span);
    const double b = astro::noon_moon_age(&nodes, day, reference);
    EXPECT_EQ(std::floor(a * 10 + 0.5), std::floor(b * 10 + 0.5)) << day;
    worst = std::fmax(worst, std::fabs(a - b) * 86400);
  };
  for (int32_t day = gregorian_day(1990, 1, 1); day <= gregorian_day(2030, 12, 31); ++day) check(day);
  int32_t day = gregorian_day(2026, 3, 1);
  for (const int32_t step : {0, -1, -1, -3, 2, 7, -6, 1, 1, 40, -9, -5, 3, 1, 1, 1, 29, 1}) check(day += step);
  EXPECT_LT(worst, 0.01) << "seconds";
}

// The cosine and sine of an angle turned from a near one, by the series of
// their difference, are those of the angle to the last bits, near the
// limit of the series and beyond it.
TEST(SkyEvents, TurnNearGivesTheCosineAndSineOfTheAngle) {
  for (const double a : {-1.2, -0.3, 0.0, 0.07, 0.5, 1.5, 3.0}) {
    for (const double d : {-0.0499, -0.03, -1e-3, 0.0, 1e-9, 0.02, 0.0499, 0.06, -0.2, 1.0}) {
      double c = 0, s = 0;
      astro::turn_near(a + d, a, std::cos(a), std::sin(a), c, s);
      EXPECT_NEAR(c, std::cos(a + d), 1e-15) << a << " " << d;
      EXPECT_NEAR(s, std::sin(a + d), 1e-15) << a << " " << d;
    }
  }
}

int age_tenths(astro::SkyNodes& nodes, astro::NewMoonSpan& span, int32_t day) {
  astro::sky_nodes_for(nodes, day);
  return static_cast<int>(std::floor(astro::noon_moon_age(&nodes, day, span) * 10 + 0.5));
}

// The age at noon JST: the observatory's 12.1 for 2026-01-01, and a new
// moon after noon leaves its day at 29.x and starts the next at 0.x.
TEST(SkyEvents, MoonAgeAtNoon) {
  astro::SkyNodes nodes{};
  astro::NewMoonSpan span{0, 0, 0};
  EXPECT_EQ(age_tenths(nodes, span, gregorian_day(2026, 1, 1)), 121);
  int afternoon_new_moons = 0;
  for (int32_t day = gregorian_day(2025, 1, 1); day <= gregorian_day(2027, 12, 31); ++day) {
    astro::sky_nodes_for(nodes, day);
    const astro::DayPhase p = astro::phase_of_jst_day(&nodes, day);
    if (p.quarter != 0) continue;
    const bool after_noon = astro::day_minute(p.instant, 540).minute > 12 * 60;
    const int on_the_day = age_tenths(nodes, span, day);
    const int next = age_tenths(nodes, span, day + 1);
    if (after_noon) {
      ++afternoon_new_moons;
      EXPECT_GE(on_the_day, 290) << day;
      // 0.x, or 1.0 when the new moon fell within 72 minutes after noon.
      EXPECT_LE(next, 10) << day;
      if (astro::day_minute(p.instant, 540).minute > 12 * 60 + 72) {
        EXPECT_LT(next, 10) << day;
      }
    } else {
      EXPECT_LE(on_the_day, 5) << day;
      EXPECT_GE(next, 10) << day;
    }
  }
  EXPECT_GT(afternoon_new_moons, 5);
  // A span found earlier answers later days as the search does.
  astro::NewMoonSpan fresh{0, 0, 0};
  astro::NewMoonSpan kept = span;
  const int32_t day = gregorian_day(2027, 12, 31);
  EXPECT_EQ(age_tenths(nodes, kept, day), age_tenths(nodes, fresh, day));
}

// Tromsø (69.65°N 18.96°E, UTC+1): no sunrise at the December solstice,
// no sunset at the June one; the Sun still transits.
TEST(SkyEvents, PolarNightAndDayAtTromso) {
  const astro::SkyPlace tromso = {69.65, 18.96, 0, 60};
  struct Case {
    int y, m, d;
    bool up;
  } cases[] = {{2026, 12, 21, false}, {2026, 6, 21, true}};
  for (const Case& c : cases) {
    const int32_t day = gregorian_day(c.y, c.m, c.d);
    for (const astro::SkyNodes* n : {static_cast<const astro::SkyNodes*>(nullptr)}) {
      const astro::BodyEvents e = astro::body_events(n, tromso, day, SkyBody::sun);
      EXPECT_TRUE(std::isnan(e.rise)) << c.m;
      EXPECT_TRUE(std::isnan(e.set)) << c.m;
      EXPECT_FALSE(std::isnan(e.transit)) << c.m;
      EXPECT_EQ(e.up, c.up) << c.m;
    }
  }
  // The last sunset before the polar night and the first sunrise after it:
  // every day between has neither, and every day outside both.
  astro::SkyNodes nodes{};
  int dark = 0;
  for (int32_t day = gregorian_day(2026, 11, 1); day <= gregorian_day(2027, 2, 1); ++day) {
    astro::sky_nodes_for(nodes, day);
    const astro::BodyEvents e = astro::body_events(&nodes, tromso, day, SkyBody::sun);
    EXPECT_EQ(std::isnan(e.rise), std::isnan(e.set)) << day;
    if (std::isnan(e.rise)) {
      ++dark;
      EXPECT_FALSE(e.up) << day;
    } else {
      EXPECT_LT(e.rise, e.transit) << day;
      EXPECT_LT(e.transit, e.set) << day;
    }
  }
  // About 27 November to 15 January.
  EXPECT_GT(dark, 40);
  EXPECT_LT(dark, 60);
}

// An instant is shown at its minute rounded, but never past 23:59 of its
// own day.
TEST(SkyEvents, MinutesRoundWithinTheDay) {
  const int32_t day = gregorian_day(2026, 1, 1);
  const double midnight = day - 0.5 - 9.0 / 24;  // 0:00 JST, as JD UT
  struct Case {
    double seconds;
    int minute;
  } cases[] = {{0, 0}, {29.9, 0}, {30.1, 1}, {86340 + 29, 1439}, {86340 + 31, 1439}, {86399.9, 1439}};
  for (const Case& c : cases) {
    const astro::DayMinute dm = astro::day_minute(midnight + c.seconds / 86400, 540);
    EXPECT_EQ(dm.day, day) << c.seconds;
    EXPECT_EQ(dm.minute, c.minute) << c.seconds;
  }
}

}  // namespace
