// Pending cyclic conditions and their resolution.
//
// Named conditions (weekday, sexagenary, mansion, Maya and day-count names
// collected in condition_text) are not applied yet: the text is collected
// and cleared, and only the numeric state (residue, modulus, occurrence,
// next offset and day offset) moves the day.
#include <cstring>

#include "calendar/calendar.h"
#include "driver/driver.h"
#include "input/input.h"

char condition_text[kConditionText] = {};
int32_t condition_residue = 0;
int32_t condition_modulus = 0;
int16_t next_offset = 0;
int16_t year_mode = 0;

namespace {

int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

void append_condition(const char* text) {
  size_t n = strlen(condition_text);
  const size_t room = kConditionText - 1;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  // Whole characters only: a double-byte character that does not fit is
  // left out together with everything after it.
  while (*s != '\0') {
    size_t width = (is_sjis_lead(*s) && s[1] != '\0') ? 2 : 1;
    if (n + width > room) break;
    for (size_t i = 0; i < width; ++i) condition_text[n++] = static_cast<char>(*s++);
  }
  condition_text[n] = '\0';
}

DayNumber resolve_conditions(DayNumber day) {
  day = add32(day, next_offset);
  if (settings.bv == kNone) settings.bv = day;

  const int32_t modulus = condition_modulus;
  const int32_t origin = settings.ov;
  if (origin != kNone && modulus != 0) {
    // Back to the last day at or before the start on the origin's residue,
    // or on to the next one when the residue lies before the start.
    int32_t r = floor_divmod(sub32(day, origin), modulus).rem;
    day = sub32(day, r);
    if (condition_residue < r) day = add32(day, modulus);
  }
  day = add32(day, mul32(sub32(settings.pv, 1), modulus));
  day = add32(add32(day, condition_residue), settings.dv);

  if (repeat_unit == 'P') {
    // Step from one match to the next.
    repeat_unit = 'D';
    repeat_count = mul32(repeat_count, modulus);
    repeat_divisor = 1;
  }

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
