// Text helpers: character tests, number words and Shift-JIS aware searching
// and bounded copying. Texts are Shift-JIS; searches treat a double-byte
// character as one unit. These helpers build on nothing else of the program.
#pragma once

#include <cstddef>
#include <cstdint>

// Character tests (ASCII only; bytes of double-byte characters never pass).
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_digit_or_sign(int c) { return is_digit(c) || c == '+' || c == '-'; }
inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool is_sjis_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Length of the Shift-JIS character at s (n bytes left), 0 when the bytes
// there are not a character.
inline size_t sjis_char_length(const unsigned char* s, size_t n) {
  const unsigned char b = s[0];
  if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) return 1;
  if (is_sjis_lead(b) && n >= 2 && is_sjis_trail(s[1])) return 2;
  return 0;
}

// The low 16 bits of a 32-bit value, as months, days and weekdays are kept.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFFu); }

// A number word: a leading '0' means hexadecimal, a lone '+' or '-' plus or
// minus infinity (INT32_MAX, INT32_MIN).
int32_t parse_long(const char* text);
// The decimal number at the start of text: blanks, one sign, digits; no
// digits give 0. Read in 32 bits, wrapping on overflow.
int32_t parse_decimal(const char* text);
// Whether the number at the start of text fits the 32 bits it is read in,
// without wrapping: a decimal one (sign and digits) within the signed range,
// a hexadecimal one (a leading '0') within eight digits after its leading
// zeros. A text without digits fits.
bool number_fits(const char* text);
const char* find_pattern(const char* text, const char* pattern);  // nullptr: no match
int match_pattern(const char* line, const char* pattern);
size_t pad_to(char* buffer, size_t last);
const char* sjis_strchr(const char* text, uint16_t code);  // nullptr: not found
const char* sjis_strstr(const char* text, const char* sub);
inline char* sjis_strchr(char* text, uint16_t code) {
  return const_cast<char*>(sjis_strchr(static_cast<const char*>(text), code));
}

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

// The file name part of argument 0 without its extension: the text after
// the last '/' or '\', cut at its last '.'.
void program_base_name(const char* arg0, char* out, size_t cap);
