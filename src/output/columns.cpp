// The solar calendar column (letters F to J), the day-number column (D) and
// the Unix-style date stamp (U).
#include <cstdlib>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "output/output.h"
#include "platform/platform.h"
#include "settings/solar_views.h"

ColumnModes column_modes;

namespace {

// Year shown in two parts, cycle and year within it, for a positive radix v:
// the cycle is scaled to the next power of ten not below v.
int32_t radix_year(int32_t year, int32_t v) {
  int64_t p = 10;
  while (v > p) p *= 10;
  const QuotRem qr = floor_divmod(year, v);
  const int32_t s = cal::wrap(int64_t{qr.quot} * p);
  return s >= 0 ? cal::wrap(int64_t{s} + qr.rem) : cal::wrap(int64_t{s} - qr.rem);
}

// The time zone text, converted once and again only when the environment
// changes: looking TZ up on every line would scan every variable.
const char* time_zone() {
  static KeptVariable tz;
  // Only shown: control characters and characters without a Shift-JIS
  // form become '?', so the value can neither end a line nor the run.
  const char* zone = platform_getenv_shown_kept("TZ", tz);
  // Unset, the zone is the one the system's local time uses.
  return zone != nullptr ? zone : clock_zone_name();
}

// The last day each column converted: the next day of a month follows from
// it without the full conversion.
SolarMemo solar_memo[kSolarCount];
SolarMemo unix_memo;

}  // namespace

const char* unix_zone() { return time_zone(); }

UnixDate unix_date(DayNumber day) {
  // The first western calendar of the list valid on the day.
  const SolarCalendar& rec = western_record(western_list(), day);
  const SolarDate date = day_to_solar(day, rec, time_of_day.hour, unix_memo);
  const int32_t year = cal::wrap(int64_t{date.year} - before_new_year(rec, date.month, date.mday));
  // An hour never set counts as midnight.
  const int hour = time_of_day.hour == 255 ? 0 : time_of_day.hour;
  return {&rec, date, year, hour};
}

SolarDate solar_day(int index, DayNumber day, SolarMemo& memo, int32_t& year) {
  const SolarDate date = day_to_solar(day, settings.calendars[index], time_of_day.hour, memo);
  year = solar_shown_year(index, date);
  return date;
}

void solar_date_line(DateLine& line, int index, DayNumber day, const SolarDate& date, int32_t year) {
  const SolarCalendar& rec = settings.calendars[index];
  // The short title " X " is needed only in compact mode.
  line.title[0] = '\0';
  if (!column_modes.per_line) format_text(line.title, sizeof line.title, settings.dfmt[kShortSolarTitle], static_cast<char>('F' + index));

  const int32_t radix = rec.year_radix();
  const int32_t shown = radix > 0 ? radix_year(year, radix) : year;

  // A calendar counted in days with the two corrections of `ten` is one day
  // ahead from the second correction on.
  int64_t annotated = day;
  if (rec.unit() == 0 && day >= settings.ten[kCorrectionFrom]) annotated += 1;
  annotated += day_start_shift(rec, time_of_day.hour);

  date_line_text(line, static_cast<int16_t>(index), column_modes.per_line ? rec.names[0] : line.title, cal::wrap(annotated),
                 shown, date.month, date.mday, date.weekday, year, rec.annotation_flags());
}

std::optional<int32_t> solar_column(int index, DayNumber day, int16_t mode, RepeatStep step) {
  if (index < 0 || index >= kSolarCount) return std::nullopt;
  const int16_t saved = column_modes.per_line;
  column_modes.per_line = mode;
  int32_t year;
  const SolarDate date = solar_day(index, day, solar_memo[index], year);
  const int32_t repeat_step = solar_step(settings.calendars[index], day, date, step, time_of_day.hour);
  DateLine line;
  solar_date_line(line, index, day, date, year);
  print_date_line(line, year);
  column_modes.per_line = saved;
  return repeat_step;
}

LineModel day_number_line(DayNumber day) {
  return line_model_with_fields({0}, column_modes.per_line ? settings.dfmt[kDayNumberLong] : settings.dfmt[kDayNumberShort],
                                day, settings.you[cycles::kWeekday.position(day) + 1],
                                settings.kan[cycles::kDayStem.position(day)], settings.shi[cycles::kDayBranch.position(day)]);
}

bool day_time_line(int letter, LineModel& out) {
  if (letter != 'D' && time_of_day.hour == 0 && time_of_day.minute == 0 && time_of_day.second == 0) return false;
  out = line_model(settings.dfmt[kTimeOfDay], time_of_day.hour, time_of_day.minute, time_of_day.second);
  return true;
}

void day_number_column(DayNumber day) { print_line_model(day_number_line(day)); }

void day_number_letter(int letter, DayNumber day) {
  day_number_column(day);
  LineModel time;
  if (day_time_line(letter, time)) print_line_model(time);
  if (column_modes.per_line) outc('\n');
}

LineModel unix_line(DayNumber day, const UnixDate& u) {
  const SolarCalendar& rec = *u.rec;
  const int32_t w = cycles::kWeekday.position(cal::wrap(int64_t{day} + day_start_shift(rec, time_of_day.hour)));
  const char* month_text = u.date.month >= 0 && u.date.month < 15 ? rec.names[u.date.month] : "";
  return line_model_with_fields({2, 7}, settings.ufmt[kUnixStamp], settings.dow + 4 * w, month_text, u.date.mday,
                                u.hour, time_of_day.minute, time_of_day.second, time_zone(), u.year);
}

int32_t unix_column(DayNumber day, RepeatStep step) {
  const UnixDate u = unix_date(day);
  const int32_t repeat_step = solar_step(*u.rec, day, u.date, step, time_of_day.hour);
  track_page(u.year, u.date.month, u.date.mday);
  print_line_model(unix_line(day, u));
  if (column_modes.per_line) outc('\n');
  return repeat_step;
}
