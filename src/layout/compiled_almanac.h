// The 旧暦 column (K), the solar-term column (S) and the 暦注 column (C) of
// the compiled day.
// The 旧暦 line of a day is its year and day of the month between texts
// that follow from the month and the 六曜 alone, so a split line is kept for
// each month (leap months apart) and 六曜 met; the solar-term line of a day
// without a term or seasonal day is the count of days since the term in
// force, kept split for each term. Term days, seasonal days, the compact
// layout and anything the split refuses go to the general path.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"
#include "layout/compiled_line.h"
#include "layout/layout.h"

namespace compiled {

struct KyurekiItem {
  int letter;
  // By the month + 12 (leap months negative) and the 六曜.
  struct Kept {
    uint8_t state;  // 0: not made yet, 1: split, 2: printed by the general path
    SplitLine split;
  } kept[25][6];
  // A line for each 六曜 with the year it was put together for: six days
  // later the same month's line differs from it in the day's digits only.
  Line line[6];
  int32_t line_year[6];
};

constexpr int kTermEntries = 25;  // the entries of a year's sun term days
struct TermsItem {
  int letter;
  struct Kept {
    uint8_t state;
    SplitLine split;
  } kept[kTermEntries];
  Line line;
};

// The 暦注 line (C) of a day has no number: it follows from the 直 and the
// 選日 alone, so each line met is kept converted, found by those two.
struct RekichuItem {
  int letter;
  // A power of two, well above the about 850 lines of the years -999 to
  // 2999; a line that finds no slot is printed by the general path.
  static constexpr size_t kSlots = 2048;
  static constexpr size_t kPool = 64 * 1024;
  struct Kept {
    uint32_t key;    // 0: empty, else the 直 and the 選日 + 1
    uint8_t state;   // 1: line kept, 2: printed by the general path
    uint16_t len;
    uint32_t at;     // where the converted line lies in the pool
  } kept[kSlots];
  char pool[kPool];
  size_t pool_len;
};

void start_kyureki(KyurekiItem& k, int letter);
void start_terms(TermsItem& t, int letter);
void start_rekichu(RekichuItem& r, int letter);

// Print the column for the day; at is where the letter lies in the text.
void print_kyureki(KyurekiItem& k, const char* at, DayNumber day, RepeatStep step);
void print_terms(TermsItem& t, const char* at, DayNumber day, RepeatStep step);
void print_rekichu(RekichuItem& r, const char* at, DayNumber day, RepeatStep step);

}  // namespace compiled
