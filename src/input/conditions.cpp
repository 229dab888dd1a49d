// Pending cyclic conditions and their resolution.
//
// Named conditions (weekday, sexagenary, mansion, Maya and day-count names
// collected in condition_text) are not applied yet: the text is collected
// and cleared, and only the numeric state (residue, modulus, occurrence,
// next offset and day offset) moves the day.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"

char condition_text[kConditionText] = {};
int32_t condition_residue = 0;
int32_t condition_modulus = 0;
int16_t next_offset = 0;
int16_t year_mode = 0;
int32_t resolved_modulus = 0;

void append_condition(const char* text) { append_text(condition_text, kConditionText, text); }

DayNumber resolve_conditions(DayNumber day) {
  day = cal::add(day, next_offset);
  if (settings.bv == kNone) settings.bv = day;

  const int32_t modulus = condition_modulus;
  const int32_t origin = settings.ov;
  if (origin != kNone && modulus != 0) {
    // Back to the last day at or before the start on the origin's residue,
    // or on to the next one when the residue lies before the start.
    int32_t r = floor_divmod(cal::sub(day, origin), modulus).rem;
    day = cal::sub(day, r);
    if (condition_residue < r) day = cal::add(day, modulus);
  }
  day = cal::add(day, cal::mul(cal::sub(settings.pv, 1), modulus));
  day = cal::add(cal::add(day, condition_residue), settings.dv);

  resolved_modulus = modulus;

  settings.dv = 0;
  condition_residue = 0;
  condition_modulus = 0;
  next_offset = 0;
  settings.pv = 1;
  settings.ov = kNone;
  year_mode = 0;
  condition_text[0] = '\0';
  return day;
}
