// Date input: text helpers, the date expression parser and the cyclic
// condition resolver. Texts are Shift-JIS; searches treat a double-byte
// character as one unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/settings.h"

// Text helpers.
inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
int32_t parse_long(const char* text);
// The decimal number at the start of text: blanks, one sign, digits; no
// digits give 0. Read in 32 bits, wrapping on overflow.
int32_t parse_decimal(const char* text);
int32_t parse_radix_year(const char* text, const SolarCalendar& rec);
const char* find_pattern(const char* text, const char* pattern);  // nullptr: no match
int match_pattern(const char* line, const char* pattern);
size_t pad_to(char* buffer, size_t last);
const char* sjis_strchr(const char* text, uint16_t code);  // nullptr: not found
const char* sjis_strstr(const char* text, const char* sub);
// ASCII case: other bytes, and the bytes of double-byte characters, stay.
inline int ascii_upper(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
inline int ascii_lower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
void ascii_case(char* text, bool upper);
// True when text begins with the lower-case prefix, ignoring ASCII case.
bool starts_with_nocase(const char* text, const char* prefix);

// Bounded text building: nothing is written past cap bytes (the NUL
// included), and a cut never splits a double-byte character.
// sjis_fit: length of the longest start of the first len bytes of text that
// fits in max bytes.
size_t sjis_fit(const char* text, size_t len, size_t max);
// Copies (or appends) at most len bytes of text, never past its NUL.
void copy_text(char* out, size_t cap, const char* text, size_t len = SIZE_MAX);
void append_text(char* buffer, size_t cap, const char* text, size_t len = SIZE_MAX);

inline char* sjis_strchr(char* text, uint16_t code) {
  return const_cast<char*>(sjis_strchr(static_cast<const char*>(text), code));
}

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

// Words 1 .. n-1 of words (entry 0 is not read); n == 0: entry 0 holds one
// text to split into words (changed in place).
DayNumber parse_date(int16_t n, char** words);
int parse_time(const char* word);
int16_t month_lookup(uint8_t& letter, const char* word);

// Cyclic condition state and resolver.
constexpr size_t kConditionText = 79;
extern char condition_text[kConditionText];
extern int32_t condition_residue;
extern int32_t condition_modulus;
extern int16_t next_offset;
extern int16_t year_mode;
// Appends to condition_text; text that does not fit is cut.
void append_condition(const char* text);
DayNumber resolve_conditions(DayNumber day);
