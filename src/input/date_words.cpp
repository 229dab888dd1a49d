// Date words as Japanese users write them: full-width digits, the one-word
// era date (令和8年12月20日), the abbreviated era date of forms (R8.12.20)
// and the ISO 8601 date (2026-12-20). Each is rewritten into the words the
// date parser reads anyway, so that it means what those words mean.
#include <cstring>

#include "input/input.h"
#include "platform/fatal.h"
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

// The western era of the one-word date 西暦2027年2月1日.
constexpr char kWesternEra[] = "西暦";

// Kanji numerals of the one-word dates: 〇 to 九 as digits (二〇二七), and
// 十 between a tens and a units digit (十二, 二十, 三十一).
constexpr const char* kKanjiDigits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr char kKanjiTen[] = "十";

// A weekday in brackets after a one-word date: ASCII or full-width ones.
constexpr char kWideOpen[] = "（";
constexpr char kWideClose[] = "）";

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

size_t char_length(const char* p) { return is_sjis_lead(static_cast<uint8_t>(*p)) && p[1] != '\0' ? 2 : 1; }

// The value of the kanji digit at p, or -1.
int kanji_digit(const char* p) {
  for (int v = 0; v < 10; ++v) {
    if (starts_with(p, kKanjiDigits[v])) return v;
  }
  return -1;
}

bool is_kanji_numeral(const char* p) { return kanji_digit(p) >= 0 || starts_with(p, kKanjiTen); }

// The kanji numeral of len bytes at p as ASCII digits into out (room for
// len bytes: each kanji is two bytes and gives at most two digits). False
// when it is not one: 十 stands at most once, after at most one digit 二 to
// 九 and before at most one digit 一 to 九, and 〇 never goes with it.
bool kanji_number(const char* p, size_t len, char* out, size_t& out_len) {
  int digits[64];
  int count = 0;
  int ten_at = -1;
  for (size_t i = 0; i < len; i += 2) {
    if (count == 64) return false;
    if (starts_with(p + i, kKanjiTen)) {
      if (ten_at >= 0) return false;
      ten_at = count;
      digits[count++] = -1;
    } else {
      digits[count++] = kanji_digit(p + i);
    }
  }
  out_len = 0;
  if (ten_at < 0) {
    for (int i = 0; i < count; ++i) out[out_len++] = static_cast<char>('0' + digits[i]);
    return true;
  }
  const int before = ten_at;
  const int after = count - ten_at - 1;
  if (before > 1 || after > 1) return false;
  const int tens = before == 1 ? digits[0] : 1;
  const int units = after == 1 ? digits[count - 1] : 0;
  if (tens < 2 && before == 1) return false;  // 一十 and 〇十 are not written
  if (after == 1 && units == 0) return false;
  out[out_len++] = static_cast<char>('0' + tens);
  out[out_len++] = static_cast<char>('0' + units);
  return true;
}

// Rewrites every kanji numeral that stands directly before 年, 月 or 日 as
// ASCII digits, in place (the text never grows). False when such a run is
// no numeral.
bool kanji_numerals_to_ascii(char* word) {
  char* to = word;
  const char* p = word;
  while (*p != '\0') {
    if (!is_kanji_numeral(p)) {
      const size_t n = char_length(p);
      memmove(to, p, n);
      to += n;
      p += n;
      continue;
    }
    const char* run = p;
    while (is_kanji_numeral(p)) p += 2;
    const size_t len = static_cast<size_t>(p - run);
    if (starts_with(p, kYear) || starts_with(p, kMonth) || starts_with(p, kDay)) {
      char digits[128];
      size_t n = 0;
      if (len > sizeof digits || !kanji_number(run, len, digits, n)) return false;
      memcpy(to, digits, n);
      to += n;
    } else {
      memmove(to, run, len);
      to += len;
    }
  }
  *to = '\0';
  return true;
}

// The weekday in brackets at the end of a word: (土), （土）, (Sat). Returns
// the opening bracket, or nullptr when the word does not end so; the text
// between the brackets is not checked here.
const char* weekday_bracket(const char* word) {
  const size_t len = strlen(word);
  const char* open = nullptr;
  const char* close = nullptr;
  for (const char* p = word; *p != '\0'; p += char_length(p)) {
    if (*p == '(' || starts_with(p, kWideOpen)) open = p;
    if (*p == ')' || starts_with(p, kWideClose)) close = p;
  }
  if (open == nullptr || close == nullptr || close < open) return nullptr;
  const size_t close_len = *close == ')' ? 1 : strlen(kWideClose);
  const size_t open_len = *open == '(' ? 1 : strlen(kWideOpen);
  if (close + close_len != word + len || close == open + open_len || open == word) return nullptr;
  return open;
}

// The weekday named between the brackets (0 Sunday .. 6), from the weekday
// names (日 .. 土) or their Latin cells (Sun .. Sat); -1 for none.
int weekday_named(const char* text, size_t len, bool& latin) {
  for (int k = 0; k < 7; ++k) {
    const char* name = settings.you[k + 1];
    if (name[0] != '\0' && strnlen(name, kNameSlot) == len && memcmp(name, text, len) == 0) {
      latin = false;
      return k;
    }
    const char* cell = settings.dow + 4 * k;
    if (cell[0] != '\0' && strnlen(cell, 4) == len && memcmp(cell, text, len) == 0) {
      latin = true;
      return k;
    }
  }
  return -1;
}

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

// A western year written with leading zeros (0900) is still decimal: the
// zeros go, so that the number reader does not take it as hexadecimal.
void drop_leading_zeros(char* year) {
  char* digits = *year == '+' || *year == '-' ? year + 1 : year;
  size_t zeros = 0;
  while (digits[zeros] == '0' && is_digit(static_cast<uint8_t>(digits[zeros + 1]))) ++zeros;
  if (zeros > 0) memmove(digits, digits + zeros, strlen(digits + zeros) + 1);
}

// What the era part of 令和8年12月20日 names.
enum class EraPart { kEra, kWestern, kKyureki };

// 令和8年12月20日 in place: the era part stays at the start of the word and
// the numbers follow it as words of their own. The words are never longer
// than the markers they replace, so the word's own bytes hold them. The
// era part may be empty or 西暦 (a western date, 2027年2月1日) or the 旧暦
// column's title (a 旧暦 date); then the words are the numbers alone, with
// the letter K before them for 旧暦. typed is the word as given, for the
// message when the era part ends in a sign (令和-1年).
int split_era_word(char* word, char** out, char* scratch, size_t cap, bool& era, const char* typed) {
  // The era part is the text before the first digit, or before 元年 (元 also
  // begins era names such as 元和).
  char* p = word;
  for (;; p += char_length(p)) {
    if (*p == '\0' || (is_sjis_lead(static_cast<uint8_t>(*p)) && p[1] == '\0')) return 0;
    if (is_digit(static_cast<uint8_t>(*p))) break;
    if (p != word && starts_with(p, kFirstYear) && starts_with(p + strlen(kFirstYear), kYear)) break;
  }
  EraParts parts;
  if (!read_era_parts(p, parts)) return 0;
  // A sign before the year is no part of an era's name: the word is unreadable.
  if (p != word && p[-1] == '-') fatal("日付の語が読めません: %s\n", typed);
  const size_t era_len = static_cast<size_t>(p - word);
  EraPart kind = EraPart::kEra;
  if (era_len == 0 || (era_len == strlen(kWesternEra) && starts_with(word, kWesternEra))) {
    kind = EraPart::kWestern;
  } else if (settings.kname[0] != '\0' && strnlen(settings.kname, kNameSlot) == era_len &&
             memcmp(word, settings.kname, era_len) == 0) {
    kind = EraPart::kKyureki;
  }
  // A western date has no intercalary month.
  if (kind == EraPart::kWestern && parts.leap) fatal("日付の語が読めません: %s\n", typed);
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
  if (kind == EraPart::kEra) {
    out[count++] = word;
  } else if (kind == EraPart::kKyureki) {
    copy_text(scratch, cap, "K");
    out[count++] = scratch;
  }
  // The year written in the word is decimal, also with leading zeros.
  drop_leading_zeros(year_word);
  out[count++] = year_word;
  if (parts.month != nullptr) out[count++] = put_word(to, parts.month, parts.month_len, parts.leap);
  if (parts.day != nullptr) out[count++] = put_word(to, parts.day, parts.day_len, false);
  era = kind == EraPart::kEra;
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

// Y/M/D: digits only, one or more of year and one or two each of month and
// day (2027/2/1, 2027/02/01).
bool slashed_shape(const char* word) {
  const size_t year_len = digit_run(word);
  if (year_len == 0 || word[year_len] != '/') return false;
  const char* month = word + year_len + 1;
  const size_t month_len = digit_run(month);
  if (month_len < 1 || month_len > 2 || month[month_len] != '/') return false;
  const char* day = month + month_len + 1;
  const size_t day_len = digit_run(day);
  return day_len >= 1 && day_len <= 2 && day[day_len] == '\0';
}

int split_slashed_word(char* word, char** out) {
  if (!slashed_shape(word)) return 0;
  char* month = strchr(word, '/') + 1;
  char* day = strchr(month, '/') + 1;
  month[-1] = '\0';
  day[-1] = '\0';
  out[0] = word;
  out[1] = month;
  out[2] = day;
  return 3;
}

// YYYYMMDD: exactly eight digits. The words move right by one and two
// bytes, into a copy with room for them.
int split_compact_word(char* word, char** out, size_t cap) {
  if (strlen(word) != 8 || digit_run(word) != 8 || cap < 11) return 0;
  memmove(word + 8, word + 6, 2);
  memmove(word + 5, word + 4, 2);
  word[4] = '\0';
  word[7] = '\0';
  word[10] = '\0';
  out[0] = word;
  out[1] = word + 5;
  out[2] = word + 8;
  return 3;
}

// The abbreviated era date of forms without its weekday: the initial, then
// two or three numbers of one or two digits joined by one separator.
bool era_initial_shape(const char* word, size_t len) {
  if (len == 0 || initial_era(word[0]) == nullptr) return false;
  const char* end = word + len;
  const char* p = word + 1;
  char separator = 0;
  for (int part = 0;; ++part) {
    size_t n = 0;
    while (p + n < end && is_digit(static_cast<uint8_t>(p[n]))) ++n;
    if (n < 1 || n > 2) return false;
    p += n;
    if (p == end) return part >= 1;
    if (part == 2) return false;
    if (separator == 0 && (*p == '.' || *p == '/' || *p == '-')) separator = *p;
    if (separator == 0 || *p != separator) return false;
    ++p;
  }
}

// The length of the word without a weekday in brackets after it.
size_t without_weekday(const char* word) {
  const char* open = weekday_bracket(word);
  return open != nullptr ? static_cast<size_t>(open - word) : strlen(word);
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

bool is_era_initial_date(const char* word) { return era_initial_shape(word, without_weekday(word)); }

bool is_slashed_date(const char* word) {
  const size_t len = without_weekday(word);
  if (era_initial_shape(word, len)) return memchr(word, '/', len) != nullptr;
  char copy[kDateWord];
  if (len >= sizeof copy) return false;
  memcpy(copy, word, len);
  copy[len] = '\0';
  return slashed_shape(copy);
}

bool split_date_word(const char* word, OneWordDate& date) {
  date.count = 0;
  date.era = false;
  date.weekday = -1;
  date.latin_weekday = false;
  const size_t len = strlen(word);
  // The word is taken apart in the record's copy, which has room for the
  // compact form to grow.
  char* buf = date.text;
  if (len >= kDateWord) return false;
  memcpy(buf, word, len + 1);
  if (const char* open = weekday_bracket(buf)) {
    const size_t open_len = *open == '(' ? 1 : strlen(kWideOpen);
    const size_t close_len = buf[len - 1] == ')' ? 1 : strlen(kWideClose);
    const char* text = open + open_len;
    date.weekday = weekday_named(text, static_cast<size_t>(buf + len - close_len - text), date.latin_weekday);
    buf[open - buf] = '\0';
  }
  char** out = date.parts;
  int count = 0;
  if (era_initial_shape(buf, strlen(buf))) {
    // R8.12.20: the era's name, then the numbers split in place.
    copy_text(date.name, sizeof date.name, initial_era(buf[0]));
    out[count++] = date.name;
    char* p = buf + 1;
    while (*p != '\0') {
      out[count++] = p;
      p += digit_run(p);
      if (*p != '\0') *p++ = '\0';
    }
    date.era = true;
  } else if ((count = split_iso_word(buf, out)) > 0 || (count = split_slashed_word(buf, out)) > 0 ||
             (count = split_compact_word(buf, out, sizeof date.text)) > 0) {
    drop_leading_zeros(out[0]);
  } else if (kanji_numerals_to_ascii(buf)) {
    count = split_era_word(buf, out, date.name, sizeof date.name, date.era, as_typed(word));
  }
  if (count == 0) {
    date.weekday = -1;
    date.era = false;
    return false;
  }
  // A bracket that names no weekday leaves the word unreadable.
  if (weekday_bracket(word) != nullptr && date.weekday < 0) fatal("日付の語が読めません: %s\n", as_typed(word));
  date.count = count;
  return true;
}
