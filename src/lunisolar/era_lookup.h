// The era lookup: an era name pattern with a year of that era, a month and
// a day. It reports what it found; the date parser says what a lookup that
// found nothing means, and the caller's lister prints a listing.
#pragma once

#include <cstdint>

#include "settings/settings.h"

// One entry of a listing lookup (a '!' in the name).
struct EraListEntry {
  const char* text;  // the entry's text with its marks
  int32_t first_number;
  const char* symbol;  // the month symbol, three bytes
  int16_t day;
  int32_t year;
  char n_mark;  // '_' when the entry's n bit is set, else '@'
};
using EraLister = void (*)(const EraListEntry&);

struct EraLookup {
  DayNumber day;    // the day of the date, or kNone
  int32_t matches;  // the entries whose text matched the pattern
  bool listing;     // the matches were listed instead of read
  // The era of the entry read, when asked for: its first day and its last
  // (kPlusInf while it lasts); kNone when not asked.
  DayNumber era_first = kNone;
  DayNumber era_last = kNone;
  // The era year and the month of its first day (the month 1 when it is
  // not recorded).
  int32_t era_first_year = 0;
  int16_t era_first_month = 0;
};

// The name loses its '!' or '+' part: what is left is the pattern shown in
// messages. Each entry of a listing goes to list (none when it is null).
// With span set, the result also gives the first and last day of the era
// the date was read in.
EraLookup era_lookup(char* name, int32_t year, int16_t month, int16_t day, EraLister list = nullptr,
                     bool span = false);
