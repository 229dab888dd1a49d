// The program's iconv converters, all held here: UTF-8 to CP932 (words and
// environment values of a non-Shift-JIS locale, and UTF-8 files), and for a
// locale that is neither UTF-8 nor Shift-JIS its encoding to UTF-8 (input)
// and CP932 to it (output). Each is opened once and kept; the UTF-8 one when
// it is first needed, since most runs convert nothing and opening it is a
// good part of start-up.
#pragma once

#include <iconv.h>

inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t utf8_to_cp932();
// Opens the converters of a locale encoding that needs them (nullptr: none
// does); false when iconv cannot convert CP932 to it, which leaves none open.
bool open_locale_converters(const char* codeset);
iconv_t locale_to_utf8();
iconv_t cp932_to_locale();

// The codeset names that mean Shift-JIS, plain ASCII and UTF-8.
bool is_sjis_codeset(const char* codeset);
bool is_plain_codeset(const char* codeset);
bool is_utf8_codeset(const char* codeset);
