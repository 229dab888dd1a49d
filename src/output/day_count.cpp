// The day-count column (letter B) with its cycles, and the difference
// column (letter R): how far two calendars differ for the same date.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "output/output.h"
#include "text/sjis.h"
#include "settings/solar_views.h"

namespace {

constexpr int kDivisionNames = 100;  // slots of `bttl`

}  // namespace

void day_count_of(DayNumber base, DayNumber day, DayCount& out) {
  out.count = cal::sub(day, base);
  // The named cycles share `bttl`: each one's names follow those of the
  // named cycles before it.
  int32_t names_before = 0;
  for (int i = 0; i < kDayCountCycles; ++i) {
    const int32_t m = settings.bmod[i];
    const int32_t k = settings.bdiv[i];
    const int32_t r = floor_divmod(out.count, m).rem;
    out.position[i] = r;
    out.name[i] = nullptr;
    if (k == 0) continue;
    const int64_t slot = int64_t{names_before} + r / k;
    out.name[i] = slot >= 0 && slot < kDivisionNames ? bttl[slot] : "";
    names_before = cal::add(names_before, cal::add(m / k, 1));
  }
  out.sexagenary[0] = '\0';
  append_day_stem_branch(out.sexagenary, sizeof out.sexagenary, day);
}

void day_count_text(char* buffer, size_t cap, DayNumber base, DayNumber day) {
  if (buffer == nullptr) return day_count_column(base, day);
  DayCount c;
  day_count_of(base, day, c);
  // The pieces one after the other, cut to the buffer.
  char text[kLineBuffer] = {};
  day_count_lines(c, [&text](const LineModel& m) {
    const size_t len = strnlen(text, sizeof text);
    if (len + 1 < sizeof text) format_args(text + len, sizeof text - len, m.format, m.args, m.count);
  });
  if (cap > 0) copy_text(buffer, cap, text);
}

void day_count_column(DayNumber base, DayNumber day) {
  DayCount c;
  day_count_of(base, day, c);
  day_count_lines(c, [](const LineModel& m) { print_line_model(m); });
}

bool calendar_difference(DayNumber day, int32_t& days) {
  // "G-J: ...": the calendar of the day, the one compared with, and from
  // the fourth character on a year offset.
  const char* format = settings.diff;
  const size_t len = strnlen(format, kFormatSlot);
  if (len < 3) return false;
  const int a = static_cast<unsigned char>(format[0]);
  const int b = static_cast<unsigned char>(format[2]);
  if (a < 'F' || a > 'J' || b < 'F' || b > 'J') return false;
  const SolarCalendar& shown = *calendar_record(a);
  const SolarCalendar& other = *calendar_record(b);
  const SolarDate date = day_to_solar(day, shown, time_of_day.hour);
  const int32_t offset = parse_long(format + 3);
  const DayNumber same =
      solar_to_day(other, cal::add(date.year, offset), date.month, date.mday, date.weekday, time_of_day.hour);
  days = cal::sub(day, same);
  return true;
}

LineModel difference_line(DayNumber day) {
  // The whole text of the setting is the format.
  int32_t days;
  if (!calendar_difference(day, days)) return no_line();
  return line_model(settings.diff, days);
}

void difference_column(DayNumber day) {
  const LineModel line = difference_line(day);
  if (line.format == nullptr) return;
  print_line_model(line);
  if (column_modes.per_line) outc('\n');
}
