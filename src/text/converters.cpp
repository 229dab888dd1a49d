/*
 * Keeps iconv descriptors as file-wide state and classifies codeset names by whole-name
 * comparison. The getters lend descriptors that stay owned here, with kNoConverter meaning none is
 * open. Reopening the locale pair closes both old descriptors, so callers must fetch them again
 * afterwards.
 */
#include "text/converters.h"

namespace {

iconv_t to_cp932 = kNoConverter;
// Remembers a failed open too, so later calls don't repeat the iconv_open.
bool to_cp932_tried = false;
iconv_t from_locale = kNoConverter;
iconv_t to_locale = kNoConverter;

void close(iconv_t& cd) {
  if (cd != kNoConverter) iconv_close(cd);
  cd = kNoConverter;
}

bool equal_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    // Folds ASCII letters only, so the result doesn't depend on the current locale.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  // Both must end together: "SJIS" against "SJIS-WIN" stops at the hyphen and is unequal.
  return *a == *b;
}

}  // namespace

iconv_t utf8_to_cp932() {
  if (to_cp932 == kNoConverter && !to_cp932_tried) {
    to_cp932_tried = true;
    to_cp932 = iconv_open("CP932", "UTF-8");
  }
  return to_cp932;
}

bool open_locale_converters(const char* codeset) {
  close(from_locale);
  close(to_locale);
  if (codeset == nullptr) return true;
  to_locale = iconv_open(codeset, "CP932");
  if (to_locale == kNoConverter) return false;
  // Input that iconv cannot read from the locale is taken as UTF-8.
  from_locale = iconv_open("UTF-8", codeset);
  // Still true when from_locale failed to open; locale_to_utf8 then returns kNoConverter.
  return true;
}

iconv_t locale_to_utf8() { return from_locale; }
iconv_t cp932_to_locale() { return to_locale; }

bool is_sjis_codeset(const char* cs) {
  static const char* const names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J",
                                      "MS_KANJI", "MS-KANJI", "CSSHIFTJIS", "IBM-943", "IBM943",
                                      "SHIFT_JISX0213", "SJIS-WIN", "SJIS-OPEN"};
  for (const char* n : names)
    if (equal_nocase(cs, n)) return true;
  return false;
}

bool is_plain_codeset(const char* cs) {
  return *cs == '\0' || equal_nocase(cs, "ANSI_X3.4-1968") || equal_nocase(cs, "ASCII") ||
         equal_nocase(cs, "US-ASCII") || equal_nocase(cs, "POSIX") || equal_nocase(cs, "C");
}

bool is_utf8_codeset(const char* cs) { return equal_nocase(cs, "UTF-8") || equal_nocase(cs, "UTF8"); }
