// Text taken in from outside (command-line words, environment values) is
// converted here from the locale's encoding to Shift-JIS. Two characters
// that CP932 would turn into ASCII grammar bytes are mapped to their
// full-width forms first: U+00A5 YEN SIGN becomes 0x818F (not '\') and
// U+203E OVERLINE becomes 0x8150 (not '~'). So an ASCII byte inside the
// program always comes from an ASCII byte the user typed.
#pragma once

#include <cstddef>

enum class Intake { kOk, kUnconvertible, kTooLong };

// Chooses the locale encoding: passthrough for a Shift-JIS locale (bytes are
// taken as they are), otherwise the iconv name of the codeset. The converter
// to CP932 is opened when the first non-ASCII character needs it (without
// it no such character converts). Returns true.
bool intake_set_codeset(const char* codeset, bool passthrough);

// Converts len bytes of locale text into out (room for cap - 1 bytes and the
// NUL). A word (shown false) fails on a character without a Shift-JIS form;
// a text that is only shown (shown true) gets '?' for it and for every
// control character, so that it can never start a line of its own.
Intake intake_convert(const char* text, size_t len, char* out, size_t cap, bool shown);
