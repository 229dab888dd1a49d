// The date expression parser: words of a date expression to one day number.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "lunisolar/computed.h"
#include "lunisolar/lunisolar.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "platform/text.h"

TimeOfDay time_of_day = {255, 0, 0};
uint8_t current_calendar = '@';
DayNumber rendered_day = kNone;
int16_t year_form_month = 0;
int16_t year_form_day = 0;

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
uint8_t first_byte(const char* word) { return static_cast<uint8_t>(word[0]); }

int16_t add_month_offset(int16_t month) { return low16(month + low16(settings.lv)); }
int16_t decimal16(const char* word) { return low16(parse_decimal(word)); }

// True when word is a prefix of the text held in a name slot.
bool prefix_of_slot(const char* word, size_t len, const char* slot) {
  if (len >= kNameSlot) return false;
  for (size_t i = 0; i < len; ++i) {
    if (slot[i] != word[i]) return false;
  }
  return true;
}

// Hook for the cyclic conditions: a name in the day position of an era date
// (a weekday name, for instance) is handed to the condition resolver as a
// condition word; the day of the month stays 1, so the result is the first
// matching day on or after the 1st.
void era_day_condition(const char* word) { queue_day_name(word); }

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
    return western_date(cal::add(c.year, settings.yv), add_month_offset(c.month), c.day);
  }
  if (n == 2) {
    return western_date(cal::add(parse_long(words[1]), settings.yv), add_month_offset(1), 1);
  }
  if (n <= 4) {
    uint8_t letter = '@';
    int16_t month = month_lookup(letter, words[2]);
    int16_t day = n == 4 ? decimal16(words[3]) : int16_t{1};
    if (letter != '@') {
      const SolarCalendar& rec = *calendar_record(letter);
      int32_t year = cal::add(cal::add(parse_radix_year(words[1], rec), settings.yv), before_new_year(rec, month, day));
      current_calendar = letter;
      return solar_to_day(rec, year, add_month_offset(month), day, 1, time_of_day.hour);
    }
    return western_date(cal::add(parse_long(words[1]), settings.yv), add_month_offset(month), day);
  }
  if (n == 5) {
    // Four numbers: year, month, week and weekday of a week calendar.
    for (int i = 0; i < kSolarCount; ++i) {
      const SolarCalendar& rec = calendar_at(i);
      if (rec.unit_word() <= 1) continue;
      uint8_t letter = static_cast<uint8_t>(kCalendarLetters[i]);
      current_calendar = letter;
      int16_t month = month_lookup(letter, words[2]);
      int16_t week = low16(decimal16(words[3]) + low16(settings.dv));
      return solar_to_day(rec, cal::add(parse_long(words[1]), settings.yv), add_month_offset(month), week,
                          decimal16(words[4]), time_of_day.hour);
    }
    fatal(kNoWeekCalendar);
  }
  if (n > kMaxWords + 1) fatal(kBadExpression);
  // Five to nine numbers: a Maya long count, most significant first.
  current_calendar = 'M';
  int32_t numbers[kMaxWords];
  int count = n - 1;
  for (int i = 0; i < count; ++i) numbers[i] = parse_long(words[i + 1]);
  return maya_numbers_to_day(numbers, count);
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
    return solar_to_day(rec, cal::add(year, settings.yv), add_month_offset(m1), day, wd, time_of_day.hour);
  }

  uint8_t c1 = first_byte(w1);
  bool era = c1 == '\0' || is_era_mark(c1) || (w1[1] != '\0' && !is_digit_or_sign(first_byte(w1 + 1)));
  if (era) {
    int16_t day = 1;
    if (n > 4) {
      if (is_digit_or_sign(first_byte(words[4]))) {
        day = decimal16(words[4]);
      } else {
        era_day_condition(words[4]);
      }
    }
    int16_t month = n > 3 ? decimal16(words[3]) : int16_t{1};
    int32_t year;
    if (n <= 2) {
      year = kPlusInf;
    } else if (is_digit_or_sign(first_byte(words[2]))) {
      year = cal::add(parse_long(words[2]), settings.yv);
    } else {
      // A sexagenary year: stem and branch names.
      int stem = 10, branch = 12;
      for (int i = 0; i < 10 && stem == 10; ++i) {
        if (find_pattern(words[2], settings.kan[i]) != nullptr) stem = i;
      }
      for (int i = 0; i < 12 && branch == 12; ++i) {
        if (find_pattern(words[2], settings.shi[i]) != nullptr) branch = i;
      }
      year = static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(13 * stem + branch));
    }
    current_calendar = 'W';
    return era_lookup(words[1], year, add_month_offset(month), day);
  }

  // A calendar letter; only its first byte counts.
  uint8_t upper = static_cast<uint8_t>(ascii_upper(c1));
  bool capital = c1 == upper;
  bool has_year = n > 2;
  int32_t number = has_year ? parse_long(words[2]) : (capital ? kPlusInf : kNone);
  int16_t month = n > 3 ? month_lookup(c1, words[3]) : int16_t{1};
  int16_t day = n > 4 ? decimal16(words[4]) : int16_t{1};
  int16_t weekday = 1;
  if (n > 5) weekday = is_digit_or_sign(first_byte(words[5])) ? low16(parse_long(words[5])) : int16_t{1};
  current_calendar = upper;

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
        year = parse_radix_year(words[2], rec);
        if (before_new_year(rec, month, day)) year = cal::add(year, 1);
        year = cal::add(year, settings.yv);
      }
      return solar_to_day(rec, year, add_month_offset(month), day, weekday, time_of_day.hour);
    }
    case 'D':
      return has_year ? number : (capital ? 2400001 : 0);
    case 'K': {
      // A 旧暦 date: of the year table to 1872, computed before and after.
      // The letter alone is the first (k) or last (K) day of the k column.
      if (!has_year) return capital ? settings.Kv : settings.kv;
      const DayNumber day_number = kyureki_to_day(cal::add(number, settings.yv), add_month_offset(month), day);
      if (day_number == kNone) fatal(kBadExpression);
      return day_number;
    }
    case 'B':
      year_form_month = add_month_offset(month);
      year_form_day = day;
      return has_year ? cal::add(number, settings.yv) : number;
    case 'M': {
      int32_t baktun = has_year ? number : (capital ? 13 : 0);
      int32_t katun = n > 3 ? month : 0;
      int32_t tun = n > 4 ? day : 0;
      int32_t uinal = n > 5 ? weekday : 0;
      int32_t kin = n > 6 ? decimal16(words[6]) : 0;
      return maya_lettered_to_day(baktun, katun, tun, uinal, kin);
    }
    case 'R':
      // The rest is a date expression of its own: Easter of its year.
      return easter(c1, parse_date(static_cast<int16_t>(n - 1), words + 1, apply), time_of_day.hour);
    default:
      fatal(kBadExpression);
  }
}

}  // namespace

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
  int sign = 1;
  if (word[0] == '-') {
    sign = -1;
    ++word;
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
        return static_cast<int16_t>(sign * j);
      }
    }
  }
  return low16(static_cast<int32_t>(static_cast<uint32_t>(sign) * static_cast<uint32_t>(parse_decimal(word))));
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

DayNumber western_date(int32_t year, int16_t month, int16_t mday) {
  const WesternDay w = western_to_day(year, month, mday, time_of_day.hour);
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
  // A time of day ends the date words, wherever it stands; more than nine
  // date words before it are refused.
  for (int16_t i = 1; i < n; ++i) {
    if (parse_time(words[i])) {
      n = i;
      break;
    }
  }
  if (n > kMaxWords + 1) fatal(kBadExpression);
  if (n > 1) {
    const char* w1 = words[1];
    uint8_t c = first_byte(w1);
    if (c == '\0' || is_letter(c) || is_kana_letter(c) || is_sjis_lead(c) || is_era_mark(c)) {
      return parse_lettered_date(n, words, apply);
    }
  }
  return parse_numeric_date(n, words);
}
