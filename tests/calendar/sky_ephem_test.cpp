// The sky of a day against a second ephemeris (PyEphem): the file that
// tests/sky/ephem_check.sh writes with tests/sky/ephem_reference.py and
// names in ZARNLT_EPHEM_FILE. Without it these tests are skipped; the
// check script runs them when PyEphem is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/almanac.h"
#include "calendar/sky_events.h"

namespace {

// Parses a reference file into phases and per-place sunrise and sunset lists, then measures the
// computed sky against them. Both tests load the file through read_ephem and skip when it yields
// no phases. Each then walks days in order, calling sky_nodes_for for a day before asking for that
// day's events, and allows 30 seconds of difference.
struct EphemSky {
  std::vector<std::pair<int, double>> phases;  // quarter, JD UT
  struct Sun {
    int32_t day;
    double rise, set;  // NaN: none
  };
  std::map<std::string, std::vector<Sun>> sun;
};

// Lines are told apart by their first word, and other kinds are ignored. A file that can't be
// opened reads as empty, so it also returns false; so does one with sun lines but no phases.
bool read_ephem(EphemSky& sky) {
  const char* path = std::getenv("ZARNLT_EPHEM_FILE");
  if (path == nullptr || *path == '\0') return false;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "phase") {
      int q = 0;
      double t = 0;
      s >> q >> t;
      sky.phases.emplace_back(q, t);
    } else if (kind == "sun") {
      std::string place, rise, set;
      int32_t day = 0;
      s >> place >> day >> rise >> set;
      // A dash must be caught before std::stod, which throws on text that is not a number.
      auto value = [](const std::string& v) { return v == "-" ? std::nan("") : std::stod(v); };
      sky.sun[place].push_back({day, value(rise), value(set)});
    }
  }
  return !sky.phases.empty();
}

// Both arguments are in days: a difference of 0.001 comes out as 86.4 seconds.
double seconds(double a, double b) { return std::fabs(a - b) * 86400.0; }

TEST(SkyEphem, EveryPhaseOf1990To2030WithinHalfAMinute) {
  EphemSky sky;
  if (!read_ephem(sky)) GTEST_SKIP() << "no ZARNLT_EPHEM_FILE (tests/sky/ephem_check.sh writes it)";
  // The walk below only moves forward through the list, so it needs ascending instants.
  std::sort(sky.phases.begin(), sky.phases.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  astro::SkyNodes nodes{};
  size_t next = 0;
  double worst = 0;
  int count = 0;
  for (int32_t day = gregorian_day(1990, 1, 1); day <= gregorian_day(2030, 12, 31); ++day) {
    astro::sky_nodes_for(nodes, day);
    const astro::DayPhase p = astro::phase_of_jst_day(&nodes, day);
    // A negative quarter marks a day without a phase.
    if (p.quarter < 0) continue;
    // PyEphem's list is of UT dates: its first and last phases may fall
    // outside the JST days walked here.
    while (next < sky.phases.size() && sky.phases[next].second < p.instant - 0.5) ++next;
    ASSERT_LT(next, sky.phases.size()) << day;
    EXPECT_EQ(p.quarter, sky.phases[next].first) << day;
    const double d = seconds(p.instant, sky.phases[next].second);
    EXPECT_LE(d, 30.0) << day << " quarter " << p.quarter;
    worst = std::max(worst, d);
    ++next;
    ++count;
  }
  // 41 years hold about 507 lunations of four phases, some 2028 in all.
  EXPECT_GT(count, 2000);
  std::printf("%d phases of 1990-2030: at most %.1f s from PyEphem\n", count, worst);
}

TEST(SkyEphem, SunriseAndSunsetOfTokyoSapporoAndNahaWithinHalfAMinute) {
  EphemSky sky;
  if (!read_ephem(sky)) GTEST_SKIP() << "no ZARNLT_EPHEM_FILE (tests/sky/ephem_check.sh writes it)";
  struct Place {
    const char* name;
    astro::SkyPlace place;
  };
  // Latitude and longitude are in degrees, Tokyo's summed from minutes and seconds to about
  // 35.6577 and 139.7415; 540 is JST's offset in minutes.
  const Place places[] = {
      {"tokyo", {35.0 + 39.0 / 60 + 27.7 / 3600, 139.0 + 44.0 / 60 + 29.27 / 3600, 0, 540}},
      {"sapporo", {43.063968, 141.347899, 0, 540}},
      {"naha", {26.212401, 127.680932, 0, 540}},
  };
  for (const Place& p : places) {
    // A place absent from the file gets an empty list here, which the size check then reports.
    const auto& days = sky.sun[p.name];
    ASSERT_EQ(days.size(), 365u) << p.name;
    astro::SkyNodes nodes{};
    double worst = 0;
    for (const auto& d : days) {
      astro::sky_nodes_for(nodes, d.day);
      const astro::BodyEvents e = astro::body_events(&nodes, p.place, d.day, astro::SkyBody::sun);
      // At these latitudes the Sun rises and sets daily, so a NaN on either side is an error.
      ASSERT_FALSE(std::isnan(e.rise) || std::isnan(e.set) || std::isnan(d.rise) || std::isnan(d.set)) << d.day;
      EXPECT_LE(seconds(e.rise, d.rise), 30.0) << p.name << " " << d.day;
      EXPECT_LE(seconds(e.set, d.set), 30.0) << p.name << " " << d.day;
      worst = std::max({worst, seconds(e.rise, d.rise), seconds(e.set, d.set)});
    }
    std::printf("%s 2026: rise and set at most %.1f s from PyEphem\n", p.name, worst);
  }
}

}  // namespace
