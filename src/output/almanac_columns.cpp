// The almanac columns: solar terms and seasonal days (layout letter S) and
// national holidays (Y). Each keeps the record of the year it last showed,
// so a run of days computes a year's terms and holidays once; a day then
// reads one entry of the record.
#include "calendar/almanac/almanac.h"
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

TermsOfDay terms_of_day(const AlmanacYear& a, DayNumber day) {
  const int i = day - a.first;
  TermsOfDay t;
  t.entry = a.term[i];
  t.term_today = a.sun.term_day[t.entry] == day;
  t.seasonal = a.seasonal[i];
  t.days_in = day - a.sun.term_day[t.entry] + 1;
  return t;
}

namespace {

// term_line, inlined into the column.
inline LineModel term_line_of(int letter, const AlmanacYear& a, const TermsOfDay& t) {
  const int form = column_modes.per_line ? 0 : kTermsCompact;
  if (t.term_today) {
    const int minute = a.sun.term_minute[t.entry];
    return line_model(settings.sfmt[form + kTermOfTheDay], term_name(t.entry), minute / 60, minute % 60);
  }
  if (letter == 'S') return line_model_with_fields({1}, settings.sfmt[form + kTermInForce], term_name(t.entry), t.days_in);
  return line_model(settings.sfmt[form + kTermTitle]);
}

}  // namespace

LineModel term_line(int letter, const AlmanacYear& a, const TermsOfDay& t) { return term_line_of(letter, a, t); }

LineModel seasonal_day_line(int k) { return line_model(settings.sfmt[kSeasonalDay], settings.zatsu[k]); }

void solar_terms_column(int letter, DayNumber day) {
  if (!almanac_year_for(day, almanac_cache)) return outside_years();
  const AlmanacYear& a = almanac_cache;
  const TermsOfDay t = terms_of_day(a, day);
  if (!terms_shown(letter, t)) return;
  print_line_model(term_line_of(letter, a, t));
  for (int k = 0; t.seasonal >> k != 0; ++k) {
    if ((t.seasonal >> k & 1u) != 0) print_line_model(seasonal_day_line(k));
  }
  if (column_modes.per_line) outc('\n');
}

LineModel holiday_line(int letter, const HolidayYear& h, DayNumber day) {
  const int name = h.name[day - h.first];
  const bool long_form = column_modes.per_line != 0;
  if (name != 0) return line_model(settings.yfmt[long_form ? kHolidayLong : kHolidayShort], settings.syuku[name - 1]);
  if (letter != 'Y') return no_line();
  // A Saturday or a Sunday that is no holiday is a day off all the same.
  const int32_t weekday = floor_divmod(cal::add(day, 1), 7).rem;
  const bool rest = weekday == 0 || weekday == 6;
  return line_model(rest ? settings.yrest[long_form ? kRestDayLong : kRestDayShort]
                         : settings.yfmt[long_form ? kWorkingDayLong : kWorkingDayShort]);
}

void holiday_column(int letter, DayNumber day) {
  if (!holiday_year_for(day, holiday_cache)) return outside_years();
  const LineModel line = holiday_line(letter, holiday_cache, day);
  if (line.format != nullptr) print_line_model(line);
}
