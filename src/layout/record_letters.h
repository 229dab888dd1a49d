// The layout letters of the record formats (--format=ics, csv, json, jsonl).
#pragma once

#include "calendar/calendar.h"
#include "output/records.h"

// A letter whose column has records: the letter in upper case, the keys of
// the fields it can give and the kinds of its records (each list ends in
// nullptr), the range of its lower-case letter (nullptr: none) and the
// function that fills its records for a day.
struct RecordLetter {
  char letter;
  const char* const* keys;
  const RecordKind* const* kinds;
  bool (*in_range)(int letter, DayNumber day);
  void (*fill)(int letter, DayNumber day, DayRecords& out);
};
const RecordLetter* record_letter(int letter);

// Calls visit for each column letter (A to Z, a to z, and @ of the month
// pattern) of a day's text, read as the walk of the day loop reads it.
void for_each_layout_letter(const char* text, void (*visit)(int letter, void* data), void* data);

// Before the day loop: the format, the keys and kinds the day's text can
// give; the comment file's notes are listened to from here on.
void records_begin(RecordFormat format, const char* day_text);
// Before a day's text is walked: its records, from the letters of the text.
void records_fill_day(const char* day_text, DayNumber day);
