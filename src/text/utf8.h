// UTF-8: the one decoder of the program's boundary. Words and environment
// values are stepped through by their lead bytes; files are tested whole.
#pragma once

#include <cstddef>
#include <string>

// The length a UTF-8 sequence that begins with byte c claims (1 for a byte
// that begins none).
size_t utf8_lead_length(unsigned char c);
// Length of the valid UTF-8 sequence at s (n bytes left), 0 when it is not
// one (a bad lead, a missing or bad continuation, an overlong form, a
// surrogate or a value past U+10FFFF).
size_t utf8_length(const unsigned char* s, size_t n);
// Valid UTF-8 holding at least one sequence of three or more bytes.
bool looks_utf8(const std::string& bytes);
// UTF-8 to Shift-JIS; a character without a Shift-JIS form, or a byte that
// is not UTF-8, becomes '?'.
std::string utf8_to_sjis(const char* text, size_t n);
