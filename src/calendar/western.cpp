// The western calendar choice by validity range, and the Easter computus.
#include "calendar/calendar.h"
#include "calendar/wrap.h"

// Chooses among western calendar records by the days each is valid for, and computes Easter from a
// day. Lookup by day tests the day directly, while lookup by date must first convert the date
// under each record and then test the resulting day. In both, list order decides when ranges
// overlap, and the fallback record serves only an empty list.
bool valid_on(const SolarCalendar& rec, DayNumber day) { return rec.valid_from() <= day && day <= rec.valid_to(); }

const SolarCalendar& western_record(const WesternList& list, DayNumber day) {
  for (int i = 0; i < list.count; ++i) {
    if (valid_on(*list.records[i], day)) return *list.records[i];
  }
  // A day outside every range gets the last record, even when it lies before the first range.
  return list.count > 0 ? *list.records[list.count - 1] : *list.fallback;
}

WesternDay western_to_day(const SolarContext& ctx, const WesternList& list, int32_t year, int16_t month, int16_t mday, Hour hour) {
  WesternDay result = {0, list.fallback_letter};
  for (int i = 0; i < list.count; ++i) {
    const SolarCalendar& rec = *list.records[i];
    result = {solar_to_day(ctx, rec, cal::add(year, before_new_year(rec, month, mday)), month, mday, 1, hour),
              list.letters[i]};
    // A date is accepted only if its day falls where the record is valid. If none accepts it, the
    // last record's conversion stands.
    if (valid_on(rec, result.day)) return result;
  }
  if (list.count > 0) return result;
  const SolarCalendar& rec = *list.fallback;
  return {solar_to_day(ctx, rec, cal::add(year, before_new_year(rec, month, mday)), month, mday, 1, hour),
          list.fallback_letter};
}

// Ecclesiastical computus with its constants in the bytes of dRv and DRv:
// golden number, epact, paschal full moon counted back from a day of April,
// then the following target weekday.
DayNumber easter(const SolarContext& ctx, const EasterRule& rule_of, DayNumber day, Hour hour) {
  using cal::add;
  using cal::mul;
  using cal::sub;
  const bool gregorian = rule_of.gregorian;
  const SolarCalendar& k = *rule_of.calendar;
  const int32_t year = day_to_solar(ctx, day, k, hour).year;

  int32_t s = 3;
  if (gregorian) {
    const int32_t h = floor_divmod(year, 100).quot;
    // Floor division throughout: year 2024 gives h = 20 and s = 5 - 20 + 9 = -6.
    s = add(sub(floor_divmod(h, 4).quot, h), floor_divmod(mul(8, add(h, 11)), 25).quot);
  }
  // Bytes are signed, so an addend of 0xFF counts as -1.
  auto byte = [](int32_t word, int k) { return static_cast<int8_t>(static_cast<uint32_t>(word) >> (8 * k)); };
  const int32_t target = byte(rule_of.low_bytes, 0);
  const int32_t week_step = byte(rule_of.low_bytes, 1);
  const int32_t epact_addend = byte(rule_of.low_bytes, 2);
  const int32_t year_addend = byte(rule_of.low_bytes, 3);
  const int32_t rule = byte(rule_of.high_bytes, 0);
  const int32_t april_day = byte(rule_of.high_bytes, 1);
  const int32_t threshold = byte(rule_of.high_bytes, 2);
  const int32_t golden_modulus = byte(rule_of.high_bytes, 3);

  const int32_t g = floor_divmod(add(year, year_addend), golden_modulus).rem + 1;
  int32_t e = floor_divmod(add(add(s, mul(11, g)), epact_addend), 30).rem;
  if (rule == 0) {
    if (e == 0 || (e == 1 && g > threshold)) e += 1;
  } else {
    e += (g - 1) / rule;
    // Wrapping by 30 moves the full moon 30 days later, since e is subtracted below.
    if (e > threshold) e -= 30;
  }
  const DayNumber full_moon = sub(solar_to_day(ctx, k, year, 4, static_cast<int16_t>(april_day), 1, hour), e);
  if (target >= 7) return full_moon;
  const int32_t r = floor_divmod(sub(full_moon, target), 7).rem;
  // With week_step 7, r = 3 gives 4 days after the full moon, and r = 0 a full week.
  return sub(add(full_moon, week_step), r);
}
