// The lines of the sky columns as line models (sky_columns.cpp computes
// what they show): the Moon's age with the text of its phase, the Moon's
// rise, transit and set, and the Sun's line; and the text of a time in them.
#include <cstring>

#include "output/output.h"
#include "text/format.h"

LineModel moon_age_line(int age_tenths, const char* phase) {
  return line_model(settings.lfmt[column_modes.per_line ? kMoonAgeLong : kMoonAgeShort], age_tenths / 10,
                    age_tenths % 10, phase);
}

LineModel moon_events_line(const char* rise, const char* transit, const char* set) {
  return line_model(settings.lfmt[kMoonRiseSet], rise, transit, set);
}

LineModel sun_line(const char* rise, const char* transit, const char* set, const char* note) {
  if (column_modes.per_line) return line_model(settings.efmt[kSunLong], rise, transit, set, settings.place, note);
  return line_model(settings.efmt[kSunShort], rise, transit, set, note);
}

size_t sky_time_text(char* out, size_t cap, const char* format, int minute) {
  const int h = minute / 60, m = minute % 60;
  // The built-in format written digit by digit: the same bytes as the
  // formatter's, for a tenth of its cost (a year of events first shows a
  // thousand different minutes).
  if (cap >= 6 && minute >= 0 && minute < 1440 && strcmp(format, "%d:%02d") == 0) {
    size_t n = 0;
    if (h >= 10) out[n++] = static_cast<char>('0' + h / 10);
    out[n++] = static_cast<char>('0' + h % 10);
    out[n++] = ':';
    out[n++] = static_cast<char>('0' + m / 10);
    out[n++] = static_cast<char>('0' + m % 10);
    out[n] = '\0';
    return n;
  }
  return format_text(out, cap, format, h, m);
}
