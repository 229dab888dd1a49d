// Output: the line pipeline, the date line formatter and the columns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar/calendar.h"
#include "input/input.h"
#include "output/print_line.h"
#include "platform/format.h"
#include "settings/settings.h"

// Line output pipeline: prefix, annotation, paging, filter and sinks.
constexpr size_t kLineBuffer = 300;
constexpr size_t kFilterPattern = 79;
extern char filter_pattern[kFilterPattern];
extern int16_t filter_sense;
extern int16_t stop_after_match;

bool output_pending();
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
// compact columns on one line) and titles on the columns.
extern int16_t per_line;
extern int16_t title_columns;
// While set, each column leaves its calendar step for the day loop and
// date-line columns update the paging key.
extern int16_t column_tracking;

// Date line formatter and almanac annotations.
constexpr size_t kField = 52;  // an annotation field: 51 bytes and NUL
void format_date_line(int16_t index, const char* title, DayNumber day, int32_t year, int16_t month,
                      int16_t mday, int16_t extra, int32_t annotation_year, uint32_t flags);
void append_cycle_name(char* buffer, size_t cap, const NameSlot* table, int32_t index, int16_t n);
// The stem and branch names of two positions, and of a day.
void append_stem_branch(char* buffer, size_t cap, int32_t stem, int32_t branch);
void append_day_stem_branch(char* buffer, size_t cap, DayNumber day);

// Solar, day-number, Unix-style and Maya columns. Columns that know a
// calendar leave in calendar_step the days to the same date one repeat step
// later (30 for other steps).
extern int32_t calendar_step;
void solar_column(int index, DayNumber day, int16_t mode, RepeatStep step);
void day_number_column(DayNumber day);
void unix_column(DayNumber day, RepeatStep step);
void maya_column(DayNumber day);

// The era columns (layout letters N and W) and the daisho line (@).
void era_column(int letter, DayNumber day, RepeatStep step);
// The month pattern of the lunisolar year the last era or lunisolar column
// converted (nothing before one has).
void daisho_line();
// The 旧暦 column (K): the lunisolar date and its 六曜.
void kyureki_column(DayNumber day);

// The almanac columns: solar terms and seasonal days (S: every day, s: on
// their days) and national holidays (Y: every day, y: on holidays).
void solar_terms_column(int letter, DayNumber day);
void holiday_column(int letter, DayNumber day);

// Day-count and difference columns.
void day_count_text(char* buffer, size_t cap, DayNumber base, DayNumber day);
void difference_column(DayNumber day);

// Paging and pauses.
extern uint8_t page_unit;  // 'Y', 'M', 'D' or 0
extern int32_t pages_left;
extern int32_t page_key;
extern int32_t pause_seconds;
extern int16_t current_month;
extern int32_t last_page_key;  // the page of the previous line (kNone: none yet)
void page_check(const char* line);
// Moves the paging key to a date a column shows, while column_tracking is
// on; after page_day_begins only the first such column of the day does.
void track_page(int32_t year, int16_t month, int16_t day_value);
void page_day_begins();
extern bool page_key_once_a_day;  // set by page_day_begins
int16_t wait_key();

// The listing and co-program lines of era dates, for era_reporting.
extern const EraReporting era_output;
