// The western calendar choice by validity range, and the Easter computus.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "lunisolar/era_lookup.h"
#include "platform/text.h"

int calendar_valid(int letter, DayNumber day) {
  const SolarCalendar* rec = calendar_record(letter);
  if (rec == nullptr) return 0;
  return rec->valid_from() <= day && day <= rec->valid_to() ? 1 : 0;
}

// Each calendar of `west` in turn reads the date; the first whose own range
// holds the resulting day is taken, else the last one tried. Letters that
// name no solar calendar are skipped; when none is left the date is read as
// Gregorian.
WesternDay western_to_day(int32_t year, int16_t month, int16_t mday, Hour hour) {
  if (settings.vv != kNone) {
    char no_name[1] = {'\0'};
    return {era_lookup(no_name, year, month, mday), 'W'};
  }
  const size_t count = strnlen(settings.west, kNameSlot - 1);
  bool tried = false;
  WesternDay result = {0, 'G'};
  for (size_t i = 0; i < count; ++i) {
    const int letter = static_cast<unsigned char>(settings.west[i]);
    const SolarCalendar* rec = calendar_record(letter);
    if (rec == nullptr) continue;
    result.calendar = static_cast<uint8_t>(ascii_upper(letter));
    result.day = solar_to_day(*rec, cal::add(year, before_new_year(*rec, month, mday)), month, mday, 1, hour);
    tried = true;
    if (calendar_valid(letter, result.day)) return result;
  }
  if (tried) return result;
  const SolarCalendar& gregorian = calendar_at(kCalG);
  return {solar_to_day(gregorian, cal::add(year, before_new_year(gregorian, month, mday)), month, mday, 1, hour),
          'G'};
}

// Ecclesiastical computus with its constants in the bytes of dRv and DRv:
// golden number, epact, paschal full moon counted back from a day of April,
// then the following target weekday.
DayNumber easter(int letter, DayNumber day, Hour hour) {
  using cal::add;
  using cal::mul;
  using cal::sub;
  const bool gregorian = letter == 'R';
  const SolarCalendar& k = calendar_at(gregorian ? kCalG : kCalJ);
  const int32_t year = day_to_solar(day, k, hour).year;

  int32_t s = 3;
  if (gregorian) {
    const int32_t h = floor_divmod(year, 100).quot;
    s = add(sub(floor_divmod(h, 4).quot, h), floor_divmod(mul(8, add(h, 11)), 25).quot);
  }
  const int32_t target = setting_byte(settings.dRv, 0);
  const int32_t week_step = setting_byte(settings.dRv, 1);
  const int32_t epact_addend = setting_byte(settings.dRv, 2);
  const int32_t year_addend = setting_byte(settings.dRv, 3);
  const int32_t rule = setting_byte(settings.DRv, 0);
  const int32_t april_day = setting_byte(settings.DRv, 1);
  const int32_t threshold = setting_byte(settings.DRv, 2);
  const int32_t golden_modulus = setting_byte(settings.DRv, 3);

  const int32_t g = floor_divmod(add(year, year_addend), golden_modulus).rem + 1;
  int32_t e = floor_divmod(add(add(s, mul(11, g)), epact_addend), 30).rem;
  if (rule == 0) {
    if (e == 0 || (e == 1 && g > threshold)) e += 1;
  } else {
    e += (g - 1) / rule;
    if (e > threshold) e -= 30;
  }
  const DayNumber full_moon = sub(solar_to_day(k, year, 4, static_cast<int16_t>(april_day), 1, hour), e);
  if (target >= 7) return full_moon;
  const int32_t r = floor_divmod(sub(full_moon, target), 7).rem;
  return sub(add(full_moon, week_step), r);
}
