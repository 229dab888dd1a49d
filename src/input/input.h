// Date input: the date expression parser and the cyclic condition resolver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lunisolar/era_lookup.h"
#include "text/sjis.h"
#include "settings/settings.h"

int32_t parse_radix_year(const char* text, const SolarCalendar& rec);

// Date expression parser.
struct TimeOfDay {
  uint8_t hour;  // 255: no time given
  uint8_t minute;
  uint8_t second;
};
extern TimeOfDay time_of_day;
extern uint8_t current_calendar;  // '@' while no calendar has been chosen
extern DayNumber rendered_day;    // day of the output line being rendered, or kNone
extern int16_t year_form_month;
extern int16_t year_form_day;

// Applies an option word that leads a date expression: non-zero when taken.
using WordApplier = int16_t (*)(const char* word);

// Words 1 .. n-1 of words (entry 0 is not read); n == 0: entry 0 holds one
// text to split into words (changed in place). Leading option words are
// handed to apply.
DayNumber parse_date(int16_t n, char** words, WordApplier apply);
// A plain date read through the `west` list, with the hour of time_of_day;
// sets current_calendar.
DayNumber western_date(int32_t year, int16_t month, int16_t mday);
int parse_time(const char* word);
// A typed long count, most significant first, from the correlation of
// mepoch; six or more places set umv while it is not chosen.
DayNumber maya_long_count(const int32_t* numbers, int count);

// What an era date that lists, or finds nothing, prints: a listing line per
// entry, and the co-program line (it does not return). The output installs
// them; without them a listing prints nothing and a failed lookup only
// gives its message.
struct EraReporting {
  EraLister list;
  // listing: the lookup was one that lists (its line is not annotated).
  void (*run_copro)(const char* shown, int32_t year, int16_t month, int16_t day, bool listing);
};
extern EraReporting era_reporting;
// The day of an era date; a lookup that finds no day ends the program with
// the message that says why (after the co-program's line, when one is set).
// within: the date is an era date in one word, which must lie within the
// era it names (the message names the era's first or last day).
DayNumber era_date(char* name, int32_t year, int16_t month, int16_t day, bool within = false);
int16_t month_lookup(uint8_t& letter, const char* word);

// Date words as Japanese users write them.
// Full-width digits (U+FF10 .. U+FF19) become ASCII digits, in place.
void wide_digits_to_ascii(char* word);
// The abbreviated era date of Japanese forms: M, T, S, H or R, then year,
// month and optionally day of one to two digits each, joined by one of '.',
// '/', '-' (the same one throughout), as R8.12.20 and R8.12; a weekday in
// brackets may follow.
bool is_era_initial_date(const char* word);
// A one-word date holding '/' (R8/12/20, 2027/2/1, with or without a
// weekday after it), which the option words leave to the date parser.
bool is_slashed_date(const char* word);
// The word as the user typed it, for messages: the start-up rewriting of
// the command line installs the lookup (a rewritten word names the word it
// came from); other words are their own.
extern const char* (*typed_word_lookup)(const char* word);
inline const char* as_typed(const char* word) {
  return typed_word_lookup != nullptr ? typed_word_lookup(word) : word;
}
// The longest word read as a one-word date; longer ones have none of its
// shapes.
constexpr size_t kDateWord = 80;
// A one-word date split into the words that mean the same: 令和8年12月20日
// (also 元年, 閏 before the month, year only, year and month, and kanji
// numerals: 令和七年五月三日) and R8.12.20 or R8.12 into era, year, month
// and day; 2027年2月1日 and 西暦2027年2月1日, 2026-12-20, 2027/2/1 and
// 20270201 into year, month and day (the year decimal); 旧暦2027年閏6月1日
// into K, year, month and day. A weekday in brackets may follow any of
// them. The parts point into the record itself, which is not copied.
struct OneWordDate {
  char text[kDateWord + 2];  // the word taken apart; the compact form grows by two
  char name[kNameSlot];      // an era named by its initial, or the letter K
  char* parts[4];
  int count = 0;
  bool era = false;           // an era date: it must lie within its era
  int weekday = -1;           // the weekday in brackets (0 Sunday .. 6), -1 none
  bool latin_weekday = false;  // written as Sun .. Sat
};
// False (count 0) when the word has none of the shapes; a word of a shape
// that is not readable (令和-1年, a bracket that names no weekday) ends the
// program with the message naming it.
bool split_date_word(const char* word, OneWordDate& date);

// Cyclic condition state and resolver.
constexpr size_t kConditionText = 79;
// The conditions waiting for the resolver: named ones as text, plain
// congruences merged as they are read, the offset of next and last, year
// mode (the number is a year), and the modulus the last resolve stepped by
// (0 without one), for repeats by periods.
struct PendingConditions {
  char text[kConditionText] = {};
  int32_t residue = 0;
  int32_t modulus = 0;
  int16_t next_offset = 0;
  int16_t year_mode = 0;
  int32_t resolved_modulus = 0;
};
extern PendingConditions pending;
// Queues a named condition as the entry name '/' other end (end "," for a
// condition word). An entry that does not fit whole ends the program.
void queue_condition(const char* name, const char* other, const char* end);
// A name in the day position of an era date, such as a weekday: queued as
// the word and '/', so the era date moves to the first day that matches.
void queue_day_name(const char* word);
// Whether a queued entry ("name/other,") names something of the condition
// tables; one that names nothing would be dropped without effect.
bool condition_names_something(const char* entry);
// Adds day == a + b (mod m) to the pending congruence: a is the position in
// the cycle the user named, b the cycle's phase. Needs a fixed origin (as
// resolve_conditions sets before its named conditions); contradicting
// conditions end the program.
void add_condition(int32_t a, int32_t b, int32_t m);
// Applies and clears the pending conditions: the first day on or after
// day + pending.next_offset that meets them all, pv - 1 periods on, plus dv. In
// year mode the number is a year and the sexagenary and mansion names count
// years. The modulus the result stepped by is left in pending.resolved_modulus (0
// without one), for repeats by periods.
DayNumber resolve_conditions(DayNumber day);
// Whether resolve_conditions has anything to do: without conditions,
// offsets or periods pending (as on every day of a plain repeat) it leaves
// the day as it is and sets no modulus.
inline bool conditions_pending() {
  return pending.next_offset != 0 || pending.text[0] != '\0' || pending.modulus != 0 || pending.residue != 0 ||
         settings.dv != 0 || settings.pv != 1 || settings.ov != kNone || pending.year_mode != 0 || settings.bv == kNone;
}
