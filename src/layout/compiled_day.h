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

// Cleared by tests and benchmarks to run the walk alone.
extern bool compiled_days_allowed;
// The lines printed by a compiled form so far (for tests and benchmarks).
extern uint32_t compiled_lines_printed;
