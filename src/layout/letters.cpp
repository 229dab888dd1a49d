// Layout letters: each letter of a layout text prints one column for the
// day, switches an output mode, or does nothing. Upper case shows a column
// on every day; lower case only within the calendar's or count's range.

#include <cstring>

#include "calendar/almanac/almanac.h"
#include "calendar/calendar.h"
#include "lunisolar/computed.h"
#include "lunisolar/lunisolar.h"
#include "layout/layout.h"
#include "layout/layout_text.h"
#include "input/input.h"
#include "output/output.h"
#include "platform/fatal.h"
#include "text/sjis.h"
#include "settings/solar_views.h"


namespace {

// The letters that show no column: the dispatch accepts them and they print
// nothing on any day.
constexpr char kNoColumnLetters[] = "AOPQTVXZ";
bool no_column_letter(int upper) { return strchr(kNoColumnLetters, upper) != nullptr; }

const char kNothingPrinted[] = "どの欄も何も表示しませんでした (%s)\n";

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
      return era_shown(letter, day) && lunisolar_dates(day, era_tables[0]);
    case 'K': return kyureki_shown(letter, day) && computed_lunisolar_covers(day);
    case 'C': case 'E': case 'L': case 'S': case 'U': case 'Y': return true;
    default: return false;
  }
}

}  // namespace

bool text_moves_page(const char* text, DayNumber day) {
  // Column tracking is on at the start of a day and switched by '!' and
  // '?'. A text cut short moves nothing: the walk stops before its end.
  bool tracking = true;
  for (LayoutReader r(text); r.next();) {
    if (r.cut) return false;
    if (r.piece == LayoutPiece::kSwitch) {
      tracking = !tracking;
    } else if (r.piece == LayoutPiece::kLetter && tracking && letter_moves_page(r.byte(), day)) {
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
    case '@': daisho_line(day); break;
    case 'B':
      if (in_range(day, letter, settings.bv, settings.Bv)) day_count_column(settings.bv, day);
      break;
    case 'D': day_number_letter(letter, day); break;
    case 'F': case 'G': case 'H': case 'I': case 'J':
      r.step = solar_letter(letter, day, step);
      break;
    case 'M':
      if (in_range(day, letter, settings.mepoch[kMayaFirstDay], settings.mepoch[kMayaLastDay])) maya_column(day);
      break;
    case 'N': case 'W':
      if (era_shown(letter, day)) r.step = era_column(letter, day, step);
      break;
    case 'K':
      if (kyureki_shown(letter, day)) r.step = kyureki_column(day, step);
      break;
    case 'R': difference_column(day); break;
    case 'U': r.step = unix_column(day, step); break;
    // The almanac and sky columns have no months of their own: they step
    // and page by the Gregorian calendar. The page key moves before the
    // column's line is printed.
    case 'S': case 'Y': case 'C': case 'L': case 'E':
      if (gregorian_column_steps(step)) r.step = gregorian_column_step(day, step);
      switch (upper) {
        case 'S': solar_terms_column(letter, day); break;
        case 'Y': holiday_column(letter, day); break;
        case 'C': rekichu_column(letter, day); break;
        case 'L': moon_column(letter, day); break;
        default: sun_column(letter, day); break;
      }
      break;
    default:
      // The other letters are accepted and print nothing.
      if (!is_letter(static_cast<unsigned char>(upper)) || !no_column_letter(upper)) return r;
      break;
  }
  r.letter = true;
  return r;
}

bool layout_letter_is_column(int byte) {
  if (!is_letter(byte)) return false;
  return strchr(kNoColumnLetters, ascii_upper(byte)) == nullptr;
}

namespace {

// A day as the manual writes dates: Gregorian from its first day, Julian
// before it; "-" for no day.
void append_day(char* out, size_t cap, DayNumber day) {
  if (day == kNone || day == kPlusInf) return append_text(out, cap, "-");
  const SolarCalendar& rec = settings.calendars[day >= calendar_at(kCalG).valid_from() ? kCalG : kCalJ];
  const SolarDate date = day_to_solar(day, rec, kNoHour);
  char text[40];
  format_text(text, sizeof text, "%ld-%02d-%02d", date.year, date.month, date.mday);
  append_text(out, cap, text);
}

void append_range(char* out, size_t cap, DayNumber from, DayNumber to) {
  append_day(out, cap, from);
  append_text(out, cap, " から");
  if (to == kPlusInf) return;
  append_text(out, cap, " ");
  append_day(out, cap, to);
  append_text(out, cap, " まで");
}

// The first day of the lunisolar table, the first the era columns name
// (593-02-07 of the Julian calendar).
DayNumber era_first_day() { return gregorian_day(593, 2, 9); }

// When a letter's column prints a line, for the note of a run that printed
// none: the days of its range, or what it waits for.
void letter_range(char* out, size_t cap, int letter) {
  const int upper = ascii_upper(letter);
  const bool upper_case = letter == upper;
  switch (upper) {
    case 'B':
      if (settings.bv == kPlusInf) return append_text(out, cap, "変数 b が未設定");
      if (upper_case) return append_text(out, cap, "毎日");
      return append_range(out, cap, settings.bv, settings.Bv);
    case 'F': case 'G': case 'H': case 'I': case 'J': {
      const SolarCalendar& rec = settings.calendars[upper - 'F'];
      if (rec.valid_from() == kPlusInf) return append_text(out, cap, "使わない暦");
      if (upper_case) return append_text(out, cap, "毎日");
      return append_range(out, cap, rec.valid_from(), rec.valid_to());
    }
    case 'M':
      if (upper_case) return append_text(out, cap, "毎日");
      return append_range(out, cap, settings.mepoch[kMayaFirstDay], settings.mepoch[kMayaLastDay]);
    case 'N': case 'W': {
      // Copies: the settings block is packed.
      const DayNumber wv = settings.wv, last = settings.Wv;
      const DayNumber first = wv == kNone || wv < era_first_day() ? era_first_day() : wv;
      return append_range(out, cap, first, upper_case ? kPlusInf : last);
    }
    case 'K':
      if (upper_case) return append_range(out, cap, gregorian_day(-4000, 1, 1), gregorian_day(7999, 12, 31));
      return append_range(out, cap, settings.kv, settings.Kv);
    case 'S': case 'Y': {
      // The almanac's years; y prints on holidays, which the law has from
      // 1948-07-20 on, s on the days of terms and seasonal days.
      DayNumber first = gregorian_day(kAlmanacFirstYear, 1, 1);
      if (!upper_case && upper == 'Y') first = gregorian_day(1948, 7, 20);
      if (!upper_case) append_text(out, cap, upper == 'S' ? "節気・雑節の日 " : "祝日 ");
      return append_range(out, cap, first, gregorian_day(kAlmanacLastYear, 12, 31));
    }
    case 'D': case 'R': case 'U':
      return append_text(out, cap, "毎日");
    default:
      break;
  }
}

// The letter and, when it is known, its range.
void append_letter_range(char* out, size_t cap, int letter) {
  const char name[] = {static_cast<char>(letter), '\0'};
  append_text(out, cap, name);
  char range[160] = "";
  letter_range(range, sizeof range, letter);
  if (range[0] == '\0') return;
  append_text(out, cap, " ");
  append_text(out, cap, range);
}

}  // namespace

// The letters of a layout are read with its double-byte characters whole:
// a character whose second byte is a letter's code holds no letter.
const char* layout_letter_check(const char* layout) {
  for (LayoutReader r(layout, true); r.next();) {
    if (r.piece == LayoutPiece::kLetter && is_letter(r.byte()) && !layout_letter_is_column(r.byte())) return r.at;
  }
  return nullptr;
}

void note_nothing_printed(const char* layout) {
  char ranges[400] = "";
  bool any = false;
  for (LayoutReader r(layout, true); r.next();) {
    if (r.piece != LayoutPiece::kLetter || !layout_letter_is_column(r.byte())) continue;
    if (any) append_text(ranges, sizeof ranges, ", ");
    append_letter_range(ranges, sizeof ranges, r.byte());
    any = true;
  }
  if (any) warn(kNothingPrinted, ranges);
}
