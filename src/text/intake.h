// Text taken in from outside (command-line words, environment values) is
// converted here from the locale's encoding to Shift-JIS. Two characters
// that CP932 would turn into ASCII grammar bytes are mapped to their
// full-width forms first: U+00A5 YEN SIGN becomes 0x818F (not '\') and
// U+203E OVERLINE becomes 0x8150 (not '~'). So an ASCII byte inside the
// program always comes from an ASCII byte the user typed.
#pragma once

#include <cstddef>

enum class Intake { kOk, kUnconvertible, kTooLong };

// Chooses how locale text is read: as it is for a Shift-JIS locale
// (passthrough), otherwise through UTF-8 (the locale's converter of
// text/converters.h when it has one) and then the UTF-8 to CP932 converter,
// opened when the first non-ASCII character needs it (without it no such
// character converts). Returns true.
bool intake_set_codeset(bool passthrough);

// Converts len bytes of locale text into out (room for cap - 1 bytes and the
// NUL). A word (shown false) fails on a character without a Shift-JIS form;
// a text that is only shown (shown true) gets '?' for it and for every
// control character, so that it can never start a line of its own.
Intake intake_convert(const char* text, size_t len, char* out, size_t cap, bool shown);
