// The almanac columns: solar terms and seasonal days (layout letter S) and
// national holidays (Y). Each keeps the record of the year it last showed,
// so a run of days computes a year's terms and holidays once; a day then
// reads one entry of the record.
#include "calendar/almanac.h"
#include "calendar/wrap.h"
#include "output/output.h"
#include "platform/fatal.h"

namespace {

AlmanacYear almanac_cache;
HolidayYear holiday_cache;

// A day outside the years the almanac is computed for prints nothing in
// these columns; the first such day of a run says so on standard error.
void outside_years() {
  static bool told = false;
  if (told) return;
  told = true;
  warn("二十四節気・雑節・祝日は %d 年から %d 年までです\n", kAlmanacFirstYear, kAlmanacLastYear);
}

const char* term_name(int e) { return solar_term_name(e); }

}  // namespace

// Entry 0 is the 冬至 of the year before, entry k + 1 term k of the year.
const char* solar_term_name(int e) { return settings.sekki[e == 0 ? kTerms - 1 : e - 1]; }

const AlmanacYear* almanac_year_of(DayNumber day) {
  return almanac_year_for(day, almanac_cache) ? &almanac_cache : nullptr;
}

void solar_terms_column(int letter, DayNumber day) {
  if (!almanac_year_for(day, almanac_cache)) return outside_years();
  const AlmanacYear& a = almanac_cache;
  const int i = day - a.first;
  const int e = a.term[i];
  const bool term_today = a.sun.term_day[e] == day;
  const unsigned seasonal = a.seasonal[i];
  const bool every_day = letter == 'S';
  if (!term_today && seasonal == 0 && !every_day) return;
  const int form = column_modes.per_line ? 0 : kTermsCompact;
  if (term_today) {
    const int minute = a.sun.term_minute[e];
    outf(settings.sfmt[form + kTermOfTheDay], term_name(e), minute / 60, minute % 60);
  } else if (every_day) {
    outf(settings.sfmt[form + kTermInForce], term_name(e), day - a.sun.term_day[e] + 1);
  } else {
    outf(settings.sfmt[form + kTermTitle]);
  }
  for (int k = 0; seasonal >> k != 0; ++k) {
    if ((seasonal >> k & 1u) != 0) outf(settings.sfmt[kSeasonalDay], settings.zatsu[k]);
  }
  if (column_modes.per_line) outc('\n');
}

void holiday_column(int letter, DayNumber day) {
  if (!holiday_year_for(day, holiday_cache)) return outside_years();
  const int name = holiday_cache.name[day - holiday_cache.first];
  if (name != 0) {
    outf(settings.yfmt[column_modes.per_line ? kHolidayLong : kHolidayShort], settings.syuku[name - 1]);
  } else if (letter == 'Y') {
    // A Saturday or a Sunday that is no holiday is a day off all the same.
    const int32_t weekday = floor_divmod(cal::add(day, 1), 7).rem;
    if (weekday == 0 || weekday == 6) {
      outf(settings.yrest[column_modes.per_line ? kRestDayLong : kRestDayShort]);
    } else {
      outf(settings.yfmt[column_modes.per_line ? kWorkingDayLong : kWorkingDayShort]);
    }
  }
}
