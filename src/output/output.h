// Output: the line pipeline, the date line formatter and the columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "calendar/calendar.h"
#include "calendar/almanac/rekichu.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "output/print_line.h"
#include "platform/platform.h"
#include "text/format.h"
#include "settings/settings.h"

// Line output pipeline: prefix, annotation, paging, filter and sinks.
constexpr size_t kLineBuffer = 300;
constexpr size_t kFilterPattern = 79;
// The filter: lines that match the pattern pass when sense is 1, the others
// when it is 0; with stop_after_match the program ends after the first.
struct LineFilter {
  char pattern[kFilterPattern] = {};
  int16_t sense = 1;
  int16_t stop_after_match = 0;
};
extern LineFilter line_filter;

bool output_pending();
// The one test of the pipeline's plain path, which both printers of a day
// (the walk through the pipeline, and the compiled day past it) use.
// Whether the run sets a stage that every line goes through: a line
// prefix, pages, a filter, or a record format (whose lines go nowhere).
inline bool output_stages_set();  // below
// Whether a completed line (its n bytes before the newline; a NUL ends it
// early) needs the pipeline's stages: the run sets one, or the line is a
// command ('!'), a month-form line ('*') or holds the comment file's
// marker '^'. A line that needs none goes to plain_line_out as it stands.
bool line_needs_stages(const char* text, size_t n);
// The sink of plain lines: a line and its newline to standard output, as
// Shift-JIS text converted on the way, or as bytes converted ahead by
// out_encode. (A run that ends after the first match is ended by the
// pipeline after the line.) No file outside the output writes the user's
// output.
void plain_line_out(const char* sjis, size_t n);
inline void plain_line_out_encoded(const char* bytes, size_t n) { out_write_encoded(bytes, n); }
// Text that goes to standard output as it stands, past the pipeline: the
// help and the echo of resource files.
void print_text(const char* sjis, size_t n);
// Set by every column line printed (all go through outf, or the compiled
// day's own lines), not by frame lines: the day loop reads it at its end.
extern bool column_line_printed;
// Ends the last row of a month grid with its line feed, once the run has
// drawn its last cell (nothing when no row is open).
void month_form_end();
// The prefix holds this program's own name at byte at (the word ~!): such a
// command runs this same program by its own path.
void note_self_command(size_t at, const char* name);
// From now on an early end of the program completes a line still being
// built with a line feed before the final flush.
void output_finish_at_exit();

// Applies the option words that lead a comment file's date operand; the
// driver sets it to its word interpreter.
extern int16_t (*comment_word_applier)(const char* word);

// Output modes the layout letters switch: one column per line (otherwise
// compact columns on one line) and titles on the columns; while tracking is
// set, each column's calendar step counts for the day loop and date-line
// columns update the paging key.
struct ColumnModes {
  int16_t per_line = 1;
  int16_t title_columns = 1;
  int16_t tracking = 1;
};
extern ColumnModes column_modes;

// A column's line as one model: its format and arguments, and which of the
// arguments are its number fields (at most two, in rising order: the year
// and the day of the month of a date line, a count of days). The walk
// prints it through the pipeline (print_line_model); the compiled day
// splits it at its fields once and then writes only their new digits. A
// column describes each of its lines here once, for both printers. The
// arguments point into texts the caller keeps.
struct LineModel {
  static constexpr size_t kArgs = 9;
  static constexpr size_t kFields = 2;
  // Only the first count arguments and fields are set: a model is made on
  // every line the walk prints, so the rest stays unwritten.
  const char* format = "";
  FmtArg args[kArgs];
  size_t count = 0;
  size_t field[kFields];
  size_t fields = 0;
};
template <class... A>
LineModel line_model(const char* format, A... a) {
  static_assert(sizeof...(A) <= LineModel::kArgs);
  LineModel m;
  m.format = format;
  m.count = sizeof...(A);
  // Each argument written in its place, with no copy between.
  [[maybe_unused]] size_t i = 0;
  ((m.args[i++] = fmt_arg(a)), ...);
  return m;
}
// The model of no line: a column that prints nothing on the day.
inline LineModel no_line() {
  LineModel m;
  m.format = nullptr;
  return m;
}
// The same with its number fields.
template <class... A>
LineModel line_model_with_fields(std::initializer_list<size_t> fields, const char* format, A... a) {
  LineModel m = line_model(format, a...);
  for (const size_t f : fields) {
    if (m.fields < LineModel::kFields) m.field[m.fields++] = f;
  }
  return m;
}
inline void print_line_model(const LineModel& m) { outf_args(m.format, m.args, m.count); }

// Date line formatter and almanac annotations.
constexpr size_t kField = 52;  // an annotation field: 51 bytes and NUL
void format_date_line(int16_t index, const char* title, DayNumber day, int32_t year, int16_t month,
                      int16_t mday, int16_t extra, int32_t annotation_year, uint32_t flags);
// What format_date_line prints: the format and its nine arguments (title
// group and name, year, month symbol, day of the month, four fields), and
// the page key it moves (track_page with the annotation year). Filled by
// date_line_text, which returns false (format nullptr) for an index without
// a line; print_date_line prints it. The record points into itself and into
// the title: it is not copied.
constexpr size_t kDateLineArgs = 9;
constexpr size_t kDateLineDay = 4;  // the argument that is the day of the month
struct DateLine {
  char title[96];  // a title the caller builds (a short title, an era name)
  const char* format;
  const char* t1;
  char t1_text[kField];
  char t2[kField];
  int32_t year;
  char symbol[4];
  int16_t mday;
  char fields[4][kField];
  const char* shown[4];
  int16_t page_month;
  int16_t page_day;
};
bool date_line_text(DateLine& line, int16_t index, const char* title, DayNumber day, int32_t year,
                    int16_t month, int16_t mday, int16_t extra, int32_t annotation_year, uint32_t flags);
void date_line_args(const DateLine& line, FmtArg (&args)[kDateLineArgs]);
// The date line as a line model: its number fields are the year and the
// day of the month.
LineModel date_line_model(const DateLine& line);
// The page key's day value of a date line: the day of the month times 256
// and the extra value (the weekday of a solar date) below it.
inline int16_t date_page_day(int mday, int extra) {
  return static_cast<int16_t>(static_cast<uint32_t>(mday * 256 + extra));
}
void print_date_line(const DateLine& line, int32_t annotation_year);
// The annotation flags whose fields change from day to day within a month:
// the day's stem and branch, weekday and mansions. (A nine-star count, 9 in
// bits 20 to 23, also turns the month and day at the half year.)
constexpr uint32_t kDailyAnnotations = (1u << 1) | (1u << 7) | (1u << 12) | (1u << 15);
// Whether a calendar's date lines of one month differ from day to day in
// more than the day of the month: a daily annotation, or a nine-star count.
inline bool date_lines_change_daily(uint32_t flags) {
  return (flags & kDailyAnnotations) != 0 || ((flags >> 20) & 0xF) == 9;
}
void append_cycle_name(char* buffer, size_t cap, const NameSlot* table, int32_t index, int16_t n);
// The stem and branch names of two positions, and of a day.
void append_stem_branch(char* buffer, size_t cap, int32_t stem, int32_t branch);
void append_day_stem_branch(char* buffer, size_t cap, DayNumber day);

// Solar, day-number, Unix-style and Maya columns. Columns that know a
// calendar return the days to the same date one repeat step later (30 for
// steps that are neither months nor years), for repeats that follow them
// (none for an index that names no solar calendar).
std::optional<int32_t> solar_column(int index, DayNumber day, int16_t mode, RepeatStep step);
// The parts of the solar column: the day's date in calendar index through a
// memo, with the year it is shown in (year, before the calendar's new year
// the one before), and the date line for that date in the current mode.
SolarDate solar_day(int index, DayNumber day, SolarMemo& memo, int32_t& year);
// The year a solar date is shown in (before the calendar's new year the
// one before), as solar_day gives it.
inline int32_t solar_shown_year(int index, const SolarDate& date) {
  return cal::wrap(int64_t{date.year} - before_new_year(settings.calendars[index], date.month, date.mday));
}
void solar_date_line(DateLine& line, int index, DayNumber day, const SolarDate& date, int32_t year);
void day_number_column(DayNumber day);
// The lines of the day-number column (D, d): the day number with its
// weekday, stem and branch (its number field), then the time of day, which
// D shows always and d only when a time is set (false: none).
LineModel day_number_line(DayNumber day);
bool day_time_line(int letter, LineModel& out);
// The column of the letter D or d: the day number's line, the time and the
// line's end.
void day_number_letter(int letter, DayNumber day);
int32_t unix_column(DayNumber day, RepeatStep step);
// The zone the Unix-style column names: TZ, shown, or the system's zone.
const char* unix_zone();
// What the Unix-style column shows of a day: the date in the first western
// calendar of the list valid on it (rec), the year it is shown in, and the
// hour (one never set counts as midnight). Its records give the same.
struct UnixDate {
  const SolarCalendar* rec;
  SolarDate date;
  int32_t year;
  int hour;
};
UnixDate unix_date(DayNumber day);
// The column's line of that date: weekday, month, day of the month (a
// number field), the time of day, the zone and the year (the other).
LineModel unix_line(DayNumber day, const UnixDate& u);
void maya_column(DayNumber day);
// What the Maya column shows on a day: the date, with its numerals (of
// mnsym) for the places of the long count, the tzolkin and the haab; the
// form (long or short) and whether the title goes first (always in the
// long form, in the short form with at most five places).
struct MayaDay {
  MayaDate date;
  bool long_form;
  bool title;
  char place[kMayaMaxPlaces][3];
  char tzolkin[3];
  char haab[3];
};
void maya_day(DayNumber day, MayaDay& out);
// The Maya line, piece after piece to sink (called with each model): the
// title when it is shown, the places of the long count (the first in the
// short form with the count above it), the tzolkin, the lord of the night
// and the haab. The models point into the MayaDay.
template <class Sink>
void maya_lines(const MayaDay& d, Sink&& sink) {
  const bool long_form = d.long_form;
  if (d.title) sink(line_model(settings.mfmt[long_form ? kMayaTitleLong : kMayaTitleShort]));
  if (long_form) {
    sink(line_model(settings.mfmt[kMayaPlace], d.place[0]));
  } else {
    sink(line_model(settings.mfmt[kMayaTopPlace], d.date.top, d.place[0]));
  }
  for (int k = 1; k < d.date.count; ++k) sink(line_model(settings.mfmt[kMayaPlace], d.place[k]));
  sink(line_model(settings.mfmt[long_form ? kTzolkinLong : kTzolkinShort], d.tzolkin, settings.tzo[d.date.name]));
  sink(line_model(settings.mfmt[long_form ? kLordLong : kLordShort], d.date.lord + 1));
  sink(line_model(settings.mfmt[long_form ? kHaabLong : kHaabShort], d.haab, settings.haa[d.date.haab / 20]));
}

// The era columns (layout letters N and W) and the daisho line (@). An era
// column returns a repeat step for months, and for years when the
// lunisolar year's is longer than 30 days; none otherwise.
std::optional<int32_t> era_column(int letter, DayNumber day, RepeatStep step);
// The era column's date lines for the day, one for each era list that
// names it, as era_column prints them (in compact mode each after its
// marker); the annotation year of each goes to print_date_line.
constexpr int kEraLines = 4;  // the era lists
struct EraLines {
  int count;
  DateLine line[kEraLines];
  int32_t year[kEraLines];
  std::optional<int32_t> step;  // as era_column returns it
  bool dated;  // the day has a lunisolar date (below)
  int32_t date_year;
  int16_t date_month;
  int16_t date_mday;
};
void era_lines(int letter, DayNumber day, RepeatStep step, EraLines& out);
// The days after day whose lines (the lines of era_lines for the letter)
// are these lines but for the day of the month, which counts on by one a
// day: the same lunisolar month, the same name in every list, and no
// annotation that moves by the day. lines are era_lines' lines for day.
int32_t era_lines_days_after(int letter, DayNumber day, RepeatStep step, const EraLines& lines);
// The month pattern of the 旧暦 year that holds the day (that of the K
// column: the year table's up to its end, the computed year before and
// after it): its 24 bits as '0' and '1' and its length in days; false for
// a day without a 旧暦. daisho_model is its line; daisho_line prints it
// (the column of '@'), nothing for a day without a 旧暦.
struct Daisho {
  char bits[25];
  int16_t length;
};
bool daisho_of(DayNumber day, Daisho& out);
LineModel daisho_model(const Daisho& d);
void daisho_line(DayNumber day);
struct LunisolarDate;
// The 旧暦 column (K): the lunisolar date and its 六曜. It moves the page
// key by the 旧暦 year and month and returns the days to the same 旧暦
// date one step on for repeats by months and years.
std::optional<int32_t> kyureki_column(DayNumber day, RepeatStep step);
struct AlmanacYear;
// The texts of the 旧暦 line of a date besides its year and day: the month
// symbol, the month name (empty unless the lunisolar flags ask for it) and
// the 六曜. The symbol and the name follow from the month alone, the 六曜
// from the month and the day.
struct KyurekiTexts {
  char symbol[4];
  char name[kField];
  const char* rokuyo;
};
void kyureki_texts(const LunisolarDate& date, KyurekiTexts& out);
// The 旧暦 line of a date with its texts: its number fields are the year
// and the day of the month.
LineModel kyureki_line(const LunisolarDate& date, const KyurekiTexts& texts);

// The almanac columns: solar terms and seasonal days (S: every day, s: on
// their days) and national holidays (Y: every day, y: on holidays).
void solar_terms_column(int letter, DayNumber day);
// What the solar-term column says on a day of an almanac year: the entry
// of the term in force, whether the day is its first, and the seasonal
// days (bit k: zatsu k).
struct TermsOfDay {
  int entry;
  bool term_today;
  unsigned seasonal;
  int32_t days_in;  // the days since the term began, counting the first
};
TermsOfDay terms_of_day(const AlmanacYear& a, DayNumber day);
// Whether the column of the letter prints on such a day: S every day, s on
// the days of terms and seasonal days.
inline bool terms_shown(int letter, const TermsOfDay& t) { return letter == 'S' || t.term_today || t.seasonal != 0; }
// The first part of the day's line in the column of the letter: the term
// of the day with its time, else for S the term in force with its count of
// days (the number field), for s the title; the seasonal days and the
// line's end follow it.
LineModel term_line(int letter, const AlmanacYear& a, const TermsOfDay& t);
// The line of seasonal day k (zatsu k), which follows the first part of
// the day's line for each seasonal day of the day.
LineModel seasonal_day_line(int k);
void holiday_column(int letter, DayNumber day);
struct HolidayYear;
// The holiday column's line on a day of a holiday year: the holiday's
// name, else for Y the rest day (a Saturday or Sunday) or the working day;
// no line (format nullptr) for y on a day that is no holiday.
LineModel holiday_line(int letter, const HolidayYear& h, DayNumber day);
// The almanac year that holds the day, from the S column's record (computed
// when the day lies in another year); nullptr outside the almanac's years.
const AlmanacYear* almanac_year_of(DayNumber day);
// The name of entry e of a year's sun term days (entry 0: the 冬至 of the
// year before).
const char* solar_term_name(int e);

// The 暦注 column (C: every day, c: on days with a 選日).
struct RekichuOfDay {
  int choku;          // the 十二直, 0 = 建
  uint32_t senjitsu;  // bit k: 選日 k (rekichu::Senjitsu)
};
// The 暦注 of a day; false outside the almanac's years.
bool rekichu_of(DayNumber day, RekichuOfDay& out);
// The day's text: its 直 and then its 選日, by the names of the settings
// choku and senjitsu, separated by blanks.
constexpr size_t kRekichuText = kNameSlot * (1 + rekichu::kSenjitsuCount) + 1;
void rekichu_text(const RekichuOfDay& r, char* out, size_t cap);
void rekichu_column(int letter, DayNumber day);
// Whether the column of the letter prints on the day: C every day, c on
// days with a 選日.
inline bool rekichu_shown(int letter, const RekichuOfDay& r) { return letter == 'C' || r.senjitsu != 0; }
// The day's line, with its text (rekichu_text).
LineModel rekichu_line(const char* text);
// The sky columns of the place of the settings: the Moon (L: every day, its
// age and, per line, its rise, transit and set; l: on the days of its four
// phases) and the Sun (E: every day; e: on the days it rises or sets).
void moon_column(int letter, DayNumber day);
void sun_column(int letter, DayNumber day);
// Their lines (the times are texts of the setting skyt): the Moon's age in
// tenths of a day with the text of the day's phase (empty on other days),
// the Moon's rise, transit and set (per line, after the age), and the
// Sun's rise, transit and set with the place (per line) and the note of a
// polar day or night.
LineModel moon_age_line(int age_tenths, const char* phase);
LineModel moon_events_line(const char* rise, const char* transit, const char* set);
LineModel sun_line(const char* rise, const char* transit, const char* set, const char* note);
// The text of a time of day (minute 0 ... 1439) in a format of the setting
// skyt (hour, minute) into out, as format_text writes it; its length.
size_t sky_time_text(char* out, size_t cap, const char* format, int minute);

// Day-count and difference columns. The day count from base to day: the
// count, its position in each of the three cycles of bmod (by its name of
// bttl when the cycle has divisions, nullptr otherwise) and the day's stem
// and branch.
constexpr int kDayCountCycles = 3;
struct DayCount {
  int32_t count;
  int32_t position[kDayCountCycles];
  const char* name[kDayCountCycles];
  char sexagenary[kField];
};
void day_count_of(DayNumber base, DayNumber day, DayCount& out);
// The day-count line, piece after piece to sink (called with each model):
// the count (its number field), the three cycles, the stem and branch and,
// when one column goes on each line, the line's end. The models point into
// the DayCount.
template <class Sink>
void day_count_lines(const DayCount& c, Sink&& sink) {
  sink(line_model_with_fields({0}, column_modes.per_line ? settings.bfmt[kCountLong] : settings.bfmt[kCountShort],
                              c.count));
  for (int i = 0; i < kDayCountCycles; ++i) {
    if (c.name[i] == nullptr) {
      sink(line_model(settings.bfmt[kCountCycle + i], settings.bsym[i], c.position[i]));
    } else {
      sink(line_model(settings.bfmt[kCountCycle + i], settings.bsym[i], c.name[i]));
    }
  }
  sink(line_model(settings.bfmt[kCountSexagenary], c.sexagenary));
  if (column_modes.per_line) sink(line_model(settings.bfmt[kCountLineEnd]));
}
// The column of the letter B: the pieces printed one after the other.
void day_count_column(DayNumber base, DayNumber day);
// The day count's text, the pieces one after the other cut to the buffer
// (an annotation field of a date line); without a buffer printed as the
// column.
void day_count_text(char* buffer, size_t cap, DayNumber base, DayNumber day);
// The difference column's line (R): the days between the day and the same
// date in the other calendar of the setting diff; none when the setting
// names no two solar calendars (no line: format nullptr).
LineModel difference_line(DayNumber day);
// The days of that difference; false when the setting names no two solar
// calendars.
bool calendar_difference(DayNumber day, int32_t& days);
void difference_column(DayNumber day);

// Paging and pauses.
struct PagingState {
  uint8_t unit = 0;  // 'Y', 'M', 'D' or 0
  int32_t pages_left = 0;
  int32_t key = kNone;
  int32_t pause_seconds = 0;
  int16_t current_month = 0;
  int32_t last_key = kNone;     // the page of the previous line (kNone: none yet)
  bool key_once_a_day = false;  // set by page_day_begins
  // What the key lies in: the year of a month page, the year and month of
  // a day page (0 for year pages). A month of one year is not the same
  // page as that month of another, so a year repeat pages by months too.
  int64_t context = 0;
  int64_t last_context = 0;  // of the previous line
};
extern PagingState paging;
void page_check(const char* line);
// Moves the paging key to a date a column shows, while column_modes.tracking is
// on; after page_day_begins only the first such column of the day does.
void track_page(int32_t year, int16_t month, int16_t day_value);
// The same for the page key alone, for the columns whose months the month
// form does not follow (the 旧暦 and almanac columns).
void track_page_key(int32_t year, int16_t month, int16_t day_value);
// The columns of the almanac (S, s, Y, y) have no months of their own:
// the page key follows the Gregorian date of the day, and so does a repeat
// by months or years, whose step (the days to the same Gregorian date one
// step on) is returned for steps of years and months. Nothing is worked
// out when neither is asked for.
std::optional<int32_t> gregorian_column_step(DayNumber day, RepeatStep step);
// Whether gregorian_column_step has anything to do: a repeat by months or
// years, or pages. A day loop of neither calls nothing.
inline bool gregorian_column_steps(RepeatStep step) {
  return step.unit == 'M' || step.unit == 'Y' || paging.unit != 0;
}
// Before each day of a paged loop; whether a column moved the page key on
// the day before.
bool page_day_begins();
// Sets the page key to the Gregorian date of the day, for a day whose text
// has no column that moves it: a page limit is then counted in Gregorian
// years, months or days. A column that moves the key on the day still
// does.
void page_by_gregorian(DayNumber day);
// The same, and no column of the day moves the key after it: the pages of
// the HTML formats are Gregorian months and years, and so are their pages
// of a page limit, whatever calendar the layout's first column shows.
void page_only_by_gregorian(DayNumber day);
// After each day of a paged loop: pages that no line comes to count too, so
// that a page limit ends a run whose days print nothing; a day that ends
// past the limit ends the run, as the first line after it would.
void page_day_ends();
int16_t wait_key();

extern bool record_run;  // records.h
inline bool output_stages_set() {
  return settings.line[0] != '\0' || paging.unit != 0 || line_filter.pattern[0] != '\0' || line_filter.sense != 1 ||
         record_run;
}

// The listing and co-program lines of era dates, for era_reporting.
extern const EraReporting era_output;
