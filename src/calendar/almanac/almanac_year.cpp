// The per-year records of the almanac columns, from the sun's days of the
// table (sky_table.h), or computed outside its years.
#include "calendar/almanac/almanac.h"
#include "calendar/sky/sky_table.h"

namespace {

bool in_almanac_years(int32_t year) { return year >= kAlmanacFirstYear && year <= kAlmanacLastYear; }

// No holiday before the law of 1948 needs the equinoxes.
constexpr int32_t kFirstHolidayYear = 1948;
}  // namespace

bool holiday_year_for(DayNumber day, HolidayYear& cache) {
  if (cache.year != INT32_MIN && day >= cache.first && day - cache.first < cache.length) return true;
  const int32_t year = gregorian_year(day);
  if (!in_almanac_years(year)) return false;
  DayNumber spring = 0, autumn = 0;
  if (year >= kFirstHolidayYear) sky_equinox_days(year, spring, autumn);
  national_holidays(holiday_rules, holiday_rule_count, year, spring, autumn, cache.name);
  cache.year = year;
  cache.first = gregorian_day(year, 1, 1);
  cache.length = gregorian_day(year + 1, 1, 1) - cache.first;
  return true;
}

bool almanac_year_for(DayNumber day, AlmanacYear& cache) {
  if (cache.year != INT32_MIN && day >= cache.first && day - cache.first < cache.length) return true;
  const int32_t year = gregorian_year(day);
  if (!in_almanac_years(year)) return false;
  SunYear sun;
  sky_sun_year(year, sun, cache.year == year - 1 ? &cache.sun : nullptr);
  almanac_days(year, sun, cache);
  return true;
}
