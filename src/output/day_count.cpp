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

constexpr int kCycles = 3;
constexpr int kDivisionNames = 100;  // slots of `bttl`

// Appends a setting's format with its arguments, cut to the buffer.
template <class... A>
void append_format(char* buffer, size_t cap, const char* format, A... a) {
  const size_t len = strlen(buffer);
  if (len + 1 >= cap) return;
  format_text(buffer + len, cap - len, format, a...);
}

}  // namespace

void day_count_text(char* buffer, size_t cap, DayNumber base, DayNumber day) {
  char sexagenary[kField] = {};
  append_day_stem_branch(sexagenary, sizeof sexagenary, day);
  const int32_t n = cal::sub(day, base);
  char text[kLineBuffer] = {};
  append_format(text, sizeof text, column_modes.per_line ? settings.bfmt[kCountLong] : settings.bfmt[kCountShort], n);
  // The named cycles share `bttl`: each one's names follow those of the
  // named cycles before it.
  int32_t names_before = 0;
  for (int i = 0; i < kCycles; ++i) {
    const int32_t m = settings.bmod[i];
    const int32_t k = settings.bdiv[i];
    const int32_t r = floor_divmod(n, m).rem;
    if (k == 0) {
      append_format(text, sizeof text, settings.bfmt[kCountCycle + i], settings.bsym[i], r);
      continue;
    }
    const int64_t slot = int64_t{names_before} + r / k;
    const char* name = slot >= 0 && slot < kDivisionNames ? bttl[slot] : "";
    append_format(text, sizeof text, settings.bfmt[kCountCycle + i], settings.bsym[i], name);
    names_before = cal::add(names_before, cal::add(m / k, 1));
  }
  append_format(text, sizeof text, settings.bfmt[kCountSexagenary], sexagenary);
  if (column_modes.per_line) append_format(text, sizeof text, settings.bfmt[kCountLineEnd]);
  if (buffer == nullptr) {
    outf("%s", text);
  } else if (cap > 0) {
    copy_text(buffer, cap, text);
  }
}

void difference_column(DayNumber day) {
  // "G-J: ...": the calendar of the day, the one compared with, and from
  // the fourth character on a year offset; the whole text is the format.
  const char* format = settings.diff;
  const size_t len = strnlen(format, kFormatSlot);
  if (len < 3) return;
  const int a = static_cast<unsigned char>(format[0]);
  const int b = static_cast<unsigned char>(format[2]);
  if (a < 'F' || a > 'J' || b < 'F' || b > 'J') return;
  const SolarCalendar& shown = *calendar_record(a);
  const SolarCalendar& other = *calendar_record(b);
  const SolarDate date = day_to_solar(day, shown, time_of_day.hour);
  const int32_t offset = parse_long(format + 3);
  const DayNumber same =
      solar_to_day(other, cal::add(date.year, offset), date.month, date.mday, date.weekday, time_of_day.hour);
  outf(format, cal::sub(day, same));
  if (column_modes.per_line) outc('\n');
}
