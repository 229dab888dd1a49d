// Era lookup: an era name pattern with a year of that era, a month and a
// day to a day number. The pattern is matched against the text of every
// entry; '!' lists the matches and '+' picks a later one.
#include <cstring>

#include "lunisolar/lunisolar.h"

#include "calendar/wrap.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/sjis.h"

int16_t match_count = 0;
int16_t wanted_match = 0;

namespace {

// The lookup under way lists its matches (a '!' in the name) to this.
bool listing = false;
EraLister lister = nullptr;

// The era span of the entry read, when the lookup under way asks for it.
bool want_span = false;
DayNumber span_first = kNone;
DayNumber span_last = kNone;
int32_t span_first_year = 0;
int16_t span_first_month = 0;

constexpr int32_t kSexagenaryBase = INT32_MIN;  // 0x80000000 + stem * 13 + branch
constexpr char kFallen[] = "滅亡";

bool is_sexagenary(int32_t year) {
  return static_cast<uint32_t>(year) - static_cast<uint32_t>(kSexagenaryBase) <= 255u;
}

// The first year y >= from with (y - 4) mod modulus == residue.
int32_t first_cycle_year(int32_t from, int32_t residue, int32_t modulus) {
  const QuotRem q = floor_divmod(cal::sub(from, 4), modulus);
  int32_t y = cal::add(cal::add(cal::mul(q.quot, modulus), residue), 4);
  if (q.rem > residue) y = cal::add(y, modulus);
  return y;
}

// The day an entry starts, read quietly: a start month or day that is not
// recorded is the first of the year or the month.
// The era year and month it starts in are left in era_year and era_month.
DayNumber entry_start(const EraTableDescriptor& tables, const EraEntry& entry, int32_t& era_year,
                      int16_t& era_month) {
  int32_t year = entry.year();
  int16_t month = entry.month();
  int16_t day = entry.day();
  era_year = era_first_number(entry);
  if (entry.n_bit() && era_year == 0) {
    year = cal::add(year, 1);
    month = 1;
    day = 1;
    era_year = 1;
  }
  const bool intercalary = month < 0;
  if (intercalary) month = static_cast<int16_t>(-month);
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  era_month = month;
  if (year < tables.first_year || year >= tables.end_year) {
    return solar_to_day(calendar_at(kCalG), year, month, day, 1, kNoHour);
  }
  solar_year_record(year);
  return lunisolar_to_day(year, "", year, intercalary, month, day);
}

// The era of entry k: from the entry that began its name to the day before
// the next entry that begins a new one.
void era_span(const EraTableDescriptor& tables, int k) {
  int first = k;
  while (first > 0 && !tables.entries[first].era_bit()) --first;
  span_first = entry_start(tables, tables.entries[first], span_first_year, span_first_month);
  span_last = kPlusInf;
  for (int j = k + 1; j < tables.count && tables.entries[j].name[0] != '\0'; ++j) {
    if (tables.entries[j].era_bit()) {
      int32_t next_year = 0;
      int16_t next_month = 0;
      span_last = cal::sub(entry_start(tables, tables.entries[j], next_year, next_month), 1);
      break;
    }
  }
}

}  // namespace

void resolve_era_date(int32_t& year, int16_t& month, int16_t& day, bool& intercalary, const EraEntry& entry) {
  int32_t start_year = entry.year();
  int32_t first = era_first_number(entry);
  int16_t start_month = entry.month();
  int16_t start_day = entry.day();
  if (entry.n_bit() && first == 0) {
    start_year = cal::add(start_year, 1);
    start_month = 1;
    start_day = 1;
    first = 1;
  }
  if (year == kPlusInf) {
    // The start of the era.
    year = first;
    month = start_month;
    day = start_day;
    if (month == 0) warn("改元日付の分解能は「年」です\n");
    if (day == 0) {
      warn("改元日付の分解能は「月」です\n");
    } else if (strcmp(entry.name, kFallen) == 0) {
      if (day == 31) {
        warn("滅亡日付の分解能は「月」です\n");
      } else {
        day = static_cast<int16_t>(day - 1);  // the last day before the fall
      }
    }
  } else if (is_sexagenary(year)) {
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(year) - static_cast<uint32_t>(kSexagenaryBase));
    const int32_t stem = v / 13;
    const int32_t branch = v % 13;
    if (stem == 10 && branch == 12) {
      year = first;
    } else {
      int32_t residue = 0, modulus = 0;
      if (stem > 10 || !merge_congruence(branch, branch == 12 ? 0 : 12, stem, stem == 10 ? 0 : 10, residue,
                                         modulus)) {
        fatal("十干と十二支の組み合わせがありません\n");
      }
      year = cal::add(cal::sub(first_cycle_year(start_year, residue, modulus), start_year), first);
    }
  }
  intercalary = month < 0;
  if (month < 0) month = static_cast<int16_t>(-month);
  if (month == 0) {
    warn("元日の日付を求めます\n");
    month = 1;
    day = 1;
  }
  if (month > 12) fatal("月の指定が不正です\n");
}

bool era_match(const char* pattern, const EraEntry& entry, EraScanState& state, char* text, size_t cap) {
  build_era_text(entry.name, state, text, cap);
  append_text(text, cap, entry.era_bit() ? "_" : "@");
  append_text(text, cap, entry.emperor_bit() ? "_" : "@");
  append_text(text, cap, "$");
  if (!match_pattern(text, pattern)) return false;
  if (listing) {
    const int16_t m = entry.month();
    const char* symbol = m >= -12 && m <= 12 ? settings.wmsym + 3 * (m + 12) : "   ";
    if (lister != nullptr)
      lister({text, era_first_number(entry), symbol, entry.day(), entry.year(), entry.n_bit() ? '_' : '@'});
    ++match_count;
    return false;
  }
  return match_count++ == wanted_match;
}

DayNumber era_search(const EraTableDescriptor& tables, const char* name, int32_t year, int16_t month,
                     int16_t day) {
  EraScanState state{};
  char text[kEraText + 4];
  for (int k = 0; k < tables.count && tables.entries[k].name[0] != '\0'; ++k) {
    const EraEntry& entry = tables.entries[k];
    if (!era_match(name, entry, state, text, sizeof text)) continue;
    // The span first: its conversions leave the year record of the date last.
    if (want_span) era_span(tables, k);
    int32_t y = year;
    int16_t m = month, d = day;
    bool intercalary = false;
    resolve_era_date(y, m, d, intercalary, entry);
    // Without a name a plain year is the year itself (the variable v reads
    // plain dates so); the start of an era and a stem and branch are still
    // counted from the entry.
    const bool named = name[0] != '\0';
    const bool plain = !named && year != kPlusInf && !is_sexagenary(year);
    // An era year far beyond its era is refused, never wrapped.
    const int64_t wide = plain ? y : int64_t{entry.year()} + y - era_first_number(entry);
    if (wide < INT32_MIN || wide > INT32_MAX) fatal("年が範囲外です: %ld\n", static_cast<long>(wide));
    const int32_t absolute = static_cast<int32_t>(wide);
    const char* shown = named ? name : "";
    solar_year_record(absolute);
    if (absolute < tables.first_year || absolute >= tables.end_year) {
      const DayNumber result = solar_to_day(calendar_at(kCalG), absolute, m, d, 1, kNoHour);
      if (solar_day_wrapped(calendar_at(kCalG), absolute, result, kNoHour))
        fatal("年が範囲外です: %ld\n", static_cast<long>(absolute));
      return result;
    }
    return lunisolar_to_day(absolute, shown, y, intercalary, m, d);
  }
  return kNone;
}

EraLookup era_lookup(char* name, int32_t year, int16_t month, int16_t day, EraLister list, bool span) {
  want_span = span;
  span_first = kNone;
  span_last = kNone;
  char empty[1] = {'\0'};
  if (name == nullptr) name = empty;
  match_count = 0;
  wanted_match = 0;
  lister = list;
  if (char* bang = sjis_strchr(name, '!')) {
    *bang = '\0';
    listing = true;
  } else {
    listing = false;
    if (char* plus = sjis_strchr(name, '+')) {
      *plus = '\0';
      const char* p = plus + 1;
      int32_t wanted = 0;
      while (*p == '+') {
        ++wanted;
        ++p;
      }
      const int16_t n = low16(parse_decimal(p));
      wanted += n != 0 ? n : 1;
      wanted_match = low16(wanted);
    }
  }
  for (int i = 0; i < kEraListCount; ++i) {
    const EraTableDescriptor& t = era_tables[i];
    if (settings.vv != kNone && settings.vv != t.first_year) continue;
    const DayNumber result = era_search(t, name, year, month, day);
    if (result != kNone)
      return {result, match_count, listing, span_first, span_last, span_first_year, span_first_month};
  }
  return {kNone, match_count, listing};
}
