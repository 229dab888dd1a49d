// The date expression parser: words of a date expression to one day number.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "input/number_words.h"
#include "lunisolar/computed.h"
#include "lunisolar/lunisolar.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/encode.h"
#include "text/sjis.h"
#include "settings/solar_views.h"

TimeOfDay time_of_day = {255, 0, 0};
uint8_t current_calendar = '@';
DayNumber rendered_day = kNone;
int16_t year_form_month = 0;
int16_t year_form_day = 0;
const char* (*typed_word_lookup)(const char* word) = nullptr;

namespace {

constexpr int kMaxWords = 9;
constexpr const char* kBadExpression =
    "暦指定が不正です\n";
constexpr const char* kNoWeekCalendar =
    "適切な太陽暦が選択できません\n";
// First bytes that make a word an era pattern.
constexpr const char* kEraMarks = "^.(),*$@?!_";
constexpr char kCalendarLetters[] = "FGHIJ";
constexpr const char* kFullWidthSpace = "　";

bool is_era_mark(uint8_t c) { return c != '\0' && strchr(kEraMarks, c) != nullptr; }
bool is_kana_letter(uint8_t c) { return c >= 0xA6 && c <= 0xDF; }

using number_words::add_month_offset;
using number_words::checked;
using number_words::decimal16;
using number_words::era_month_of;
using number_words::first_byte;
using number_words::is_radix_year_word;
using number_words::kNotADateWord;
using number_words::kYearOutOfRange;
using number_words::looks_like_utf8;
using number_words::maya_fits;
using number_words::month_of;
using number_words::number_of;
using number_words::radix_year_of;
using number_words::solar_day;
using number_words::unreadable;
using number_words::year_sum;

// Hook for the cyclic conditions: a name in the day position of an era date
// (a weekday name, for instance) is handed to the condition resolver as a
// condition word; the day of the month stays 1, so the result is the first
// matching day on or after the 1st.
void era_day_condition(const char* word) {
  char entry[kConditionText];
  const size_t len = strlen(word);
  if (len + 2 <= sizeof entry) {
    memcpy(entry, word, len);
    entry[len] = '/';
    entry[len + 1] = '\0';
    checked(word, condition_names_something(entry));
  }
  queue_day_name(word);  // refuses what does not fit
}

// hour:minute[:second], each part digits (the minute and second may be
// left empty, as the reader allows).
bool whole_time(const char* word) {
  const char* p = word;
  for (int part = 0; part < 3; ++part) {
    while (is_digit(static_cast<uint8_t>(*p))) ++p;
    if (*p == '\0') return part > 0;
    if (*p != ':' || part == 2) return false;
    ++p;
  }
  return false;
}

// An era date in one word is read within its era (set while it is parsed),
// with the number of its words: 2 for a year alone, 3 with its month.
bool within_era = false;
int within_parts = 0;
// The first word as typed, for the message of a weekday that is not the
// date's.
char typed_first[kDateWord];

// A calendar letter followed by digits and '.', '/' or '-' that is no date
// of the one-word shapes (R8.12.20x, K8.1.1, D8.1.1) would be read as the
// letter alone: refused by name.
void refuse_lettered_shape(const char* word) {
  if (!is_letter(first_byte(word)) || !is_digit(first_byte(word + 1))) return;
  if (strpbrk(word, "./-") != nullptr) unreadable(word);
}

DayNumber today_gregorian() {
  ClockDate c = clock_date();
  return solar_to_day(calendar_at(kCalG), c.year, c.month, c.day, 1, time_of_day.hour);
}

DayNumber parse_numeric_date(int16_t n, char** words) {
  if (n == 1) {
    ClockDate c = clock_date();
    if (time_of_day.hour == 255) {
      ClockTime t = clock_time();
      time_of_day = {t.hour, t.minute, t.second};
    }
    return western_date(year_sum(c.year, settings.yv), add_month_offset(c.month), c.day);
  }
  if (n == 2) {
    return western_date(year_sum(number_of(words[1]), settings.yv), add_month_offset(1), 1);
  }
  if (n <= 4) {
    uint8_t letter = '@';
    int16_t month = month_of(letter, words[2]);
    int16_t day = n == 4 ? decimal16(words[3]) : int16_t{1};
    if (letter != '@') {
      const SolarCalendar& rec = *calendar_record(letter);
      int32_t year = year_sum(year_sum(radix_year_of(words[1], rec), settings.yv), before_new_year(rec, month, day));
      current_calendar = letter;
      return solar_day(rec, year, add_month_offset(month), day, 1);
    }
    return western_date(year_sum(number_of(words[1]), settings.yv), add_month_offset(month), day);
  }
  if (n == 5) {
    // Four numbers: year, month, week and weekday of a week calendar.
    for (int i = 0; i < kSolarCount; ++i) {
      const SolarCalendar& rec = calendar_at(i);
      if (rec.unit_word() <= 1) continue;
      uint8_t letter = static_cast<uint8_t>(kCalendarLetters[i]);
      current_calendar = letter;
      const int32_t year = number_of(words[1]);
      int16_t month = month_of(letter, words[2]);
      int16_t week = low16(decimal16(words[3]) + low16(settings.dv));
      return solar_day(rec, year_sum(year, settings.yv), add_month_offset(month), week, decimal16(words[4]));
    }
    fatal(kNoWeekCalendar);
  }
  if (n > kMaxWords + 1) fatal(kBadExpression);
  // Five to nine numbers: a Maya long count, most significant first.
  current_calendar = 'M';
  int32_t numbers[kMaxWords];
  int count = n - 1;
  int64_t v = 0;
  for (int i = 0; i < count; ++i) {
    numbers[i] = number_of(words[i + 1]);
    if (v > -(int64_t{1} << 40) && v < (int64_t{1} << 40)) v = v * (i == count - 2 ? 18 : 20) + numbers[i];
  }
  maya_fits(v);
  return maya_long_count(numbers, count);
}

DayNumber parse_lettered_date(int16_t n, char** words, WordApplier apply) {
  const char* w1 = words[1];
  uint8_t letter = '@';
  int16_t m1 = month_lookup(letter, w1);

  if (letter != '@') {
    // A month name: that month of the current year (of the rendered line).
    const SolarCalendar& rec = *calendar_record(letter);
    DayNumber base = rendered_day != kNone ? rendered_day : today_gregorian();
    const int32_t year = day_to_solar(base, rec, time_of_day.hour).year;
    current_calendar = letter;
    int16_t day = n > 2 ? decimal16(words[2]) : int16_t{1};
    int16_t wd = n > 3 ? decimal16(words[3]) : int16_t{1};
    return solar_day(rec, year_sum(year, settings.yv), add_month_offset(m1), day, wd);
  }

  uint8_t c1 = first_byte(w1);
  bool era = c1 == '\0' || is_era_mark(c1) || (w1[1] != '\0' && !is_digit_or_sign(first_byte(w1 + 1)));
  if (era && is_letter(c1) && settings.copro[0] == '\0') {
    // No era of the built-in lists has a name of ASCII letters alone (help,
    // xyz); a co-program may know such names, and is asked as before.
    bool ascii = true;
    for (const char* p = w1; *p != '\0'; ++p) ascii = ascii && static_cast<uint8_t>(*p) < 0x80;
    if (ascii) fatal(kNotADateWord, as_typed(w1));
  }
  if (era) {
    int16_t day = 1;
    if (n > 4) {
      if (is_digit_or_sign(first_byte(words[4]))) {
        day = decimal16(words[4]);
      } else {
        era_day_condition(words[4]);
      }
    }
    int16_t month = n > 3 ? era_month_of(words[3]) : int16_t{1};
    int32_t year;
    if (n <= 2) {
      year = kPlusInf;
    } else if (is_digit_or_sign(first_byte(words[2]))) {
      year = year_sum(number_of(words[2]), settings.yv);
    } else {
      // A sexagenary year: stem and branch names.
      int stem = 10, branch = 12;
      for (int i = 0; i < 10 && stem == 10; ++i) {
        if (find_pattern(words[2], settings.kan[i]) != nullptr) stem = i;
      }
      for (int i = 0; i < 12 && branch == 12; ++i) {
        if (find_pattern(words[2], settings.shi[i]) != nullptr) branch = i;
      }
      checked(words[2], stem != 10 || branch != 12);
      year = static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(13 * stem + branch));
    }
    current_calendar = 'W';
    return era_date(words[1], year, add_month_offset(month), day, within_era);
  }

  // A calendar letter; only its first byte counts.
  uint8_t upper = static_cast<uint8_t>(ascii_upper(c1));
  bool capital = c1 == upper;
  bool has_year = n > 2;
  current_calendar = upper;
  if (upper == 'R') {
    // The rest is a date expression of its own: Easter of its year.
    return easter(easter_rule(c1), parse_date(static_cast<int16_t>(n - 1), words + 1, apply), time_of_day.hour);
  }
  if (strchr("FGHIJDBKM", upper) == nullptr) fatal(kBadExpression);
  // The solar calendars read the year in parts of their radix.
  const bool solar = upper != 'D' && upper != 'B' && upper != 'K' && upper != 'M';
  int32_t number = capital ? kPlusInf : kNone;
  if (has_year && solar) checked(words[2], is_radix_year_word(words[2]));
  if (has_year && !solar) number = number_of(words[2]);
  int16_t month = n > 3 ? month_of(c1, words[3]) : int16_t{1};
  int16_t day = n > 4 ? decimal16(words[4]) : int16_t{1};
  int16_t weekday = n > 5 ? low16(number_of(words[5])) : int16_t{1};

  switch (upper) {
    case 'F':
    case 'G':
    case 'H':
    case 'I':
    case 'J': {
      const SolarCalendar& rec = *calendar_record(upper);
      if (n == 3 && rec.new_year_month() >= 1) {
        month = rec.new_year_month();
        day = rec.new_year_day();
      }
      int32_t year = number;
      if (has_year) {
        year = radix_year_of(words[2], rec);
        if (before_new_year(rec, month, day)) year = year_sum(year, 1);
        year = year_sum(year, settings.yv);
      }
      return solar_day(rec, year, add_month_offset(month), day, weekday);
    }
    case 'D':
      return has_year ? number : (capital ? 2400001 : 0);
    case 'K': {
      // A 旧暦 date: of the year table to 1872, computed before and after.
      // The letter alone is the first (k) or last (K) day of the k column.
      if (!has_year) return capital ? settings.Kv : settings.kv;
      // A month is 1 to 12, negative for the leap month, as in era dates.
      const int16_t m = add_month_offset(month);
      if (m == 0 || m > 12 || m < -12) fatal("月の指定が不正です\n");
      const DayNumber day_number = kyureki_to_day(year_sum(number, settings.yv), m, day);
      if (day_number == kNone) fatal(kBadExpression);
      return day_number;
    }
    case 'B':
      year_form_month = add_month_offset(month);
      year_form_day = day;
      return has_year ? year_sum(number, settings.yv) : number;
    case 'M': {
      int32_t baktun = has_year ? number : (capital ? 13 : 0);
      int32_t katun = n > 3 ? month : 0;
      int32_t tun = n > 4 ? day : 0;
      int32_t uinal = n > 5 ? weekday : 0;
      int32_t kin = n > 6 ? decimal16(words[6]) : 0;
      maya_fits(((((int64_t{baktun} * 20 + katun) * 20 + tun) * 18 + uinal) * 20) + kin);
      return maya_lettered_to_day(baktun, katun, tun, uinal, kin, settings.mepoch[kMayaCorrelation]);
    }
    default:
      fatal(kBadExpression);
  }
}

}  // namespace


EraReporting era_reporting = {nullptr, nullptr};

DayNumber maya_long_count(const int32_t* numbers, int count) {
  // A long count of six or more places is shown with as many, unless the
  // places to show were chosen.
  if (count >= 6 && settings.umv < 0) settings.umv = count;
  return maya_numbers_to_day(numbers, count, settings.mepoch[kMayaCorrelation]);
}

namespace {

// A western date of a day, as the manual writes dates: Gregorian from
// 1582-10-15, Julian before.
SolarDate western_of(DayNumber day) {
  constexpr DayNumber kGregorianReform = 2299161;
  return day_to_solar(day, calendar_at(day >= kGregorianReform ? kCalG : kCalJ), kNoHour);
}

}  // namespace

DayNumber era_date(char* name, int32_t year, int16_t month, int16_t day, bool within) {
  const EraLookup found = era_lookup(name, year, month, day, era_reporting.list, within);
  if (found.day != kNone && within && found.era_first != kNone) {
    // An era date in one word names a day of its era.
    // A year or a month alone in which the era begins is its first day
    // (平成元年 is 1989-01-08).
    const int16_t typed_month = month < 0 ? static_cast<int16_t>(-month) : month;
    const bool partial = within_parts == 2 || (within_parts == 3 && typed_month == found.era_first_month);
    if (found.day < found.era_first && partial && year == found.era_first_year) return found.era_first;
    if (found.day < found.era_first) {
      const SolarDate f = western_of(found.era_first);
      fatal("%s は%sの初日 %ld-%02d-%02d より前です\n", typed_first, name, static_cast<long>(f.year), f.month,
            f.mday);
    }
    if (found.era_last != kPlusInf && found.day > found.era_last) {
      const SolarDate l = western_of(found.era_last);
      fatal("%s は%sの最終日 %ld-%02d-%02d より後です\n", typed_first, name, static_cast<long>(l.year), l.month,
            l.mday);
    }
  }
  if (found.day != kNone) return found.day;
  if (found.matches == 0 && looks_like_utf8(name)) {
    fatal("%s: UTF-8 の文字のようです (端末の文字コードは Shift-JIS です)\n", name);
  }
  // Without a name the pattern matched every entry; "*" says so in messages.
  const char* shown = name[0] != '\0' ? name : "*";
  if (found.matches == 0) {
    if (settings.copro[0] != '\0' && era_reporting.run_copro != nullptr)
      era_reporting.run_copro(shown, year, month, day, found.listing);
    fatal("%s: 該当する年号はありません\n", shown);
  }
  if (found.listing) fatal("該当する年号は %d 個です\n", found.matches);
  fatal("該当する年号は %d 個しかありません\n", found.matches);
}

DayNumber western_date(int32_t year, int16_t month, int16_t mday) {
  // With the variable v set a plain date is a date of that era system.
  if (settings.vv != kNone) {
    char no_name[1] = {'\0'};
    current_calendar = 'W';
    return era_date(no_name, year, month, mday, false);
  }
  const WesternDay w = western_to_day(western_list(), year, month, mday, time_of_day.hour);
  const SolarCalendar* rec = calendar_record(w.calendar);
  if (rec != nullptr && solar_day_wrapped(*rec, year, w.day, time_of_day.hour))
    fatal(kYearOutOfRange, static_cast<long>(year));
  current_calendar = w.calendar;
  return w.day;
}

DayNumber parse_date(int16_t n, char** words, WordApplier apply) {
  current_calendar = '@';
  char* split[kMaxWords + 1];
  if (n == 0) {
    // One text: a full-width space counts as two blanks.
    char* text = words[0];
    for (char* p = const_cast<char*>(sjis_strstr(text, kFullWidthSpace)); p != nullptr;
         p = const_cast<char*>(sjis_strstr(p, kFullWidthSpace))) {
      p[0] = ' ';
      p[1] = ' ';
    }
    char* p = text;
    int count = 0;
    for (;;) {
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == '\0') break;
      if (count == kMaxWords) fatal(kBadExpression);
      split[++count] = p;
      while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
      if (*p != '\0') *p++ = '\0';
    }
    if (count == 0) split[++count] = p;  // the empty word
    split[0] = text;
    words = split;
    n = static_cast<int16_t>(count + 1);
  }
  // Leading option words are applied and dropped.
  while (n > 1 && apply(words[1]) != 0) {
    ++words;
    --n;
  }
  // Full-width digits are digits in every date word.
  for (int16_t i = 1; i < n; ++i) wide_digits_to_ascii(words[i]);
  // A time of day ends the date words, wherever it stands; more than nine
  // date words before it are refused.
  for (int16_t i = 1; i < n; ++i) {
    if (parse_time(words[i])) {
      // The time is read whole: hour, minute and second as numbers.
      checked(words[i], whole_time(words[i]));
      n = i;
      break;
    }
  }
  if (n > kMaxWords + 1) fatal(kBadExpression);
  // A first word that is a whole date in one word (令和8年12月20日, R8.12.20,
  // 2026-12-20, 2027/2/1, 20270201) stands for the words it is made of;
  // the 旧暦 column's title stands for its letter K.
  char* joined[kMaxWords + 4];
  static OneWordDate one;
  static char kyureki_letter[] = "K";
  bool one_word = false;
  if (n > 1) {
    if (settings.kname[0] != '\0' && strncmp(words[1], settings.kname, kNameSlot) == 0) {
      words[1] = kyureki_letter;
    } else if (split_date_word(words[1], one)) {
      const int k = one.count;
      if (n - 1 + k - 1 > kMaxWords) fatal(kBadExpression);
      copy_text(typed_first, sizeof typed_first, as_typed(words[1]));
      joined[0] = words[0];
      for (int i = 0; i < k; ++i) joined[1 + i] = one.parts[i];
      for (int16_t i = 2; i < n; ++i) joined[k + i - 1] = words[i];
      words = joined;
      n = static_cast<int16_t>(n + k - 1);
      one_word = true;
    } else {
      refuse_lettered_shape(words[1]);
    }
  }
  // An era date in one word must lie within its era; the several-word form
  // keeps its arithmetic (平成 31 5 1 is 2019-05-01).
  within_era = one_word && one.era;
  within_parts = one_word ? one.count : 0;
  const int weekday = one_word ? one.weekday : -1;
  const bool latin = one.latin_weekday;
  DayNumber day = kNone;
  bool lettered = false;
  if (n > 1) {
    const char* w1 = words[1];
    uint8_t c = first_byte(w1);
    lettered = c == '\0' || is_letter(c) || is_kana_letter(c) || is_sjis_lead(c) || is_era_mark(c);
  }
  day = lettered ? parse_lettered_date(n, words, apply) : parse_numeric_date(n, words);
  within_era = false;
  if (weekday >= 0) {
    // The weekday in brackets is the date's own: 2451545 is a Saturday.
    const int actual = floor_divmod(cal::add(day, 1), 7).rem;
    if (actual != weekday) {
      const char* name = latin ? settings.dow + 4 * actual : settings.you[actual + 1];
      fatal("曜日が違います: %s の曜日は %s です\n", typed_first, name);
    }
  }
  return day;
}
