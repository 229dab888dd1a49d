// Temporary stand-ins until the date input is written.
#include <cstring>

#include "input/input.h"

// Answers date input calls without reading any date: numbers and days are constants, and text
// searches are plain byte-wise strstr and strchr.
int32_t parse_long(const char*) { return 0; }
int32_t parse_radix_year(const char*, const SolarCalendar&) { return 0; }
const char* find_pattern(const char* t, const char* p) { return strstr(t, p); }
int match_pattern(const char* l, const char* p) { return strstr(l, p) != nullptr; }
// Adds no padding: the width is ignored and the present length returned.
size_t pad_to(char* b, size_t) { return strlen(b); }
const char* sjis_strchr(const char* t, uint16_t c) { return strchr(t, c); }
const char* sjis_strstr(const char* t, const char* s) { return strstr(t, s); }
TimeOfDay time_of_day = {255, 0, 0};
uint8_t current_calendar = '@';
DayNumber rendered_day = kNone;
int16_t year_form_month = 0;
int16_t year_form_day = 0;
DayNumber parse_date(int16_t, char**) { return 2451545; }
// Zero means the word is not a time, so time_of_day keeps its hour of 255.
int parse_time(const char*) { return 0; }
int16_t month_lookup(uint8_t&, const char*) { return 1; }
char condition_text[kConditionText] = {};
int32_t condition_residue = 0;
int32_t condition_modulus = 0;
int16_t next_offset = 0;
int16_t year_mode = 0;
void append_condition(const char*) {}
// Returns the day unchanged; next_offset and the condition state have no effect on it.
DayNumber resolve_conditions(DayNumber d) { return d; }
