// The room of the comment-file index for dates: entries limited to a range
// of days are found by the day. The range comes from the date conditions
// before the first whose operand is read for every line: those read once,
// when the file was parsed, and those read once a year of the day shown
// (a month name with a day, from the year memo), whose ranges are made
// again for each year.
#include <algorithm>

#include "input/input.h"
#include "output/annotate_index.h"

namespace annotate {
namespace {

// Whether the operands that take the year of the day can be read for any
// day of the day's year without failing: the year offset and the day are
// far from where a day number of that year, with a month offset and a day
// and weekday of four digits, would not fit. Elsewhere the yearly entries
// are tested in full, their operands read where the walk reads them.
bool yearly_readable(DayNumber day) {
  constexpr int64_t kMargin = int64_t{1} << 22;
  return settings.yv >= -1000 && settings.yv <= 1000 && int64_t{day} > INT32_MIN + kMargin &&
         int64_t{day} < INT32_MAX - kMargin;
}

// The yearly ranges for the years of the day: each entry's range of days
// read once, narrowed by the days its operands read for those years.
void build_year_ranges(const Entries& f, DateRoom& room) {
  room.year_ranges.clear();
  for (const Range& r : room.yearly) {
    int64_t from = r.from, to = r.to;
    const Entry& e = f.entries[r.entry];
    for (uint32_t k = 0; k < e.count; ++k) {
      const Condition& c = f.conditions[e.first + k];
      if (c.reading == Reading::kPerLine) break;
      if (!per_year(c.reading)) continue;
      const DayNumber v = date_operand(f, c);
      if (c.op == Op::kDateBefore) {
        to = std::min<int64_t>(to, int64_t{v} - 1);
      } else {
        from = std::max<int64_t>(from, v);
      }
    }
    if (from <= to) room.year_ranges.push_back({from, to, r.entry});
  }
  room.year_index.build(room.year_ranges);
}

}  // namespace

// The ranges are built again when a year they depend on changes.
void mark_yearly(const Entries& f, DateRoom& room, DayNumber day, Candidates& found) {
  if (day == kNone || !yearly_readable(day)) {
    for (const Range& r : room.yearly) found.mark(r.entry);
    return;
  }
  bool same = room.yearly_built;
  for (uint32_t rest = room.yearly_calendars; rest != 0; rest &= rest - 1) {
    const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
    const int32_t year = year_of_day(f, k);
    same = same && room.yearly_years[k] == year;
    room.yearly_years[k] = year;
  }
  if (!same) {
    build_year_ranges(f, room);
    room.yearly_built = true;
  }
  for (const uint32_t e : room.year_index.at(day)) found.mark(e);
}

DateLimits date_limits(const Entries& f, const Entry& e, DateRoom& room) {
  DateLimits limits;
  for (uint32_t k = 0; k < e.count; ++k) {
    const Condition& c = f.conditions[e.first + k];
    if (c.reading == Reading::kPerLine) break;
    if (per_year(c.reading)) {
      limits.yearly = true;
      room.yearly_calendars |= 1u << year_calendar(c.reading);
    } else if (c.op == Op::kDateBefore) {
      limits.to = std::min<int64_t>(limits.to, int64_t{c.day} - 1);
      limits.ranged = true;
    } else if (c.op == Op::kDateFrom) {
      limits.from = std::max<int64_t>(limits.from, c.day);
      limits.ranged = true;
    }
  }
  return limits;
}

void add_dated(DateRoom& room, const DateLimits& limits, uint32_t entry) {
  if (limits.from <= limits.to) (limits.yearly ? room.yearly : room.ranges).push_back({limits.from, limits.to, entry});
}

void build_dates(DateRoom& room) { room.range_index.build(room.ranges); }


}  // namespace annotate
