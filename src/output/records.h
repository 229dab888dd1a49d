// Results as data: the records of a day, and the writers of the record
// formats (iCalendar, CSV, JSON and JSON lines).
//
// In a record format the day loop does not print the columns' lines: each
// column of the layout that has something to say on a day fills records
// (a date, a kind, a name and the column's own fields), and the columns
// that only restate the date (g, j, d ...) add fields to the day's date.
// The lines are still made and run through the line pipeline, so that the
// filter, the comment file and the page limit see what they see in text;
// a day whose lines pass the filter gives its records to the writer, which
// prints nothing of the lines themselves.
//
// All texts of a record are Shift-JIS, as everywhere inside the program;
// the writers turn them into UTF-8 whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar/solar_record.h"

enum class RecordFormat : uint8_t { kText, kIcs, kCsv, kJson, kJsonLines, kHtml, kHtmlYear };

// The kind of a record: its key in CSV and JSON (ASCII, fixed: programs read
// it) and the slot of its title in the setting xkind (iCalendar categories
// and the calendar's name).
struct RecordKind {
  const char* id;
  int title;
};
extern const RecordKind kKindKyureki;      // K: the 旧暦 date and its 六曜
extern const RecordKind kKindSolarTerm;    // S: one of the 24 terms
extern const RecordKind kKindSeasonalDay;  // S: 節分, 彼岸 ...
extern const RecordKind kKindHoliday;      // Y: a national holiday
extern const RecordKind kKindWorkingDay;   // Y: the working-day form, when it says something
extern const RecordKind kKindNote;         // a note of the comment file
extern const RecordKind kKindRekichu;      // C: the 十二直 and the 選日 of the day
extern const RecordKind kKindMoonPhase;    // L: 新月 上弦 満月 下弦, with its instant
extern const RecordKind kKindMoonAge;      // L: the 月齢 at noon of a day without a phase
extern const RecordKind kKindSun;          // E: the Sun's rise, transit and set at the place

// A field of a record or of the day's date: a key (ASCII, fixed) and a
// value, a text (Shift-JIS), a number or a truth value.
enum class FieldType : uint8_t { kText, kNumber, kBool };
constexpr size_t kRecordText = 80;
struct RecordField {
  const char* key;
  FieldType type;
  int32_t number;
  char text[kRecordText];
};

constexpr int kRecordFields = 8;
constexpr int16_t kNoTime = -1;
constexpr size_t kRecordNameSize = 300;  // a note: the whole line of the comment file
struct Record {
  const RecordKind* kind;
  char name[kRecordNameSize];     // what it is: 大安, 立春, 元日, the note's text
  char summary[kRecordNameSize];  // the name as the text column prints it (with the time of a term)
  char item[24];              // ASCII, tells the records of one kind on a day apart (for the UID)
  int16_t minute;             // an instant of the day, minutes after JST midnight; kNoTime for none
  int field_count;
  RecordField fields[kRecordFields];
};

// The records of one day, and the fields the date-restating columns give
// the day's date. Bounded: what does not fit is cut, with one message.
constexpr int kDayRecords = 32;
constexpr int kDateFields = 16;
struct DayRecords {
  DayNumber day;
  bool selected;  // a line of the day passed the filter (a writer that takes every day shows it)
  int count;
  Record records[kDayRecords];
  int date_field_count;
  RecordField date_fields[kDateFields];
};

void records_clear(DayRecords& day, DayNumber d);
// A new record of the kind with its name (and summary the same), or nullptr
// when the day is full (then told once on standard error).
Record* add_record(DayRecords& day, const RecordKind& kind, const char* name);
// Fields: of a record (nullptr for a full record is ignored) or of the date.
void add_text_field(Record* r, const char* key, const char* text);
void add_number_field(Record* r, const char* key, int32_t value);
void add_bool_field(Record* r, const char* key, bool value);
void add_date_text(DayRecords& day, const char* key, const char* text);
void add_date_number(DayRecords& day, const char* key, int32_t value);
void add_date_bool(DayRecords& day, const char* key, bool value);

// The fill functions of the columns (record_columns.cpp): each fills the
// records (or date fields) its column has for the day. letter is the
// layout letter as written; the range of a lower-case letter is the
// caller's (the driver's table of record letters).
void kyureki_records(int letter, DayNumber day, DayRecords& out);
void solar_terms_records(int letter, DayNumber day, DayRecords& out);
void holiday_records(int letter, DayNumber day, DayRecords& out);
void rekichu_records(int letter, DayNumber day, DayRecords& out);
void moon_records(int letter, DayNumber day, DayRecords& out);  // L (sky_columns.cpp)
void sun_records(int letter, DayNumber day, DayRecords& out);   // E (sky_columns.cpp)
void day_number_fields(int letter, DayNumber day, DayRecords& out);
void solar_date_fields(int letter, DayNumber day, DayRecords& out);  // F to J
void era_fields(int letter, DayNumber day, DayRecords& out);         // N, W
void maya_fields(int letter, DayNumber day, DayRecords& out);        // M
void day_count_fields(int letter, DayNumber day, DayRecords& out);   // B
void difference_fields(int letter, DayNumber day, DayRecords& out);  // R
void daisho_fields(int letter, DayNumber day, DayRecords& out);      // @
void unix_fields(int letter, DayNumber day, DayRecords& out);        // U
// The era of a day as the era column W names it in its first list, and the
// year in it; false when no list names the day.
bool era_of_day(DayNumber day, char* era, size_t cap, int32_t& year);

// The writer. record_format_begin is told the run's format and the keys of
// the fields the layout's columns can give (CSV takes them as its header,
// in that order; nullptr ends the list). Nothing is written until the first
// day (or the end of a run without one), so that an error found before it
// leaves standard output empty.
constexpr int kRecordKeys = 48;
void record_format_begin(RecordFormat format, const char* const* keys);
RecordFormat record_format();
inline bool record_mode() { return record_format() != RecordFormat::kText; }
// Whether the format shows a record's summary (iCalendar): the columns
// format it only then.
inline bool record_summaries() { return record_format() == RecordFormat::kIcs; }
// Writes the records of a day (the kinds of the run are noted for the
// iCalendar's name).
void record_write_day(const DayRecords& day);
// Ends the document (the calendar's END, the array's ']'); called once at a
// normal end of the program.
void record_format_end();

// Where the writers' bytes go: standard output (tests and fuzz targets
// catch them), and the writer's state put back as before any run (tests).
extern void (*record_output)(const char* bytes, size_t len);
void record_format_reset();

// The kinds the layout can give, for the calendar's name when xcal is
// empty; given before the first day.
void record_note_kind(const RecordKind& kind);

// The comment file's notes, as the annotation stage appends them: while
// set, each note appended to a line is also given here (record_note).
extern void (*note_listener)(const char* note, size_t len);
void record_note(const char* note, size_t len);

// Set for a run in a record format: the line pipeline then prints no line
// (and the paging no heading): each line that passes the filter selects
// its day instead.
extern bool record_run;

// The day being shown: the driver clears it and has the columns fill it
// before the day's lines are made; a line that passes the filter selects
// the day and brings its notes to it (record_line_notes counts the notes
// of the line being processed: the pipeline sets it to 0 when a line
// begins, so that a line that does not pass drops them); at the end of the
// day a selected day is written. record_day_end says whether it was.
DayRecords& day_records();
void record_day_begin(DayNumber day);
extern int record_line_notes;
void record_line_passed();
bool record_day_end();

// The text of a DTSTAMP from xstamp, checked: false when it is not of the
// form YYYYMMDDTHHMMSSZ with a valid date and time (the caller says so).
bool valid_stamp(const char* stamp);
// The decimal digits of v at o, at least width of them (zeros before, a
// '-' for a negative v); returns the end, NUL-terminated.
char* record_decimal(char* o, int64_t v, int width);
// Whether the run's pages are Gregorian months and years (the HTML pages):
// a page limit then counts them, whatever the layout's columns show.
inline bool record_pages_by_gregorian() {
  return record_format() == RecordFormat::kHtml || record_format() == RecordFormat::kHtmlYear;
}
// Whether the run's writer takes every day, selected or not.
bool record_writer_takes_every_day();
// The day being shown back to nothing (record_format_reset).
void record_day_reset();
// Shift-JIS text as UTF-8 into out (cap bytes, NUL-terminated), cut at a
// character to what out holds; returns the length.
size_t record_utf8(const char* sjis, char* out, size_t cap);
// The ISO 8601 date of a day (proleptic Gregorian), "2027-03-22"; years
// outside 0 to 9999 with a sign and at least four digits.
void iso_date(char* out, size_t cap, DayNumber day);
