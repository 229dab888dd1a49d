// The readers of a date expression's words: number words that fit or are
// refused by name, years of parts, month words and the messages they give.
// Shared by the date parser's forms; not part of the room's interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/input.h"

namespace number_words {

// A date word that is neither a number nor a name where one is read.
inline constexpr const char* kUnknownWord =
    "日付の語が読めません: %s\n";
// A word of ASCII letters where an era name would stand: no era has such a
// name, so it is more likely a mistaken option.
inline constexpr const char* kNotADateWord =
    "日付の語が読めません: %s (zarnlt --help を参照)\n";
// A number word beyond the 32 bits of a number (16 of a month or a day).
inline constexpr const char* kTooLarge =
    "数が大きすぎます: %s\n";
// A year whose day lies beyond the 32 bits of a day number.
inline constexpr const char* kYearOutOfRange =
    "年が範囲外です: %ld\n";

inline uint8_t first_byte(const char* word) { return static_cast<uint8_t>(word[0]); }
inline int16_t add_month_offset(int16_t month) { return low16(month + low16(settings.lv)); }

// The whole word is a number word as parse_long reads it: a lone '+' or
// '-' (the infinities), hexadecimal after a leading '0', or a decimal
// number with an optional sign.
bool is_number_word(const char* word);
// A decimal number with an optional sign.
bool is_decimal_word(const char* word);
// A year of a solar calendar: a number word, or number parts joined by
// '-' (the first one may carry a sign).
bool is_radix_year_word(const char* word);
// A Shift-JIS word that is whole UTF-8 text beyond ASCII under a Shift-JIS
// terminal.
bool looks_like_utf8(const char* word);
// Ends the program naming the word as typed.
[[noreturn]] void unreadable(const char* word);
// The word, when ok; otherwise unreadable.
const char* checked(const char* word, bool ok);
// A number word that fits its 32 bits, or a decimal one its 16.
int32_t number_of(const char* word);
int16_t decimal16(const char* word);
// A year of parts joined by '-', each part and the whole fitting.
int32_t radix_year_of(const char* word, const SolarCalendar& rec);
// Sums of years and offsets that do not fit are refused, never wrapped.
int32_t year_sum(int32_t a, int32_t b);
// The day of a solar date; a year whose day does not fit is refused.
DayNumber solar_day(const SolarCalendar& rec, int32_t year, int16_t month, int16_t day, int16_t weekday);
// The month of an era date, negative for the intercalary month.
int16_t era_month_of(const char* word);
// A long count (its days from the correlation) whose day does not fit.
void maya_fits(int64_t count);
// A month word of the calendar letter (or of every calendar for '@',
// which then becomes the letter of the calendar that names it).
int16_t month_of(uint8_t& letter, const char* word);

}  // namespace number_words
