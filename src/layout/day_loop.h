// The steps of a day of the repeat that both day loops take alike: the
// driver's (program.cpp), which prints any day, and the compiled days
// (compiled_day.cpp), which print the days of a plain run one after the
// other without a call per day.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"
#include "layout/layout.h"
#include "output/output.h"
#include "settings/settings.h"

// A day of the repeat beyond the 32 bits of a day number: refused with the
// message, never wrapped.
[[noreturn, gnu::cold]] void beyond_day_numbers();

inline DayNumber day_in_range(int64_t day) {
  if (day < INT32_MIN || day > INT32_MAX) beyond_day_numbers();
  return static_cast<DayNumber>(day);
}

// Day i of a repeat by days from base: i steps of the repeat's count of
// days, divided by its divisor (*3/2 steps by one and a half days; a
// divisor below 1 ends the run with the modulus message).
inline DayNumber repeat_day(DayNumber base, int32_t i) {
  if (repeat_state.divisor != 1) {
    return day_in_range(int64_t{base} + floor_divmod64(int64_t{i} * repeat_state.count, repeat_state.divisor).quot);
  }
  int32_t steps;
  DayNumber day;
  if (__builtin_mul_overflow(i, repeat_state.count, &steps) || __builtin_add_overflow(base, steps, &day))
    beyond_day_numbers();
  return day;
}

// Whether day i of the repeat has the header and the footer: every day
// when the layout has more than one column; with one column, the first and
// the last day of each period of Rv days (and the run's last day ends one).
struct DayFrame {
  bool header;
  bool footer;
};
inline DayFrame day_frame(int32_t i, bool one_column) {
  if (!one_column) return {true, true};
  if (settings.Rv == kPlusInf) return {false, false};
  return {floor_divmod(i, settings.Rv).rem == 0,
          i == repeat_state.limit - 1 || floor_divmod(cal::add(i, 1), settings.Rv).rem == 0};
}

// Before a day with the header: the pause of a run with pauses, on every
// header but the run's first, unless a page heading of the month form is
// set; never in a record run.
inline void pause_before_header(bool header_seen) {
  if (settings.formf[kFormPageHeading][0] == '\0' && header_seen && !record_run) wait_key();
}
