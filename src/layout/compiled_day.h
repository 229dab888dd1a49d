// The compiled day: the day's text (header, layout, footer) turned once into
// a list of items that print the same bytes as walking it (program.cpp)
// with less work, for runs in which nothing can change from one day to the
// next. The walk stays the reference; whatever is not compiled is printed
// by it.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"

// Before the day loop. plain_days: the run has no per-day words and repeats
// by days, so that only the day changes from one day to the next.
void compiled_days_begin(bool plain_days);

// Prints the day's text (the header when with_header, the layout, the
// footer when with_footer) as the walk would. Returns false, having printed
// nothing, when the walk must print it: the run is not plain, a setting
// has changed since the run began, the output has a prefix, a filter,
// paging or a comment file, or the text holds something that is not
// compiled. Once it has returned false because of the run, it does for the
// rest of the run.
bool compiled_day(const char* layout, bool with_header, bool with_footer, DayNumber day);

// The days of a plain run that the compiled day prints one after the
// other, each begun, framed, resolved and ended as the driver's day loop
// does (day_loop.h): what stays the same for the run, and whether a header
// has been printed (the pause comes before every header but the first).
struct PlainDays {
  const char* layout;
  DayNumber base_day;
  bool one_column;
  bool header_seen;
};
// Prints the days of the repeat from day `from` on for as long as the
// compiled day prints them, in one call for the run rather than one a day.
// Returns the first day it did not print, for which it has done nothing
// that the driver's loop would not do again alike (repeat_state.limit when
// it printed them all): a day with conditions to resolve, or one that
// compiled_day would leave to the walk.
int32_t compiled_days(PlainDays& loop, int32_t from);

// Cleared by tests and benchmarks to run the walk alone.
extern bool compiled_days_allowed;
// The lines printed by a compiled form so far (for tests and benchmarks).
extern uint32_t compiled_lines_printed;
