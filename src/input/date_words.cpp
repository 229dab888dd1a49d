// Date words as Japanese users write them: full-width digits, the one-word
// era date (令和8年12月20日), the abbreviated era date of forms (R8.12.20)
// and the ISO 8601 date (2026-12-20). Each is rewritten into the words the
// date parser reads anyway, so that it means what those words mean.
#include <cstring>

#include "input/input.h"
#include "text/sjis.h"

namespace {

// Full-width digits: U+FF10 .. U+FF19 are 0x82 0x4F .. 0x82 0x58.
constexpr uint8_t kWideDigitLead = 0x82;
constexpr uint8_t kWideZero = 0x4F;

// The markers of the one-word era date. They are the grammar of the word,
// not shown texts; the intercalary prefix is the setting the era columns
// show (dfmt entry 9).
constexpr char kYear[] = "年";
constexpr char kMonth[] = "月";
constexpr char kDay[] = "日";
constexpr char kFirstYear[] = "元";

// The initials of the modern eras on Japanese forms.
struct EraInitial {
  char letter;
  const char* name;
};
constexpr EraInitial kEraInitials[] = {
    {'M', "明治"}, {'T', "大正"}, {'S', "昭和"}, {'H', "平成"}, {'R', "令和"},
};

const char* initial_era(char letter) {
  for (const EraInitial& e : kEraInitials) {
    if (e.letter == letter) return e.name;
  }
  return nullptr;
}

size_t digit_run(const char* p) {
  size_t n = 0;
  while (is_digit(static_cast<uint8_t>(p[n]))) ++n;
  return n;
}

bool starts_with(const char* p, const char* marker) { return strncmp(p, marker, strlen(marker)) == 0; }

// The era date after the era part: "N年", "元年", then optionally
// "[閏]M月" and then optionally "D日", to the end of the word. Fills the
// positions and lengths of the numbers; the year of 元年 has length 0.
struct EraParts {
  const char* year;
  size_t year_len;
  bool leap;
  const char* month;  // nullptr: no month
  size_t month_len;
  const char* day;  // nullptr: no day
  size_t day_len;
};

bool read_era_parts(const char* p, EraParts& out) {
  out = {};
  if (starts_with(p, kFirstYear)) {
    out.year = p;
    p += strlen(kFirstYear);
  } else {
    out.year = p;
    out.year_len = digit_run(p);
    if (out.year_len == 0) return false;
    p += out.year_len;
  }
  if (!starts_with(p, kYear)) return false;
  p += strlen(kYear);
  if (*p == '\0') return true;
  const char* leap = settings.dfmt[kLeapMonthPrefix];
  if (leap[0] != '\0' && starts_with(p, leap)) {
    out.leap = true;
    p += strlen(leap);
  }
  out.month = p;
  out.month_len = digit_run(p);
  if (out.month_len == 0) return false;
  p += out.month_len;
  if (!starts_with(p, kMonth)) return false;
  p += strlen(kMonth);
  if (*p == '\0') return true;
  out.day = p;
  out.day_len = digit_run(p);
  if (out.day_len == 0) return false;
  p += out.day_len;
  if (!starts_with(p, kDay)) return false;
  return p[strlen(kDay)] == '\0';
}

// Writes the number of len bytes at from as a word at *to (moving left
// only: to <= from), with a '-' before it when asked; returns the word.
char* put_word(char*& to, const char* from, size_t len, bool minus) {
  char* word = to;
  if (minus) *to++ = '-';
  memmove(to, from, len);
  to += len;
  *to++ = '\0';
  return word;
}

// 令和8年12月20日 in place: the era part stays at the start of the word and
// the numbers follow it as words of their own. The words are never longer
// than the markers they replace, so the word's own bytes hold them.
int split_era_word(char* word, char** out) {
  // The era part is the text before the first digit, or before 元年 (元 also
  // begins era names such as 元和); it is not empty.
  char* p = word;
  for (;; p += is_sjis_lead(static_cast<uint8_t>(*p)) ? 2 : 1) {
    if (*p == '\0' || (is_sjis_lead(static_cast<uint8_t>(*p)) && p[1] == '\0')) return 0;
    if (is_digit(static_cast<uint8_t>(*p))) break;
    if (p != word && starts_with(p, kFirstYear) && starts_with(p + strlen(kFirstYear), kYear)) break;
  }
  EraParts parts;
  if (p == word || !read_era_parts(p, parts)) return 0;
  char* to;
  char* year_word;
  if (parts.year_len == 0) {
    // 元年 is year 1: the NUL and the word "1" fit in the place of 元.
    p[0] = '\0';
    p[1] = '1';
    p[2] = '\0';
    year_word = p + 1;
    to = p + 3;
  } else {
    // "N年": the number moves right by one into the room of 年, after
    // the NUL that ends the era part.
    memmove(p + 1, parts.year, parts.year_len);
    p[0] = '\0';
    year_word = p + 1;
    year_word[parts.year_len] = '\0';
    to = year_word + parts.year_len + 1;
  }
  // Every number after the year moves left (or stays): the markers before
  // it are longer than the NUL and the '-' written in their place.
  int count = 0;
  out[count++] = word;
  out[count++] = year_word;
  if (parts.month != nullptr) out[count++] = put_word(to, parts.month, parts.month_len, parts.leap);
  if (parts.day != nullptr) out[count++] = put_word(to, parts.day, parts.day_len, false);
  return count;
}

// [sign]YYYY-MM-DD with four or more digits of year and two each of month
// and day: split at the two '-' in place.
int split_iso_word(char* word, char** out) {
  char* p = word;
  if (*p == '+' || *p == '-') ++p;
  const size_t year_len = digit_run(p);
  if (year_len < 4 || p[year_len] != '-') return 0;
  char* month = p + year_len + 1;
  if (digit_run(month) != 2 || month[2] != '-') return 0;
  char* day = month + 3;
  if (digit_run(day) != 2 || day[2] != '\0') return 0;
  month[-1] = '\0';
  month[2] = '\0';
  out[0] = word;
  out[1] = month;
  out[2] = day;
  return 3;
}

}  // namespace

void wide_digits_to_ascii(char* word) {
  char* to = word;
  for (const char* p = word; *p != '\0';) {
    const uint8_t c = static_cast<uint8_t>(*p);
    if (is_sjis_lead(c) && p[1] != '\0') {
      const uint8_t t = static_cast<uint8_t>(p[1]);
      if (c == kWideDigitLead && t >= kWideZero && t <= kWideZero + 9) {
        *to++ = static_cast<char>('0' + (t - kWideZero));
      } else {
        *to++ = p[0];
        *to++ = p[1];
      }
      p += 2;
    } else {
      *to++ = *p++;
    }
  }
  *to = '\0';
}

bool is_era_initial_date(const char* word) {
  if (initial_era(word[0]) == nullptr) return false;
  const char* p = word + 1;
  char separator = 0;
  for (int part = 0; part < 3; ++part) {
    const size_t n = digit_run(p);
    if (n < 1 || n > 2) return false;
    p += n;
    if (part == 2) break;
    if (separator == 0 && (*p == '.' || *p == '/' || *p == '-')) separator = *p;
    if (separator == 0 || *p != separator) return false;
    ++p;
  }
  return *p == '\0';
}

int split_date_word(char* word, char** out, char* era_name, size_t era_cap) {
  if (is_era_initial_date(word)) {
    // R8.12.20: the era's name, then the three numbers split in place.
    copy_text(era_name, era_cap, initial_era(word[0]));
    out[0] = era_name;
    char* p = word + 1;
    for (int part = 1; part <= 3; ++part) {
      out[part] = p;
      p += digit_run(p);
      if (*p != '\0') *p++ = '\0';
    }
    return 4;
  }
  if (const int n = split_iso_word(word, out)) return n;
  return split_era_word(word, out);
}
