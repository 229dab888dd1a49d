// Driver: start-up, the day loop, command-line words and layout letters.
#pragma once

#include <cstdint>

#include "settings/settings.h"

extern char program_name[kNameSlot];

// Repeat state, set by the repeat word and read by the day loop.
extern uint8_t repeat_unit;  // 'D', 'Y', 'M', 'A', 'B', 'C' or 'P'
extern int32_t repeat_count;
extern int32_t repeat_divisor;
extern int32_t repeat_limit;

extern int16_t column_tracking;
extern int16_t per_line;
extern int16_t title_columns;

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_digit_or_sign(int c) { return is_digit(c) || c == '+' || c == '-'; }
inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Command-line words: 1 when the word was taken, 0 for a date word.
int16_t apply_word(const char* word);
// Rewrites words 1 .. count-1 once at start-up (replacement tables).
void prepare_arguments(int count, char** words);

// Layout letters.
int16_t render_letter(const char* position, DayNumber day);
int in_range(DayNumber day, int letter, int32_t lower, int32_t upper);
void track_page(int32_t year, int16_t month, int16_t day_value);

// The program: start-up and the day loop; returns the exit status.
int run_program(int argc, char** argv);
