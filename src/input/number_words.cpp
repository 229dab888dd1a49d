// The readers of a date expression's words: number words, years of parts,
// month words; each refuses by name what it cannot read or what does not
// fit, so that no number of a date wraps.
#include <cstring>

#include "calendar/calendar.h"
#include "input/number_words.h"
#include "input/input.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "settings/solar_views.h"
#include "text/encode.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace number_words {

namespace {

constexpr char kCalendarLetters[] = "FGHIJ";

bool is_hex(uint8_t c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool is_sign(char c) { return c == '+' || c == '-'; }

// len bytes of decimal digits (at least one).
bool all_decimal(const char* p, size_t len) {
  if (len == 0) return false;
  for (size_t i = 0; i < len; ++i) {
    if (!is_digit(static_cast<uint8_t>(p[i]))) return false;
  }
  return true;
}

// len bytes that the number reader takes whole without a sign:
// hexadecimal after a leading '0', decimal otherwise.
bool unsigned_number(const char* p, size_t len) {
  if (len == 0 || p[0] != '0') return all_decimal(p, len);
  for (size_t i = 0; i < len; ++i) {
    if (!is_hex(static_cast<uint8_t>(p[i]))) return false;
  }
  return true;
}

// The length of a number word without one '.' after it: a number followed
// by a dot reads as the number (the built-in month name 長月 is "9.").
size_t number_length(const char* p) {
  const size_t len = strlen(p);
  return len > 1 && p[len - 1] == '.' ? len - 1 : len;
}

// The whole word is a number word as parse_long reads it: a lone '+' or
// '-' (the infinities), hexadecimal after a leading '0', or a decimal

// True when word is a prefix of the text held in a name slot.
bool prefix_of_slot(const char* word, size_t len, const char* slot) {
  if (len >= kNameSlot) return false;
  for (size_t i = 0; i < len; ++i) {
    if (slot[i] != word[i]) return false;
  }
  return true;
}


// A month word: a name of the calendars searched, or a decimal number,
// either with a leading '-'. Sets known when it is one of these.
int16_t lookup_month(uint8_t& letter, const char* word, bool& known, bool& fits) {
  int sign = 1;
  const char* leap = settings.dfmt[kLeapMonthPrefix];
  const size_t leap_len = strnlen(leap, kFormatSlot);
  if (word[0] == '-') {
    sign = -1;
    ++word;
  } else if (leap_len > 0 && strncmp(word, leap, leap_len) == 0) {
    // 閏 before the month, as in a date read from a text (on the command
    // line the start-up rewriting has made it a '-' already).
    sign = -1;
    word += leap_len;
  }
  size_t len = strlen(word);
  if (len >= 2 && !is_digit_or_sign(first_byte(word))) {
    int first = 0, last = kSolarCount - 1;
    uint8_t upper = static_cast<uint8_t>(ascii_upper(letter));
    if (upper >= 'F' && upper <= 'J') first = last = upper - 'F';
    for (int c = first; c <= last; ++c) {
      const SolarCalendar& rec = calendar_at(c);
      for (int j = 1; j <= 14; ++j) {
        if (!prefix_of_slot(word, len, rec.names[j])) continue;
        if (letter == '@') letter = static_cast<uint8_t>(kCalendarLetters[c]);
        known = true;
        return static_cast<int16_t>(sign * j);
      }
    }
  }
  known = is_decimal_word(word);
  const int64_t value = int64_t{sign} * parse_decimal(word);
  fits = number_fits(word) && value >= INT16_MIN && value <= INT16_MAX;
  return low16(static_cast<int32_t>(static_cast<uint32_t>(sign) * static_cast<uint32_t>(parse_decimal(word))));
}

}  // namespace

// number with an optional sign.
bool is_number_word(const char* word) {
  if (is_sign(word[0])) return word[1] == '\0' || all_decimal(word + 1, number_length(word + 1));
  return unsigned_number(word, number_length(word));
}

// A decimal number with an optional sign.
bool is_decimal_word(const char* word) {
  const char* p = is_sign(word[0]) ? word + 1 : word;
  return all_decimal(p, number_length(p));
}

// A year of a solar calendar: a number word, or number parts joined by
// '-' (the first one may carry a sign).
bool is_radix_year_word(const char* word) {
  if (is_number_word(word)) return true;
  const bool signed_first = is_sign(word[0]);
  const char* p = signed_first ? word + 1 : word;
  for (bool first = true;; first = false) {
    const char* dash = strchr(p, '-');
    const size_t len = dash != nullptr ? static_cast<size_t>(dash - p) : strlen(p);
    if (!(first && signed_first ? all_decimal(p, len) : unsigned_number(p, len))) return false;
    if (dash == nullptr) return true;
    p = dash + 1;
  }
}

// A Shift-JIS word that is whole UTF-8 text with characters beyond ASCII,
// under a Shift-JIS terminal: most likely UTF-8 text that was typed or
// pasted from elsewhere.
bool looks_like_utf8(const char* word) {
  if (output_codeset() != OutputCodeset::kShiftJis) return false;
  bool wide = false;
  const size_t len = strlen(word);
  for (size_t i = 0; i < len;) {
    const uint8_t c = static_cast<uint8_t>(word[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8_lead_length(c);
    if (n < 2 || i + n > len) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(word[i + k]) & 0xC0) != 0x80) return false;
    }
    wide = true;
    i += n;
  }
  return wide;
}

[[noreturn]] void unreadable(const char* word) {
  const char* typed = as_typed(word);
  if (looks_like_utf8(typed)) fatal("%s: UTF-8 の文字のようです (端末の文字コードは Shift-JIS です)\n", typed);
  fatal(kUnknownWord, typed);
}

const char* checked(const char* word, bool ok) {
  if (!ok) unreadable(word);
  return word;
}
int32_t number_of(const char* word) {
  checked(word, is_number_word(word));
  if (!number_fits(word)) fatal(kTooLarge, as_typed(word));
  return parse_long(word);
}
int16_t decimal16(const char* word) {
  checked(word, is_decimal_word(word));
  const int32_t v = parse_decimal(word);
  if (!number_fits(word) || v < INT16_MIN || v > INT16_MAX) fatal(kTooLarge, as_typed(word));
  return static_cast<int16_t>(v);
}
// A year of parts joined by '-': each part a number that fits, and the
// year they make as well.
int32_t radix_year_of(const char* word, const SolarCalendar& rec) {
  checked(word, is_radix_year_word(word));
  int64_t v = parse_long(word);
  bool fits = number_fits(word);
  if (word[0] != '\0') {
    for (const char* p = strchr(word + 1, '-'); p != nullptr; p = strchr(p + 1, '-')) {
      fits = fits && number_fits(p + 1);
      v = v * rec.year_radix() + parse_long(p + 1);
      fits = fits && v >= INT32_MIN && v <= INT32_MAX;
    }
  }
  if (!fits) fatal(kTooLarge, as_typed(word));
  return parse_radix_year(word, rec);
}

// Sums of years and offsets that do not fit are refused, never wrapped.
int32_t year_sum(int32_t a, int32_t b) {
  const int64_t v = static_cast<int64_t>(a) + b;
  if (v < INT32_MIN || v > INT32_MAX) fatal(kYearOutOfRange, static_cast<long>(v));
  return static_cast<int32_t>(v);
}

// The day of a solar date; a year whose day does not fit is refused.
DayNumber solar_day(const SolarCalendar& rec, int32_t year, int16_t month, int16_t day, int16_t weekday) {
  const DayNumber d = solar_to_day(rec, year, month, day, weekday, time_of_day.hour);
  if (solar_day_wrapped(rec, year, d, time_of_day.hour)) fatal(kYearOutOfRange, static_cast<long>(year));
  return d;
}

// The month of an era date: a number, negative for the intercalary month,
// also written with 閏 before it (in a text, which start-up does not
// rewrite).
int16_t era_month_of(const char* word) {
  const char* leap = settings.dfmt[kLeapMonthPrefix];
  const size_t leap_len = strnlen(leap, kFormatSlot);
  if (leap_len > 0 && strncmp(word, leap, leap_len) == 0 && is_digit(first_byte(word + leap_len))) {
    return static_cast<int16_t>(-decimal16(word + leap_len));
  }
  return decimal16(word);
}

// A long count (its days from the correlation) whose day does not fit.
void maya_fits(int64_t count) {
  const int64_t day = count + settings.mepoch[kMayaCorrelation];
  if (day <= INT32_MIN || day >= INT32_MAX) fatal("日付が範囲外です\n");
}

int16_t month_of(uint8_t& letter, const char* word) {
  bool known = false;
  bool fits = true;
  const int16_t month = lookup_month(letter, word, known, fits);
  checked(word, known);
  if (!fits) fatal(kTooLarge, as_typed(word));
  return month;
}

}  // namespace number_words

using number_words::first_byte;
using number_words::lookup_month;

int parse_time(const char* word) {
  if (!is_digit(first_byte(word))) return 0;
  const char* colon = sjis_strchr(word, ':');
  if (colon == nullptr) return 0;
  time_of_day.hour = static_cast<uint8_t>(parse_decimal(word));
  time_of_day.minute = static_cast<uint8_t>(parse_decimal(colon + 1));
  const char* second = sjis_strchr(colon + 1, ':');
  if (second != nullptr) time_of_day.second = static_cast<uint8_t>(parse_decimal(second + 1));
  return 1;
}

int16_t month_lookup(uint8_t& letter, const char* word) {
  bool known = false;
  bool fits = true;
  return lookup_month(letter, word, known, fits);
}

int32_t parse_radix_year(const char* text, const SolarCalendar& rec) {
  uint32_t radix = static_cast<uint32_t>(static_cast<int32_t>(rec.year_radix()));
  uint32_t v = static_cast<uint32_t>(parse_long(text));
  // A leading '-' is the sign of the first part; later ones join parts.
  if (text[0] == '\0') return static_cast<int32_t>(v);
  for (const char* p = strchr(text + 1, '-'); p != nullptr; p = strchr(p + 1, '-')) {
    v = v * radix + static_cast<uint32_t>(parse_long(p + 1));
  }
  return static_cast<int32_t>(v);
}
