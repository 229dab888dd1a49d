// Layout letters: each letter of a layout text prints one column for the
// day, switches an output mode, or does nothing. Upper case shows a column
// on every day; lower case only within the calendar's or count's range.

#include <cstring>

#include "calendar/calendar.h"
#include "lunisolar/computed.h"
#include "lunisolar/lunisolar.h"
#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "text/sjis.h"

int in_range(DayNumber day, int letter, int32_t lower, int32_t upper) {
  const bool upper_case = letter >= 'A' && letter <= 'Z';
  if (upper_case && lower != kPlusInf) return 1;
  return lower <= day && day <= upper ? 1 : 0;
}

namespace {

// Whether the solar column of the letter (F to J) is shown on the day.
bool solar_shown(int letter, DayNumber day) {
  const int upper = ascii_upper(letter);
  const SolarCalendar& rec = settings.calendars[upper - 'F'];
  return (letter == upper && rec.valid_from() != kPlusInf) || valid_on(rec, day);
}

std::optional<int32_t> solar_letter(int letter, DayNumber day, RepeatStep step) {
  if (!solar_shown(letter, day)) return std::nullopt;
  return solar_column(ascii_upper(letter) - 'F', day, column_modes.per_line, step);
}

// Whether the column of a letter shows a date that moves the page key on
// the day. The era columns are taken to from the first day of the year
// table on, within their range.
bool letter_moves_page(int letter, DayNumber day) {
  switch (ascii_upper(letter)) {
    case 'F': case 'G': case 'H': case 'I': case 'J': return solar_shown(letter, day);
    case 'N': case 'W':
      return in_range(day, letter, settings.wv, settings.Wv) != 0 && lunisolar_dates(day, era_tables[0]);
    case 'K': return in_range(day, letter, settings.kv, settings.Kv) != 0 && computed_lunisolar_covers(day);
    case 'C': case 'S': case 'U': case 'Y': return true;
    default: return false;
  }
}

}  // namespace

bool text_moves_page(const char* text, DayNumber day) {
  // As the walk reads the text: column tracking is on at the start of a
  // day and switched by '!' and '?'.
  bool tracking = true;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0x1B) {
      do {
        ++p;
      } while (*p && !is_letter(static_cast<unsigned char>(*p)));
      if (*p == '\0') return false;
    } else if (c == '!' || c == '?') {
      tracking = !tracking;
    } else if (c == '+') {
      p = strchr(p, '.');
      if (p == nullptr) return false;
    } else if (c == '\\') {
      if (*++p == '\0') return false;
    } else if (tracking && letter_moves_page(c, day)) {
      return true;
    }
  }
  return false;
}

Rendered render_letter(const char* position, DayNumber day, RepeatStep step) {
  rendered_day = day;
  Rendered r;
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
      if (in_range(day, letter, settings.wv, settings.Wv)) r.step = era_column(letter, day, step);
      break;
    case 'K':
      if (in_range(day, letter, settings.kv, settings.Kv)) r.step = kyureki_column(day, step);
      break;
    case 'R': difference_column(day); break;
    case 'U': r.step = unix_column(day, step); break;
    // The almanac columns have no months of their own: they step and page
    // by the Gregorian calendar. The page key moves before the column's
    // line is printed.
    case 'S':
      if (gregorian_column_steps(step)) r.step = gregorian_column_step(day, step);
      solar_terms_column(letter, day);
      break;
    case 'Y':
      if (gregorian_column_steps(step)) r.step = gregorian_column_step(day, step);
      holiday_column(letter, day);
      break;
    case 'C':
      if (gregorian_column_steps(step)) r.step = gregorian_column_step(day, step);
      rekichu_column(letter, day);
      break;
    case 'A': case 'E': case 'L': case 'O': case 'P': case 'Q':
    case 'T': case 'V': case 'X': case 'Z':
      break;
    default: return r;
  }
  r.letter = true;
  return r;
}
