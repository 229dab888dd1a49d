// Reading the build-time table of the sky (see sky_table.h).
#include "calendar/sky/sky_table.h"

namespace {

// Turns the table's compact rows back into JST days and minutes, counting terms from 1 January of
// their year and new moons from their mean day. The tabulated readers return false outside the
// table, leaving their outputs untouched; the two sky functions then compute the result instead.
constexpr int kMinutesPerDay = 1440;

bool in_table(int32_t year) { return year >= kSkyFirstYear && year <= kSkyLastYear; }

// Term k of a row, as a JST day and minute.
void term_of(int32_t year, int k, DayNumber& day, int16_t& minute) {
  const int32_t total = sky_sun[year - kSkyFirstYear][k] + sky_term_mean_minutes(k);
  int32_t days = total / kMinutesPerDay;
  int32_t rest = total % kMinutesPerDay;
  // Division truncates toward zero, so a negative total is moved to the day before: -30 gives 0
  // and -30, then day -1 and minute 1410, 23:30 on 31 December.
  if (rest < 0) {
    rest += kMinutesPerDay;
    --days;
  }
  day = gregorian_day(year, 1, 1) + days;
  minute = static_cast<int16_t>(rest);
}

}  // namespace

bool tabulated_sun_year(int32_t year, SunYear& out) {
  // The first year is refused because slot 0 is read from the row of the year before.
  if (!in_table(year) || year == kSkyFirstYear) return false;
  term_of(year - 1, kTerms - 1, out.term_day[0], out.term_minute[0]);
  for (int k = 0; k < kTerms; ++k) term_of(year, k, out.term_day[k + 1], out.term_minute[k + 1]);
  const int16_t* row = sky_sun[year - kSkyFirstYear];
  const DayNumber first = gregorian_day(year, 1, 1);
  out.nyubai = first + row[kSkyTermFields];
  out.hangesho = first + row[kSkyTermFields + 1];
  for (int s = 0; s < 4; ++s) out.doyo[s] = first + row[kSkyTermFields + 2 + s];
  return true;
}

bool tabulated_term_day(int32_t year, int k, DayNumber& day) {
  if (!in_table(year) || k < 0 || k >= kTerms) return false;
  int16_t minute = 0;
  term_of(year, k, day, minute);
  return true;
}

bool tabulated_new_moon_day(int32_t k, DayNumber& day) {
  // Widened before subtracting, so that no k can overflow.
  const int64_t i = int64_t{k} - sky_moon_first;
  if (i < 0 || i >= sky_moon_count) return false;
  day = static_cast<DayNumber>(sky_moon_mean_day(k) + sky_moon[i]);
  return true;
}

void sky_sun_year(int32_t year, SunYear& out, const SunYear* before) {
  if (!tabulated_sun_year(year, out)) sun_year(year, out, before);
}

void sky_equinox_days(int32_t year, DayNumber& spring, DayNumber& autumn) {
  if (tabulated_term_day(year, kTermSpring, spring) && tabulated_term_day(year, kTermAutumn, autumn)) return;
  equinox_days(year, spring, autumn);
}
