// The date operands of the comment file: when each is read, and its day
// for the line being annotated. An operand that reads the same for every
// line is read once, when the file is parsed; one whose day depends only on
// the year of the day shown (a month name with a day, as in "> January 1")
// is read once a year and kept in the year memo, keyed by the operand and
// the year; any other is read for every line that tests it.
#include <strings.h>

#include <cstring>

#include "calendar/calendar.h"
#include "input/input.h"
#include "output/annotate_entries.h"
#include "output/output.h"
#include "output/output_stages.h"
#include "text/sjis.h"
#include "settings/solar_views.h"

namespace annotate {
namespace {

bool year_memo_on = true;

// A date operand that reads the same for every line and whose reading
// cannot fail, prints nothing and changes nothing is read once, when the
// file is parsed: reading it early is then the same as reading it when its
// condition is tested. These are one to three numbers (a western date, not
// while era names stand in for it), five numbers (a long count; more set
// the width of the Maya column), and a letter F to J with a year and at
// most seven more numbers, or D or M with at most eight. Numbers are
// decimal words of up to seven characters, so that no year reaches the
// open ends. Everything else (a letter alone, which may ask for an end
// that its calendar lacks, month and era names, option words, times,
// today) is read when its condition is tested, for every line.
bool is_number_word(const char* w, size_t n) {
  size_t i = 0;
  if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
  if (i >= n || n > 7) return false;
  for (; i < n; ++i) {
    if (!is_digit(static_cast<unsigned char>(w[i]))) return false;
  }
  return true;
}

bool is_static_date(const char* text) {
  // Years near the open ends could be reached through the year offset.
  if (settings.yv > 0x3FFFFFFF || settings.yv < -0x3FFFFFFF) return false;
  int count = 0;
  char letter = 0;
  for (const char* p = text;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    const char* w = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    const size_t n = static_cast<size_t>(p - w);
    if (count == 0 && n == 1 && strchr("FGHIJDMfghijdm", *w) != nullptr) {
      letter = static_cast<char>(ascii_upper(static_cast<unsigned char>(*w)));
    } else if (!is_number_word(w, n)) {
      return false;
    }
    ++count;
  }
  if (letter == 'D' || letter == 'M') return count <= 9;
  if (letter != 0) return count >= 2 && count <= 9;
  if (settings.vv != kNone) return false;
  return (count >= 1 && count <= 3) || count == 5;
}

}  // namespace

// A date operand whose day depends only on the year of the day shown: a
// month name (of a calendar F to J), then at most a day and a weekday of
// up to four digits each. The date reader takes such a name's year from
// the day shown and reads nothing else that a line changes; the words
// cannot fail to read, print nothing and set nothing but the calendar last
// read. The name is of ASCII letters, so that it is no option word, no
// date in one word and no 旧暦 title; letter is its calendar.
bool is_year_date(const char* text, uint8_t& letter) {
  const char* first = text;
  while (*first == ' ' || *first == '\t') ++first;
  if (!is_letter(static_cast<unsigned char>(*first))) return false;
  char copy[kLineBuffer];
  copy_text(copy, sizeof copy, text);
  char* words[4];
  int count = 0;
  for (char* p = copy;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    if (count == 4) return false;
    words[count++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    if (*p != '\0') *p++ = '\0';
  }
  if (count == 0 || count > 3) return false;
  const char* name = words[0];
  const size_t n = strlen(name);
  if (n < 2) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!is_letter(static_cast<unsigned char>(name[i]))) return false;
  }
  if (strncmp(name, settings.kname, kNameSlot) == 0) return false;
  if (strncasecmp(name, "last", 4) == 0 || strncasecmp(name, "next", 4) == 0) return false;
  for (int k = 1; k < count; ++k) {
    const size_t len = strlen(words[k]);
    if (len > 4) return false;
    for (size_t i = 0; i < len; ++i) {
      if (!is_digit(static_cast<unsigned char>(words[k][i]))) return false;
    }
  }
  letter = '@';
  month_lookup(letter, name);
  return letter >= 'F' && letter <= 'J';
}

namespace {

int16_t no_option_words(const char*) { return 0; }

}  // namespace

DayNumber read_date(const char* text) {
  char words[kLineBuffer];
  copy_text(words, sizeof words, text);
  char* list[1] = {words};
  return parse_date(0, list, comment_word_applier != nullptr ? comment_word_applier : no_option_words);
}

Reading operand_reading(const char* operand) {
  if (is_static_date(operand)) return Reading::kOnce;
  uint8_t letter = '@';
  if (!is_year_date(operand, letter)) return Reading::kPerLine;
  return static_cast<Reading>(static_cast<unsigned>(Reading::kYearF) + (letter - 'F'));
}

int32_t year_of_day(const Entries& f, unsigned k) {
  YearsOfDay& y = f.years;
  if (!y.known || y.day != rendered_day || y.hour != time_of_day.hour) {
    y.known = true;
    y.day = rendered_day;
    y.hour = time_of_day.hour;
    y.asked = 0;
  }
  if ((y.asked >> k & 1) != 0) return y.years[k];
  y.asked |= 1u << k;
  const int32_t year = day_to_solar(rendered_day, calendar_at(static_cast<int>(k)), time_of_day.hour).year;
  if ((y.seen >> k & 1) != 0 && y.years[k] == year) return year;
  // A year other than the one seen last: a new stamp. When the stamps run
  // out, every day kept is dropped, and the years of the other calendars
  // are found again with new stamps.
  if (y.last_stamp == UINT16_MAX) {
    for (Condition& c : f.conditions) {
      if (per_year(c.reading)) c.stamp = 0;
    }
    y.seen = 0;
    y.asked = 1u << k;
    y.last_stamp = 0;
  }
  ++y.last_stamp;
  y.seen |= 1u << k;
  y.years[k] = year;
  y.stamps[k] = y.last_stamp;
  return year;
}

DayNumber date_operand(const Entries& f, const Condition& c) {
  if (c.reading == Reading::kOnce) return c.day;
  // A line without a day shown takes the year of today, which the stamps
  // do not follow.
  if (per_year(c.reading) && year_memo_on && rendered_day != kNone) {
    const unsigned k = year_calendar(c.reading);
    year_of_day(f, k);
    // The conditions are the entries' own; this one keeps its day.
    Condition& kept = const_cast<Condition&>(c);
    if (kept.stamp != f.years.stamps[k]) {
      kept.day = read_date(f.text(c.text));
      kept.stamp = f.years.stamps[k];
    }
    return kept.day;
  }
  return read_date(f.text(c.text));
}

}  // namespace annotate

void use_annotation_year_memo(bool on) { annotate::year_memo_on = on; }
