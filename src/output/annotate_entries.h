// The parsed entries of the comment file, shared by the two files that use
// them: annotate.cpp reads the file, tests an entry's conditions and walks
// the entries in file order; annotate_index.cpp finds, for a line, the few
// entries that can hold, so that only those are tested. Private to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/solar_record.h"

namespace annotate {

enum class Op : uint8_t { kAlways, kDateBefore, kDateFrom, kTextBefore, kTextFrom, kMatch, kNoMatch };

// A condition that always holds (an empty one, or one of an operator the
// file format does not know) is not kept: its entry has one condition less.
struct Condition {
  uint32_t text;  // the operand text in the pool: date, compared text or pattern
  union {
    DayNumber day;     // a date operand read once, when the file was parsed
    int32_t position;  // the line position of a text comparison
  };
  uint16_t text_len;  // within a piece of a line (kReadPiece bytes)
  Op op;
  bool dynamic;  // a date operand read again for every line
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

// The pool is the text of the file itself, cut in place: each operand and
// note ends with a NUL written over the byte after it.
struct Entries {
  std::string pool;
  std::vector<Condition> conditions;
  std::vector<Entry> entries;
  const char* text(uint32_t at) const { return pool.c_str() + at; }
};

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
