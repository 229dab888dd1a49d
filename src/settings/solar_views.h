// The solar conversions of the calendar core with the context the settings
// give them: the correction day (setting ten, kCorrectionBefore) and the
// month table of calendar I for the years off a record's own month rule.
// The core takes the context as an argument; these forms read it from the
// block as it stands at each call, so that a store into the settings is
// seen by the next conversion.
#pragma once

#include "calendar/calendar.h"
#include "settings/settings.h"

// The context over the block: the correction day read at each conversion.
extern const SolarContext settings_solar_context;
inline const SolarContext& solar_context() { return settings_solar_context; }

inline DayNumber solar_to_day(const SolarCalendar& rec, int32_t year, int16_t month, int16_t day, int16_t weekday,
                              Hour hour) {
  return solar_to_day(solar_context(), rec, year, month, day, weekday, hour);
}
inline SolarDate day_to_solar(DayNumber day, const SolarCalendar& rec, Hour hour) {
  return day_to_solar(solar_context(), day, rec, hour);
}
inline SolarDate day_to_solar(DayNumber day, const SolarCalendar& rec, Hour hour, SolarMemo& memo) {
  return day_to_solar(solar_context(), day, rec, hour, memo);
}
inline bool solar_day_wrapped(const SolarCalendar& rec, int32_t year, DayNumber day, Hour hour) {
  return solar_day_wrapped(solar_context(), rec, year, day, hour);
}
inline int32_t solar_step(const SolarCalendar& rec, DayNumber day, const SolarDate& date, RepeatStep step,
                          Hour hour) {
  return solar_step(solar_context(), rec, day, date, step, hour);
}
inline const SolarCalendar& month_table_record(int32_t year, const SolarCalendar& rec) {
  return month_table_record(solar_context(), year, rec);
}
inline WesternDay western_to_day(const WesternList& list, int32_t year, int16_t month, int16_t mday, Hour hour) {
  return western_to_day(solar_context(), list, year, month, mday, hour);
}
inline DayNumber easter(const EasterRule& rule, DayNumber day, Hour hour) {
  return easter(solar_context(), rule, day, hour);
}
inline int64_t solar_days_after(DayNumber day, const SolarCalendar& rec, Hour hour) {
  return solar_days_after(solar_context(), day, rec, hour);
}
