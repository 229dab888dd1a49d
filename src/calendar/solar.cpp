// Conversion between day numbers and dates of a parametric solar calendar.
// Internally a date is (counting year, counting month from 0, units into the
// month); the counting year starts with displayed month month_offset + 1.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"

namespace {

constexpr int kMonthEntries = 13;  // month_length entries 0 to 12
constexpr int kCycleEntries = 4;   // cycle_units / cycle_years entries 0 to 3

using cal::add;
using cal::mul;
using cal::sub;

[[noreturn]] void not_usable() { calendar_fault(CalendarFault::kNotMeanSolar, ""); }

// Nested cycles in use; the entry after them is the insertion slot, so at
// most three cycles fit the four entries.
int cycle_levels(const SolarCalendar& rec) {
  const int levels = rec.levels();
  if (levels < 0) return 0;
  return levels < kCycleEntries ? levels : kCycleEntries - 1;
}

// The title up to its first blank.
void short_title(const SolarCalendar& rec, char (&out)[kRecordName]) {
  const char* title = rec.names[0];
  size_t n = 0;
  while (n < kRecordName - 1 && title[n] != '\0' && title[n] != ' ') {
    out[n] = title[n];
    ++n;
  }
  out[n] = '\0';
}

}  // namespace

int32_t day_start_shift(const SolarCalendar& rec, Hour hour) {
  const int h = hour == kNoHour ? 0 : hour;
  const int8_t diff = static_cast<int8_t>(static_cast<uint8_t>(h - rec.day_start_hour()));
  return floor_divmod(diff, 24).quot;
}

bool year_bound(const SolarCalendar& rec, int32_t year, DayNumber& out) {
  char title[kRecordName];
  if (year == kPlusInf) {
    if (rec.last_day() != kPlusInf) {
      out = rec.last_day();
      return true;
    }
    short_title(rec, title);
    calendar_fault(CalendarFault::kNoLastDay, title);
  }
  if (year == kNone) {
    if (rec.first_day() != kNone) {
      out = rec.first_day();
      return true;
    }
    short_title(rec, title);
    calendar_fault(CalendarFault::kNoFirstDay, title);
  }
  return false;
}

const SolarCalendar& month_table_record(const SolarContext& ctx, int32_t year, const SolarCalendar& rec) {
  if (rec.unit_word() < 0 || rec.months_per_year() != 12 || rec.alt_modulus() == 0) return rec;
  if (floor_divmod(year, rec.alt_modulus()).rem != rec.alt_residue()) return *ctx.alternate;
  return rec;
}

DayNumber solar_to_day(const SolarContext& ctx, const SolarCalendar& rec, int32_t year, int16_t month,
                       int16_t day, int16_t weekday, Hour hour) {
  int32_t u = rec.unit();
  const SolarCalendar& alt = month_table_record(ctx, year, rec);
  DayNumber bound = 0;
  if (year_bound(rec, year, bound)) return bound;
  const int16_t d = static_cast<int16_t>(day - day_start_shift(rec, hour));

  const QuotRem qm = floor_divmod(sub(sub(month, 1), rec.month_offset()), rec.months_per_year());
  const int32_t counting_month = qm.rem;
  int32_t y = rec.year_multiplier() != 0 ? add(mul(year, rec.year_multiplier()), qm.quot) : add(year, qm.quot);
  if (u < 0) not_usable();

  int32_t n = d - 1;
  const int levels = cycle_levels(rec);
  for (int i = levels - 1; i >= 0; --i) {
    const int32_t units = rec.cycle_units(i);
    const int32_t years = rec.cycle_years(i);
    const int32_t phase = rec.cycle_phase(i);
    const QuotRem qr = floor_divmod(y, years);
    y = qr.quot;
    n = add(n, sub(cal::trunc_div(mul(units, add(qr.rem, phase)), years), cal::trunc_div(mul(units, phase), years)));
  }
  n = add(n, mul(y, rec.cycle_units(0)));
  // Months past the table's last entry have no length of their own.
  for (int32_t j = 0; j < counting_month && j < kMonthEntries; ++j) n = add(n, alt.month_length(j));

  if (u == 0) {
    if (add(n, rec.epoch()) < ctx.correction_day()) n = add(n, 1);
    u = 1;
  }
  const int32_t period = rec.cycle_units(levels);
  if (period > 0) n = add(n, mul(floor_divmod(n, period).quot, rec.cycle_years(levels)));
  return sub(add(add(mul(u, n), weekday), rec.epoch()), 1);
}

namespace {

constexpr int64_t kInt32Max = INT32_MAX;

// How many further days a stage keeps its course: a value v that grows by
// one a day must stay a 32-bit number.
inline int64_t room_above(int64_t v) { return kInt32Max - v; }

// The full conversion. With slack non-null it also counts the days after
// this one that fall in the same month, each one day of the month further
// on, with no stage of the arithmetic taking another branch (a new period,
// cycle, year or month) or wrapping: 0 when it cannot tell. alt is set to
// the record whose month table was read.
template <bool kCount>
SolarDate convert(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour, int64_t* slack, int32_t* dom_out,
                  const SolarCalendar** alt_out) {
  int32_t u = rec.unit();
  // Days are counted only for calendars of one unit a day.
  int64_t s = kCount && u == 1 ? kInt32Max : 0;
  int32_t d = day;
  if (u == 0) {
    if (d < ctx.correction_day()) d = sub(d, 1);
    u = 1;
  }
  d = add(d, add(day_start_shift(rec, hour), rec.day_offset()));
  if (u < 0) not_usable();
  if constexpr (kCount) s = std::min(s, room_above(d));

  // The units from the epoch are counted in 64 bits up to the outermost
  // cycle: the days near the ends of the range lie further than 2^31 from
  // an epoch, and a wrapped count would name a year at the other end.
  const QuotRem64 nw = floor_divmod64(int64_t{d} - rec.epoch(), u);
  int64_t n = nw.quot;
  const int16_t weekday = static_cast<int16_t>(nw.rem + 1);
  if constexpr (kCount) s = std::min(s, room_above(n));

  const int levels = cycle_levels(rec);
  const int32_t period = rec.cycle_units(levels);
  if (period > 0) {
    const int32_t inserted = rec.cycle_years(levels);
    const QuotRem64 pk = floor_divmod64(n, add(period, inserted));
    if constexpr (kCount) s = std::min(s, int64_t{add(period, inserted)} - 1 - pk.rem);
    n -= pk.quot * inserted;
    if constexpr (kCount) s = std::min(s, room_above(n));
  }
  const QuotRem64 outer = floor_divmod64(n, rec.cycle_units(0));
  int32_t y = cal::wrap(outer.quot);
  int32_t r = outer.rem;
  if constexpr (kCount) s = std::min(s, int64_t{rec.cycle_units(0)} - 1 - r);
  for (int i = 0; i < levels; ++i) {
    const int32_t units = rec.cycle_units(i);
    const int32_t years = rec.cycle_years(i);
    const int32_t phase = rec.cycle_phase(i);
    r = add(r, cal::trunc_div(mul(units, phase), years));
    if (kCount && s > 0) {
      // The period k = (years * (r + 1) - 1) / units stays the same while
      // the numerator stays below (k + 1) * units.
      const int64_t top = int64_t{years} * (int64_t{r} + 1);
      // A cycle of no units is refused by the split below.
      if (r < 0 || top > kInt32Max || units < 1) {
        s = 0;
      } else {
        const int64_t a = top - 1;
        const int64_t k = a / units;
        s = std::min({s, room_above(r) - 1, (kInt32Max - top) / years, ((k + 1) * units - 1 - a) / years});
      }
    }
    const QuotRem kr = cycle_split(r, units, years);
    r = kr.rem;
    if constexpr (kCount) s = std::min(s, room_above(r));
    y = sub(add(mul(y, years), kr.quot), phase);
  }

  const int32_t per_year = rec.months_per_year();
  const SolarCalendar& alt = month_table_record(ctx, add(y, floor_divmod(rec.month_offset(), per_year).quot), rec);
  // Month search. Parameters whose months do not cover the year leave the
  // rest in the last table entry rather than reading past the table.
  int32_t m = 0;
  int32_t rest = r;
  for (;;) {
    const int32_t left = sub(rest, SolarCalendar::low16(alt.month_length_word(m)));
    if (left < 0 || m == kMonthEntries - 1) {
      // The month ends where its remainder would no longer be negative.
      if (kCount && left < 0 && m != kMonthEntries - 1) s = std::min(s, -int64_t{left} - 1);
      break;
    }
    if constexpr (kCount) s = std::min(s, room_above(left));
    rest = left;
    ++m;
  }
  if constexpr (kCount) s = std::min(s, room_above(rest) - 1);
  int32_t day_of_month = add(rest, 1);

  const QuotRem qm = floor_divmod(add(m, rec.month_offset()), per_year);
  int32_t mon = add(qm.rem, 1);
  y = add(y, qm.quot);
  if (rec.year_multiplier() != 0) {
    const QuotRem qy = floor_divmod(y, rec.year_multiplier());
    mon = add(mon, mul(qy.rem, per_year));
    y = qy.quot;
  }
  day_of_month = sub(day_of_month, rec.day_offset());
  if constexpr (kCount) {
    *slack = s > 0 ? s : 0;
    *dom_out = day_of_month;
    *alt_out = &alt;
  }
  return {y, static_cast<int16_t>(mon), static_cast<int16_t>(day_of_month), weekday};
}

}  // namespace

SolarDate day_to_solar(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour) {
  return convert<false>(ctx, day, rec, hour, nullptr, nullptr, nullptr);
}

bool solar_day_wrapped(const SolarContext& ctx, const SolarCalendar& rec, int32_t year, DayNumber day, Hour hour) {
  if (year == kPlusInf || year == kNone) return false;
  if (day == kPlusInf || day == kNone) return true;
  // 2^32 days are over eleven million years of any calendar of the records;
  // 32767 months or days out of range move the year far less than one
  // million.
  constexpr int64_t kFar = 1000000;
  const int64_t gap = static_cast<int64_t>(day_to_solar(ctx, day, rec, hour).year) - year;
  return gap > kFar || gap < -kFar;
}

int64_t solar_days_after(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour) {
  int64_t slack = 0;
  int32_t dom = 0;
  const SolarCalendar* alt = &rec;
  convert<true>(ctx, day, rec, hour, &slack, &dom, &alt);
  return slack;
}

namespace {

// Whether the n words kept are the words at now; inline, as the words are
// few. A record is packed: its words are read by bytes.
template <size_t n>
bool same_words(const int32_t (&kept)[n], const unsigned char* now) {
  uint32_t differ = 0;
  for (size_t i = 0; i < n; ++i) {
    int32_t w;
    memcpy(&w, now + 4 * i, 4);
    differ |= static_cast<uint32_t>(kept[i] ^ w);
  }
  return differ == 0;
}

const unsigned char* words_of(const SolarCalendar& rec, int first) {
  return reinterpret_cast<const unsigned char*>(&rec) + offsetof(SolarCalendar, words) + 4 * first;
}

}  // namespace

bool solar_memo_next(SolarMemo& memo, DayNumber day, SolarDate& date) {
  if (!memo.known || memo.slack <= 0 || memo.day == INT32_MAX || day != memo.day + 1) return false;
  memo.day = day;
  memo.slack -= 1;
  memo.dom = add(memo.dom, 1);
  memo.date.mday = static_cast<int16_t>(memo.dom);
  date = memo.date;
  return true;
}

SolarDate day_to_solar(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour,
                       SolarMemo& memo) {
  if (memo.known && memo.rec == &rec && memo.hour == hour && memo.context == &ctx && same_words(memo.words, words_of(rec, 0)) &&
      (memo.alt == &rec || same_words(memo.alt_months, words_of(*memo.alt, kAltMonthWord)))) {
    if (day == memo.day) return memo.date;
    SolarDate next;
    if (solar_memo_next(memo, day, next)) return next;
  }
  int64_t slack = 0;
  int32_t dom = 0;
  const SolarCalendar* alt = &rec;
  const SolarDate date = convert<true>(ctx, day, rec, hour, &slack, &dom, &alt);
  memo.known = true;
  memo.rec = &rec;
  memo.alt = alt;
  memo.context = &ctx;
  memo.hour = hour;
  memo.day = day;
  memo.slack = slack;
  memo.dom = dom;
  memo.date = date;
  memcpy(memo.words, words_of(rec, 0), sizeof memo.words);
  if (alt != &rec) memcpy(memo.alt_months, words_of(*alt, kAltMonthWord), sizeof memo.alt_months);
  return date;
}

int32_t solar_step(const SolarContext& ctx, const SolarCalendar& rec, DayNumber day, const SolarDate& date, RepeatStep step,
                   Hour hour) {
  const int16_t count = static_cast<int16_t>(static_cast<uint32_t>(step.count) & 0xFFFF);
  const int16_t d_year = step.unit == 'Y' ? count : 0;
  const int16_t d_month = step.unit == 'M' ? count : 0;
  if (d_year == 0 && d_month == 0) return 30;
  return sub(solar_to_day(ctx, rec, add(date.year, d_year), static_cast<int16_t>(date.month + d_month), date.mday,
                          date.weekday, hour),
             day);
}
