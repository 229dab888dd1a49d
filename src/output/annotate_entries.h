// The parsed entries of the comment file, shared by the files that use
// them: annotate.cpp reads the file, tests an entry's conditions and walks
// the entries in file order; annotate_operands.cpp reads the date operands
// (once, once a year of the day shown, or for every line); the index
// (annotate_index.h and its rooms) finds, for a line, the few entries that
// can hold, so that only those are tested. Private to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/solar_record.h"

namespace annotate {

enum class Op : uint8_t { kAlways, kDateBefore, kDateFrom, kTextBefore, kTextFrom, kMatch, kNoMatch };

// When a date operand is read: once, when the file is parsed; once a year
// of the day shown in the calendar F to J of its month name (a month name
// with a day takes the year of the day shown: its condition keeps the day
// for the year); or for every line.
enum class Reading : uint8_t { kOnce, kPerLine, kYearF, kYearG, kYearH, kYearI, kYearJ };
inline bool per_year(Reading r) { return r >= Reading::kYearF; }
// The calendar (0 for F to 4 for J) of a reading once a year.
inline unsigned year_calendar(Reading r) { return static_cast<unsigned>(r) - static_cast<unsigned>(Reading::kYearF); }

// A condition that always holds (an empty one, or one of an operator the
// file format does not know) is not kept: its entry has one condition less.
struct Condition {
  uint32_t text;  // the operand text in the pool: date, compared text or pattern
  union {
    DayNumber day;     // a date operand read once (when the file was parsed, or for the year of its stamp)
    int32_t position;  // the line position of a text comparison
  };
  union {
    uint16_t text_len;  // within a piece of a line (kReadPiece bytes)
    uint16_t stamp;     // a date operand read once a year: the stamp of the year its day is of, 0 for none
  };
  Op op;
  Reading reading;
  // A date operand that is not read once: the index passes no entry by it.
  bool dynamic() const { return reading != Reading::kOnce; }
};
static_assert(sizeof(Condition) == 12);

enum class Note : uint8_t { kAppend, kStop, kDiscard };

struct Entry {
  uint32_t first;  // its conditions, count of them from first on
  uint32_t note;   // the annotation in the pool, '\' already made line feeds
  uint16_t note_len;
  uint8_t count;  // a piece of a line holds fewer than 150 conditions that are kept
  Note kind;
};
static_assert(sizeof(Entry) == 12);

// The years of the day shown in the calendars F to J, found once a day for
// the date operands read once a year, and a stamp per calendar that names
// its year: an operand read with that stamp holds the day of that year.
struct YearsOfDay {
  DayNumber day = 0;
  uint8_t hour = 0;
  bool known = false;
  uint32_t asked = 0;  // bit per calendar: years[k] holds its year for the day
  uint32_t seen = 0;   // bit per calendar: years[k] and stamps[k] hold a year seen before
  int32_t years[5] = {};
  uint16_t stamps[5] = {};
  uint16_t last_stamp = 0;
};

// The pool is the text of the file itself, cut in place: each operand and
// note ends with a NUL written over the byte after it.
struct Entries {
  std::string pool;
  mutable std::vector<Condition> conditions;
  std::vector<Entry> entries;
  // The operands read once a year keep their day and its stamp in their
  // condition, written while lines are annotated.
  mutable YearsOfDay years;
  const char* text(uint32_t at) const { return pool.c_str() + at; }
};

// The date operands (annotate_operands.cpp).
// When the operand (its text after the operator) is read.
Reading operand_reading(const char* operand);

// Reads the operand as a date expression now.
DayNumber read_date(const char* text);
// The day of a date condition's operand for the line being annotated:
// read when the file was parsed, from the year memo, or read now.
DayNumber date_operand(const Entries& f, const Condition& c);
// The year of the day shown (rendered_day, not kNone) in the calendar k
// (0 for F to 4 for J); found once a day.
int32_t year_of_day(const Entries& f, unsigned k);
// Whether the condition holds for the line (len bytes) as it stands; a
// date operand that depends on the line is read here.
bool holds(const Entries& f, const Condition& c, const char* line, size_t len);
// Appends the entry's note to the line of len bytes in a buffer of cap
// bytes, cut to fit; returns the line's new length.
size_t append_note(const Entries& f, const Entry& e, char* line, size_t len, size_t cap);

// The index (annotate_index.cpp), one for the entries last parsed.
// Builds it for the entries, when the bytes it takes while it is built and
// kept stay within the budget; false, having built nothing, when they would
// not.
bool build_index(const Entries& f, size_t budget);
// More than the index of the entries takes, but for the slots of its keys.
size_t index_bytes_bound(const Entries& f);
// Drops the index and gives its memory back.
void drop_index();
// Appends the notes of the entries that hold to the line of len bytes, as
// the walk of every entry in file order does, testing only the entries the
// index finds for the line; len becomes the line's new length. False when
// one hides the line.
bool apply_indexed(const Entries& f, char* line, size_t& len, size_t cap);

}  // namespace annotate
