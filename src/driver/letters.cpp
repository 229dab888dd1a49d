// Layout letters: each letter of a layout text prints one column for the
// day, switches an output mode, or does nothing. Upper case shows a column
// on every day; lower case only within the calendar's or count's range.

#include "calendar/calendar.h"
#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "text/sjis.h"

// Turns one layout character into output for a day: render_letter folds the case, picks the column
// or mode switch, and reports through Rendered whether the character was a known one and which
// repeat step its column gave. The original case survives the folding because it decides
// visibility. Here an upper-case letter passes on every day unless the lower limit is kPlusInf;
// then, as for lower case, the day must lie within both limits, inclusive.
int in_range(DayNumber day, int letter, int32_t lower, int32_t upper) {
  const bool upper_case = letter >= 'A' && letter <= 'Z';
  if (upper_case && lower != kPlusInf) return 1;
  return lower <= day && day <= upper ? 1 : 0;
}

namespace {

// Expects only F to J in either case, as the index into the calendars is the distance from 'F':
// 'g' gives 1, 'J' gives 4. An empty result means the column was not shown and offers no step.
std::optional<int32_t> solar_letter(int letter, DayNumber day, RepeatStep step) {
  const int upper = ascii_upper(letter);
  const int index = upper - 'F';
  const bool upper_case = letter == upper;
  if ((upper_case && settings.calendars[index].valid_from() != kPlusInf) ||
      valid_on(settings.calendars[index], day)) {
    return solar_column(index, day, column_modes.per_line, step);
  }
  return std::nullopt;
}

}  // namespace

Rendered render_letter(const char* position, DayNumber day, RepeatStep step) {
  rendered_day = day;
  Rendered r;
  // Without the cast, a byte above 0x7F could become negative where char is signed.
  const int letter = static_cast<unsigned char>(*position);
  const int upper = (letter >= 'a' && letter <= 'z') ? letter - ('a' - 'A') : letter;
  switch (upper) {
    case '(': column_modes.per_line = 0; break;
    case ')':
      outc('\n');
      column_modes.per_line = 1;
      break;
    case '[': column_modes.title_columns = 0; break;
    case ']': column_modes.title_columns = 1; break;
    case '@': daisho_line(); break;
    case 'B':
      if (in_range(day, letter, settings.bv, settings.Bv)) day_count_text(nullptr, 0, settings.bv, day);
      break;
    case 'D':
      day_number_column(day);
      // Lower-case d leaves out a time of exactly 0:00:00, while D prints it.
      if (letter == 'D' || time_of_day.hour != 0 || time_of_day.minute != 0 || time_of_day.second != 0)
        outf(settings.dfmt[kTimeOfDay], time_of_day.hour, time_of_day.minute, time_of_day.second);
      if (column_modes.per_line) outc('\n');
      break;
    case 'F': case 'G': case 'H': case 'I': case 'J':
      r.step = solar_letter(letter, day, step);
      break;
    case 'M':
      if (in_range(day, letter, settings.mepoch[kMayaFirstDay], settings.mepoch[kMayaLastDay])) maya_column(day);
      break;
    case 'N': case 'W':
      // Both letters share one range; the unfolded letter lets era_column tell them apart.
      if (in_range(day, letter, settings.wv, settings.Wv)) r.step = era_column(letter, day, step);
      break;
    case 'K':
      if (in_range(day, letter, settings.kv, settings.Kv)) kyureki_column(day);
      break;
    case 'R': difference_column(day); break;
    case 'U': r.step = unix_column(day, step); break;
    case 'S': solar_terms_column(letter, day); break;
    case 'Y': holiday_column(letter, day); break;
    case 'L': moon_column(letter, day); break;
    case 'E': sun_column(letter, day); break;
    // These print nothing but still count as letters, unlike the default case, which returns at
    // once.
    case 'A': case 'C': case 'O': case 'P': case 'Q':
    case 'T': case 'V': case 'X': case 'Z':
      break;
    default: return r;
  }
  r.letter = true;
  return r;
}
