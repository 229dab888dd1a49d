// The table of the sky holds what the astronomy computes, and the days the
// computed 旧暦 and the holidays take from it are the days they computed
// before: every year and every new moon of the table.
#include "calendar/sky/sky_table.h"

#include <gtest/gtest.h>

#include "calendar/sky/astronomy.h"

namespace {

void expect_same(const SunYear& a, const SunYear& b, int32_t year) {
  for (int i = 0; i <= kTerms; ++i) {
    EXPECT_EQ(a.term_day[i], b.term_day[i]) << year << " term " << i;
    EXPECT_EQ(a.term_minute[i], b.term_minute[i]) << year << " term " << i;
  }
  EXPECT_EQ(a.nyubai, b.nyubai) << year;
  EXPECT_EQ(a.hangesho, b.hangesho) << year;
  for (int s = 0; s < 4; ++s) EXPECT_EQ(a.doyo[s], b.doyo[s]) << year << " doyo " << s;
}

// Each year computed on its own (not from the year before, as the table
// was made), so that the two ways of searching are compared too.
TEST(SkyTable, EveryYearIsTheComputedYear) {
  for (int32_t year = kAlmanacFirstYear; year <= kAlmanacLastYear; ++year) {
    SunYear table{}, computed{};
    ASSERT_TRUE(tabulated_sun_year(year, table)) << year;
    sun_year(year, computed);
    expect_same(table, computed, year);
    if (::testing::Test::HasFailure()) return;
  }
}

// The 冬至 and the 中気 of the computed 旧暦 and the equinoxes of the
// holidays were days of their own searches; the table's terms are the same
// days.
TEST(SkyTable, PrincipalTermsAreTheDaysOfTheirOwnSearch) {
  for (int32_t year = kSkyFirstYear; year <= kSkyLastYear; ++year) {
    DayNumber winter = 0;
    ASSERT_TRUE(tabulated_term_day(year, kTerms - 1, winter));
    ASSERT_EQ(winter, astro::solar_longitude_jst_day(270.0, gregorian_day(year, 12, 21))) << year;
    DayNumber before = 0;
    if (!tabulated_term_day(year - 1, kTerms - 1, before)) continue;
    for (int j = 1; j < 12; ++j) {
      const double degrees = 270.0 + 30.0 * j;
      DayNumber day = 0;
      ASSERT_TRUE(tabulated_term_day(year, 2 * j - 1, day));
      ASSERT_EQ(day, astro::solar_longitude_jst_day(degrees >= 360 ? degrees - 360 : degrees, before + 30.44 * j))
          << year << " " << degrees;
    }
    DayNumber spring = 0, autumn = 0, table_spring = 0, table_autumn = 0;
    equinox_days(year, spring, autumn);
    sky_equinox_days(year, table_spring, table_autumn);
    ASSERT_EQ(spring, table_spring) << year;
    ASSERT_EQ(autumn, table_autumn) << year;
  }
}

TEST(SkyTable, EveryNewMoonIsTheComputedDay) {
  for (int32_t k = sky_moon_first; k < sky_moon_first + sky_moon_count; ++k) {
    DayNumber day = 0;
    ASSERT_TRUE(tabulated_new_moon_day(k, day));
    ASSERT_EQ(day, astro::new_moon_jst_day(k)) << k;
  }
  // The table spans the new moons of its years.
  const int32_t first = astro::lunation_nearest(gregorian_day(kSkyFirstYear, 1, 1));
  const int32_t last = astro::lunation_nearest(gregorian_day(kSkyLastYear, 12, 31));
  EXPECT_LE(sky_moon_first, first);
  EXPECT_GT(sky_moon_first + sky_moon_count, last + 1);
}

// Outside its years the table answers nothing, and the almanac computes.
TEST(SkyTable, EdgesOfTheTable) {
  SunYear sun{}, computed{};
  EXPECT_FALSE(tabulated_sun_year(kSkyFirstYear, sun));  // its 冬至 before is not kept
  EXPECT_FALSE(tabulated_sun_year(kSkyLastYear + 1, sun));
  DayNumber day = 0;
  EXPECT_FALSE(tabulated_term_day(kSkyFirstYear - 1, 0, day));
  EXPECT_FALSE(tabulated_term_day(kSkyLastYear, kTerms, day));
  EXPECT_FALSE(tabulated_term_day(kSkyLastYear, -1, day));
  EXPECT_FALSE(tabulated_new_moon_day(sky_moon_first - 1, day));
  EXPECT_FALSE(tabulated_new_moon_day(sky_moon_first + sky_moon_count, day));
  EXPECT_FALSE(tabulated_new_moon_day(INT32_MIN, day));
  sky_sun_year(kSkyLastYear + 1, sun, nullptr);
  sun_year(kSkyLastYear + 1, computed);
  expect_same(sun, computed, kSkyLastYear + 1);
}

}  // namespace
