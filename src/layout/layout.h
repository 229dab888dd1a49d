// The layout: the walk of a day's text (header, layout, footer) and its
// letters, each of which prints one column for the day, switches an output
// mode or does nothing; the compiled day (compiled_day.h) prints the same
// bytes faster for runs in which only the day changes. Beside them, the
// letters' records for the record formats (record_letters.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "calendar/calendar.h"
#include "settings/settings.h"
#include "text/sjis.h"

// One day's text: the header, the whole layout and the footer, as the
// settings hold them, and the closing NUL.
constexpr size_t kDayText = (sizeof(SettingsBlock::header) - 1) + (sizeof(SettingsBlock::layout) - 1) +
                            (sizeof(SettingsBlock::footer) - 1) + 1;
static_assert(kDayText == 16 + 78 + 16 + 1);

// The repeat, set by the repeat word and read by the day loop.
struct RepeatState {
  uint8_t unit = 'D';  // 'D', 'Y', 'M', 'A', 'B', 'C' or 'P'
  int32_t count = 0;
  int32_t divisor = 1;
  int32_t limit = 1;
};
extern RepeatState repeat_state;

// What a layout letter rendered: whether it was a letter at all, and the
// repeat step its column offers (solar, Unix-style, era, 旧暦 and almanac
// columns).
struct Rendered {
  bool letter = false;
  std::optional<int32_t> step;
  explicit operator bool() const { return letter; }
};
Rendered render_letter(const char* position, DayNumber day, RepeatStep step);
inline int in_range(DayNumber day, int letter, int32_t lower, int32_t upper) {
  const bool upper_case = letter >= 'A' && letter <= 'Z';
  if (upper_case && lower != kPlusInf) return 1;
  return lower <= day && day <= upper ? 1 : 0;
}
// The range rules of the letters, for every printer of a column (the
// walk, the compiled day, the records): whether the column of the letter
// prints on the day. A solar column (F to J) in upper case prints on every
// day of a calendar in use, in lower case within the calendar's days; the
// era columns (W, N) and the 旧暦 (K) in lower case only within their
// variables' range.
inline bool solar_shown(const SolarCalendar& rec, bool upper_case, DayNumber day) {
  return (upper_case && rec.valid_from() != kPlusInf) || valid_on(rec, day);
}
inline bool solar_shown(int letter, DayNumber day) {
  const int upper = ascii_upper(letter);
  return solar_shown(settings.calendars[upper - 'F'], letter == upper, day);
}
inline bool era_shown(int letter, DayNumber day) { return in_range(day, letter, settings.wv, settings.Wv) != 0; }
inline bool kyureki_shown(int letter, DayNumber day) { return in_range(day, letter, settings.kv, settings.Kv) != 0; }
// Whether a column of a day's text (header, layout, footer) moves the page
// key on the day, read as the walk reads the text. A day without one is
// paged by its Gregorian date.
bool text_moves_page(const char* text, DayNumber day);
// Whether a byte of a layout is a letter with a column, as render_letter
// dispatches it: the letters that print nothing on every day are none.
bool layout_letter_is_column(int byte);
// The first letter of a layout text that has no column, read as the walk
// reads it (layout_text.h) but with double-byte characters whole, or
// nullptr.
const char* layout_letter_check(const char* layout);
// The note of a run in which no column printed a line: the column letters
// of the layout with the days they print on, on standard error.
void note_nothing_printed(const char* layout);


// The walk of a day's text (walk.cpp): prints it as the layout letters,
// directives and literal characters read, through the line pipeline.
void walk_text(const char* text, DayNumber day);
// The days to the next day of a repeat by months or years (or the units A,
// B and C), from the columns the walk met with column tracking on; the day
// loop sets it to 30 before each day.
extern int32_t walk_step_days;
// What the walk calls up into the driver for: a +WORD. directive applies
// WORD as a command word, '?' prints the banner. Set at start-up.
struct WalkHooks {
  int16_t (*apply_word)(const char* word) = nullptr;
  void (*banner)() = nullptr;
};
extern WalkHooks walk_hooks;
// The count of a character that the walk prints repeated (a frame line of
// '=', '-' and the like, ':' for '=', a quoted character): the digits after
// it (at digits: LayoutReader's count), else the setting rv when one column
// goes on each line, 1 in compact mode.
int16_t frame_count(const char* digits);
// The message of a +WORD directive without its closing period.
extern const char kNoPeriod[];
