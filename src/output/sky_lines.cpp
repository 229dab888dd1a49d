// The lines of the sky columns as line models (sky_columns.cpp computes
// what they show): the Moon's age with the text of its phase, the Moon's
// rise, transit and set, and the Sun's line.
#include "output/output.h"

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
