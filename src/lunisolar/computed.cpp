// The computed lunisolar calendar (see computed.h). A year's months are
// worked out once, from the month of one 冬至 to the month of the next, and
// kept in a small fixed cache; the day loop then only compares day numbers.
#include "lunisolar/computed.h"

#include <cstdint>

#include "calendar/almanac.h"
#include "calendar/astronomy.h"
#include "calendar/sky_table.h"
#include "platform/fatal.h"

namespace {

constexpr int32_t kFirstYear = -4000;
constexpr int32_t kEndYear = 8000;

// One span: the months from the month of 冬至 of year - 1 up to the month of
// 冬至 of year (which begins the next span).
constexpr int kMaxMonths = 13;
struct Span {
  int32_t year = INT32_MIN;  // none
  bool valid = false;
  int count = 0;                       // 12 or 13 months
  DayNumber start[kMaxMonths + 1] = {};  // start[count] begins the next span
  int8_t number[kMaxMonths] = {};      // month numbers, negative for the leap month
  int8_t first_month1 = 0;             // the index of month 1
};

// The month that holds a day, by its start days (count + 1 of them).
int month_holding(const Span& s, DayNumber day) {
  for (int i = 0; i < s.count; ++i) {
    if (day < s.start[i + 1]) return i;
  }
  return s.count;
}

// The JST day of new moon k, from the table of the sky in its years, and
// kept for the last days asked: neighbouring spans share their boundary
// months, and finding a span's first month asks for the days it then takes
// again.
constexpr int kMoonMemo = 32;
struct MoonDay {
  int32_t k = INT32_MIN;
  DayNumber day = 0;
};
MoonDay moon_memo[kMoonMemo];

DayNumber moon_day(int32_t k) {
  MoonDay& m = moon_memo[static_cast<uint32_t>(k) % kMoonMemo];
  if (m.k != k) {
    DayNumber day = 0;
    if (!tabulated_new_moon_day(k, day)) day = astro::new_moon_jst_day(k);
    m = {k, day};
  }
  return m.day;
}

// The month (lunation number) that holds a day. Inside the table the mean
// lunation of the day is near enough to start from; the steps below find
// the month either way.
int32_t month_of(DayNumber day) {
  DayNumber probe = 0;
  int32_t k = static_cast<int32_t>((day - 2451550) / 29.530588861);
  if (!tabulated_new_moon_day(k, probe)) k = astro::lunation_nearest(day);
  while (moon_day(k) > day) --k;
  while (moon_day(k + 1) <= day) ++k;
  return k;
}

// The 冬至 of a year and the month that holds it, kept for the last years
// asked: a span begins at the 冬至 the span before it ends at. The 中気 of
// a span's year are its terms 1, 3, ... 21 (大寒 to 小雪) and 23 (冬至).
constexpr int kWinterTerm = kTerms - 1;
struct Winter {
  int32_t year = INT32_MIN;
  DayNumber day = 0;
  int32_t month = 0;
};
constexpr int kWinterMemo = 4;
Winter winter_memo[kWinterMemo];

const Winter& winter(int32_t year) {
  Winter& w = winter_memo[static_cast<uint32_t>(year) % kWinterMemo];
  if (w.year != year) {
    DayNumber day = 0;
    if (!tabulated_term_day(year, kWinterTerm, day)) day = astro::solar_longitude_jst_day(270.0, gregorian_day(year, 12, 21));
    w = {year, day, month_of(day)};
  }
  return w;
}

void compute_span(Span& s, int32_t year) {
  s = Span{};
  s.year = year;
  // 冬至 of the year before and of the year, and the months that hold them.
  const Winter before = winter(year - 1);
  const Winter end = winter(year);
  const DayNumber w0 = before.day;
  const int32_t k0 = before.month;
  const int32_t k1 = end.month;
  const int32_t count = k1 - k0;
  if (count < 12 || count > kMaxMonths) return;  // no such sky: left invalid
  s.count = count;
  for (int i = 0; i <= count; ++i) s.start[i] = moon_day(k0 + i);
  for (int i = 0; i < count; ++i) {
    if (s.start[i + 1] <= s.start[i]) return;
  }
  // The 中気 days, 冬至 (270 degrees) first: which months hold one, and the
  // months of 春分, 夏至 and 秋分.
  bool has_term[kMaxMonths] = {};
  int principal[5] = {0, 0, 0, 0, count};
  for (int j = 0; j < 12; ++j) {
    const double degrees = 270.0 + 30.0 * j;
    DayNumber z = w0;
    if (j > 0 && !tabulated_term_day(year, 2 * j - 1, z))
      z = astro::solar_longitude_jst_day(degrees >= 360 ? degrees - 360 : degrees, w0 + 30.44 * j);
    const int i = month_holding(s, z);
    if (i < count) has_term[i] = true;
    if (j % 3 == 0) principal[j / 3] = i;
  }
  int leap = -1;
  if (count == 13) {
    // The quarter with three months between its two principal months has
    // the leap month: the first of those three without a 中気.
    for (int q = 0; q < 4 && leap < 0; ++q) {
      if (principal[q + 1] - principal[q] != 4) continue;
      for (int i = principal[q] + 1; i < principal[q + 1] && leap < 0; ++i) {
        if (!has_term[i]) leap = i;
      }
    }
    // Otherwise the first month of the span without a 中気, and failing
    // that the last month.
    for (int i = 1; i < count && leap < 0; ++i) {
      if (!has_term[i]) leap = i;
    }
    if (leap < 0) leap = count - 1;
  }
  int number = 11;
  for (int i = 0; i < count; ++i) {
    if (i == leap) {
      s.number[i] = static_cast<int8_t>(-s.number[i - 1]);
      continue;
    }
    s.number[i] = static_cast<int8_t>(number);
    if (number == 1) s.first_month1 = static_cast<int8_t>(i);
    number = number % 12 + 1;
  }
  s.valid = true;
}

// A few spans at a time: a run of days crosses one span boundary at a time,
// and a conversion back and forth needs at most two.
constexpr int kCacheSpans = 4;
Span cache[kCacheSpans];
int next_slot = 0;
int last_used = 0;

const Span& span_for(int32_t year) {
  if (cache[last_used].year == year) return cache[last_used];
  for (int i = 0; i < kCacheSpans; ++i) {
    if (cache[i].year == year) {
      last_used = i;
      return cache[i];
    }
  }
  last_used = next_slot;
  next_slot = (next_slot + 1) % kCacheSpans;
  compute_span(cache[last_used], year);
  return cache[last_used];
}

// The lunisolar year of month i of a span.
int32_t year_of(const Span& s, int i) { return i < s.first_month1 ? s.year - 1 : s.year; }

// The year table: the new year of table year y, and the table's last day
// (the end of the last month of its last year).
DayNumber table_new_year(int32_t y) {
  return gregorian_day(y, 1, 1) + lunisolar_table[y - lunisolar_first_year].new_year_offset();
}
DayNumber table_end() {
  const int32_t last = lunisolar_end_year - 1;
  return table_new_year(last) + lunisolar_year_length(lunisolar_table[last - lunisolar_first_year]);
}

bool table_date(DayNumber day, LunisolarDate& out, int16_t& length) {
  if (day < table_new_year(lunisolar_first_year) || day >= table_end()) return false;
  int32_t y = gregorian_year(day);
  if (y >= lunisolar_end_year) y = lunisolar_end_year - 1;
  if (day < table_new_year(y)) --y;
  int16_t month = 0, mday = 0;
  length = 0;
  if (!lunisolar_month_day(lunisolar_table[y - lunisolar_first_year], day - table_new_year(y), month, mday, length))
    return false;
  out = {y, month, mday};
  return true;
}

}  // namespace

bool computed_lunisolar_covers(DayNumber day) {
  return day >= gregorian_day(kFirstYear, 1, 1) && day < gregorian_day(kEndYear, 1, 1);
}

bool computed_lunisolar_date(DayNumber day, LunisolarDate& out, int16_t& length) {
  if (!computed_lunisolar_covers(day)) return false;
  // The span of a day: the one named after its Gregorian year, or the next
  // one for the days after its 冬至 month began, or the one before.
  int32_t year = gregorian_year(day);
  const Span* s = &span_for(year);
  if (s->valid && day >= s->start[s->count]) s = &span_for(year + 1);
  if (s->valid && day < s->start[0]) s = &span_for(s->year - 1);
  if (!s->valid || day < s->start[0] || day >= s->start[s->count]) return false;
  const int i = month_holding(*s, day);
  out = {year_of(*s, i), s->number[i], static_cast<int16_t>(day - s->start[i] + 1)};
  length = static_cast<int16_t>(s->start[i + 1] - s->start[i]);
  return true;
}

DayNumber computed_lunisolar_to_day(int32_t year, int16_t month, int16_t day) {
  const bool leap = month < 0;
  int m = leap ? -month : month;
  if (m < 1) m = 1;
  if (m > 12) m = 12;
  // Months 11 and 12 lie in the span of the next year. A date is read back
  // wherever the column shows one: the months of the years at both ends
  // that fall inside the days it covers.
  if (year < kFirstYear - 1 || year >= kEndYear) return kNone;
  const Span& s = span_for(m >= 11 ? year + 1 : year);
  if (!s.valid) return kNone;
  int found = -1;
  for (int i = 0; i < s.count && found < 0; ++i) {
    if (s.number[i] == (leap ? -m : m)) found = i;
  }
  if (found < 0 && leap) {
    warn("%s%2ld年閏%2d月はありません\n", "", year, m);
    for (int i = 0; i < s.count && found < 0; ++i) {
      if (s.number[i] == m) found = i;
    }
  }
  if (found < 0) return kNone;
  const int32_t length = s.start[found + 1] - s.start[found];
  int32_t d = day < 1 ? 1 : day > length ? length : day;
  const DayNumber result = s.start[found] + d - 1;
  return computed_lunisolar_covers(result) ? result : kNone;
}

bool computed_lunisolar_year(int32_t year, DayNumber& new_year, int& leap_month) {
  if (year < kFirstYear || year >= kEndYear - 1) return false;
  leap_month = 0;
  const Span& a = span_for(year);
  if (!a.valid) return false;
  new_year = a.start[a.first_month1];
  for (int i = a.first_month1; i < a.count; ++i) {
    if (a.number[i] < 0) leap_month = -a.number[i];
  }
  const Span& b = span_for(year + 1);
  if (!b.valid) return false;
  for (int i = 0; i < b.first_month1; ++i) {
    if (b.number[i] < 0) leap_month = -b.number[i];
  }
  return true;
}

namespace {

// The K column's last date: the next day, while it lies before limit (the
// end of the month, of the table or of the computed days before the table),
// is the next day of the same month.
struct KyurekiMemo {
  DayNumber day = 0;
  DayNumber limit = 0;  // none when not above day
  LunisolarDate date = {};
};
KyurekiMemo kyureki_memo;

bool kyureki_date_of(DayNumber day, LunisolarDate& out, DayNumber& limit) {
  int16_t length = 0;
  if (table_date(day, out, length)) {
    limit = day - out.mday + 1 + length;
    return true;
  }
  const DayNumber table_start = table_new_year(lunisolar_first_year);
  if (day >= table_start && day < gregorian_day(lunisolar_end_year, 1, 1)) return false;
  if (!computed_lunisolar_date(day, out, length)) return false;
  limit = day - out.mday + 1 + length;
  if (day < table_start && table_start < limit) limit = table_start;
  const DayNumber end = gregorian_day(kEndYear, 1, 1);
  if (end < limit) limit = end;
  return true;
}

}  // namespace

bool kyureki_date(DayNumber day, LunisolarDate& out) {
  KyurekiMemo& m = kyureki_memo;
  if (day == m.day + 1 && day < m.limit) {
    m.day = day;
    ++m.date.mday;
    out = m.date;
    return true;
  }
  DayNumber limit = 0;
  if (!kyureki_date_of(day, out, limit)) {
    m.limit = m.day;  // none
    return false;
  }
  m = {day, limit, out};
  return true;
}

DayNumber kyureki_to_day(int32_t year, int16_t month, int16_t day) {
  if (year >= lunisolar_first_year && year < lunisolar_end_year) {
    const LunisolarYear& rec = lunisolar_table[year - lunisolar_first_year];
    const int16_t m = static_cast<int16_t>(month < 0 ? -month : month);
    return table_new_year(year) + lunisolar_day_offset(rec, "", year, month < 0, m, day);
  }
  return computed_lunisolar_to_day(year, month, day);
}

namespace {

bool same_month(const LunisolarDate& a, const LunisolarDate& b) { return a.year == b.year && a.month == b.month; }

// The last day of the month that holds day (whose date is date): the month
// may go on past a change of source (the table and the computation), so
// the next stretch is looked at while it holds the same month.
bool month_last_day(DayNumber day, const LunisolarDate& date, DayNumber& last) {
  LunisolarDate d = date;
  DayNumber limit = 0;
  if (!kyureki_date_of(day, d, limit)) return false;
  for (int seams = 0; seams < 2; ++seams) {
    LunisolarDate next;
    DayNumber next_limit = 0;
    if (!kyureki_date_of(limit, next, next_limit) || !same_month(next, date)) break;
    limit = next_limit;
  }
  last = limit - 1;
  return true;
}

// A day of the month count months from the one that holds day (date),
// counting a leap month as a month: into to (a day of that month) and
// its date.
bool month_away(DayNumber day, const LunisolarDate& date, int32_t count, DayNumber& to, LunisolarDate& to_date) {
  to = day;
  to_date = date;
  while (count != 0) {
    const LunisolarDate from = to_date;
    // Over a change of source a month may come in two stretches; a step
    // goes on until the month differs.
    for (int seams = 0; seams < 3 && same_month(to_date, from); ++seams) {
      DayNumber limit = 0;
      LunisolarDate here;
      if (!kyureki_date_of(to, here, limit)) return false;
      to = count > 0 ? limit : to - here.mday;
      if (!kyureki_date_of(to, to_date, limit)) return false;
    }
    if (same_month(to_date, from)) return false;
    count += count > 0 ? -1 : 1;
  }
  return true;
}

}  // namespace

bool kyureki_step(DayNumber day, const LunisolarDate& date, RepeatStep step, int32_t& days) {
  if (step.unit != 'M' && step.unit != 'Y') return false;
  const int16_t count = static_cast<int16_t>(static_cast<uint32_t>(step.count) & 0xFFFF);
  if (count == 0) {
    days = 30;  // as the solar columns step a count of no years or months
    return true;
  }
  DayNumber target = kNone;
  if (step.unit == 'Y') {
    // The same month of the year count years on; a leap month that year
    // lacks is its regular month. A day past the month's end is its last.
    const int64_t y = int64_t{date.year} + count;
    if (y < kFirstYear || y >= kEndYear) return false;
    const int32_t year = static_cast<int32_t>(y);
    int16_t month = date.month;
    if (month < 0) {
      int leap = 0;
      if (year >= lunisolar_first_year && year < lunisolar_end_year) {
        leap = lunisolar_table[year - lunisolar_first_year].leap_month();
      } else {
        DayNumber new_year = 0;
        if (!computed_lunisolar_year(year, new_year, leap)) return false;
      }
      if (leap != -month) month = static_cast<int16_t>(-month);
    }
    target = kyureki_to_day(year, month, date.mday);
    if (target == kNone) return false;
  } else {
    DayNumber to = 0;
    LunisolarDate to_date;
    if (!month_away(day, date, count, to, to_date)) return false;
    DayNumber last = 0;
    if (!month_last_day(to, to_date, last)) return false;
    target = to - to_date.mday + date.mday;
    if (target > last) target = last;
  }
  days = target - day;
  return true;
}

bool kyureki_year_record(int32_t year, LunisolarYear& out, DayNumber& new_year, DayNumber& end) {
  if (year >= lunisolar_first_year && year < lunisolar_end_year) {
    out = lunisolar_table[year - lunisolar_first_year];
    new_year = table_new_year(year);
    end = new_year + lunisolar_year_length(out);
    return true;
  }
  if (year < kFirstYear || year >= kEndYear - 1) return false;
  // The year's months: from its month 1 to the end of its span, then those
  // of the next span before that span's month 1 (months 11 and 12, and a
  // leap month among them).
  const Span& a = span_for(year);
  if (!a.valid) return false;
  const Span a_copy = a;  // the next look-up may reuse the cache slot
  const Span& b = span_for(year + 1);
  if (!b.valid) return false;
  uint32_t word = 0;
  uint32_t extra = 0;
  const auto take = [&](const Span& s, int i) {
    const int32_t length = s.start[i + 1] - s.start[i];
    const int number = s.number[i];
    if (number < 0) {
      word |= static_cast<uint32_t>(-number);
      extra |= 2u | (length == 30 ? 1u : 0u);
    } else if (length == 30) {
      word |= 1u << (3 + number);
    }
  };
  for (int i = a_copy.first_month1; i < a_copy.count; ++i) take(a_copy, i);
  for (int i = 0; i < b.first_month1; ++i) take(b, i);
  new_year = a_copy.start[a_copy.first_month1];
  end = b.start[b.first_month1];
  const int32_t offset = new_year - gregorian_day(year, 1, 1);
  if (offset < 2 || offset > 63) return false;
  extra |= static_cast<uint32_t>(offset) << 2;
  out = {{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(extra)}};
  return true;
}

int rokuyo_index(int16_t month, int16_t mday) {
  const int m = month < 0 ? -month : month;
  const int r = (m + mday) % 6;
  return r < 0 ? r + 6 : r;
}
