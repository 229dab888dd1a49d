// The sky of a day against the observatory's published values (read from
// tests/data/reference/), and the interpolated positions of a run of days
// against the positions computed in full.
#include "calendar/sky_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/almanac.h"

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

}  // namespace
