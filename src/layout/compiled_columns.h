// The solar calendar columns (F to J) and era columns (W, N) of the
// compiled day. A solar column keeps the split line of each month it has
// met, an era column those of its last date lines, each with the texts it
// was made from; while year and month stay, a further day writes only the
// digits of the day over the old ones and sends the line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar/calendar.h"
#include "layout/compiled_line.h"
#include "layout/layout.h"
#include "lunisolar/lunisolar.h"
#include "output/output.h"

namespace compiled {

// A solar calendar column: the split lines of the months met so far, each
// kept with the texts it was made from (the arguments of the date line
// other than year and day), and the line of the month last shown.
constexpr size_t kKeyText = 8 * kField;
struct MonthLine {
  uint8_t state;  // 0: none, 1: split, 2: printed by the general path
  size_t key_len;
  char key[kKeyText];
  SplitLine split;
};
constexpr int kMonthLines = 16;
struct SolarItem {
  int index;
  int letter;
  SolarMemo memo;
  bool shown;  // line holds the month (year, month)
  int32_t year;
  int16_t month;
  Line line;
  MonthLine months[kMonthLines];
};

// An era column: the split lines of the last date lines met, each kept
// with the format and the texts it was made from (the era name, month
// symbol and fields), taken in turn when a new one is needed; enough for
// the months of a year, so that within an era a month's line is split once.
constexpr size_t kEraSplits = 16;  // a year of months and some
struct EraItem {
  struct Kept {
    const char* format;  // nullptr: unused
    bool split_ok;
    size_t key_len;
    char key[kKeyText];
    SplitLine split;
  } kept[kEraSplits];
  size_t next;  // the entry to take next
  // The line last sent for each place of the day's lines, with its year.
  Line line[kEraLines];
  int64_t line_year[kEraLines];
  // The day last printed whole from the kept lines, and the days after it
  // whose lines differ only in the day of the month (era_lines_days_after):
  // those days are printed by writing the day's digits alone.
  bool stepping;
  DayNumber last_day;
  int32_t days_left;
  int16_t mday;
  int count;
  int32_t page_year[kEraLines];
  int16_t page_month[kEraLines];
  int16_t page_day[kEraLines];
};

// Readies the items for a new run of the compiled text; letter is the
// column's letter as the text holds it (upper or lower case).
void start_solar(SolarItem& s, int letter);
void start_era(EraItem& e);

// Print the column for the day from the kept lines, or by the general path
// where the lines are not compiled; at is where the letter lies in the text.
void print_solar(SolarItem& s, DayNumber day, RepeatStep step);
void print_era(EraItem& e, const char* at, DayNumber day, RepeatStep step);

}  // namespace compiled
