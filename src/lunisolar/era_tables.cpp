// The era lists: reading an entry's name text against the running group
// and emperor, and naming a lunisolar date in one list.
//
// A date's name in a list is what the scan of the list from its first
// entry leaves in force (era_name_by_scan, at the end of this file). Naming
// runs for every day of a repeat, so era_name_for_day does not scan the list
// from its first entry. For each list and each way of counting (W: from the
// proclamation, N: from the New Year) an index built when the list is first
// named holds every entry's base year and start, and the running maximum of
// the starts; an entry's text is built when a day first falls in it, from
// the entries that last set the group and the emperor before it, so that a
// run of one day builds a few texts instead of every list's.
// The walk of a list stops at the first entry whose start lies after the
// date; that is the first entry whose running maximum does, which a binary
// search finds. The entry before it is the one the walk would leave in force.
#include <algorithm>
#include <cstring>

#include "lunisolar/lunisolar.h"
#include "text/sjis.h"

namespace {

// Dates ordered as compare_lunisolar_dates orders them: year, month without
// sign, the ordinary month before the intercalary one, day.
int64_t date_key(int32_t year, int16_t month, int16_t day) {
  const int64_t m = month < 0 ? -int64_t{month} : month;
  return (((int64_t{year} * 64 + m) * 2 + (month < 0 ? 1 : 0)) << 17) + (int64_t{day} + 65536);
}

// True when the text ends with the single-byte character c (not with the
// trail byte of a double-byte character).
bool ends_with_char(const char* text, char c) {
  const char* last = nullptr;
  for (const char* p = text; *p != '\0';) {
    last = p;
    p += is_sjis_lead(static_cast<uint8_t>(*p)) && p[1] != '\0' ? 2 : 1;
  }
  return last != nullptr && last[0] == c && last[1] == '\0';
}

struct EraIndex {
  // Filled for every entry when the list is first named: cheap date work.
  int32_t base[kEraListCapacity];         // the lunisolar year of era year 0
  int64_t own[kEraListCapacity];          // the entry's own date
  int64_t reach[2][kEraListCapacity];     // running maximum of the starts, W and N
  int count;
  bool built;
  // Filled for an entry when a day first falls in it: its text is most of
  // the cost, and a short run names only a few entries.
  char text[kEraListCapacity][kEraText];  // "^group.era,emperor"
  bool silent[kEraListCapacity];          // 無年号 or 滅亡: the list names nothing
  bool has_text[kEraListCapacity];
};

EraIndex era_index[kEraListCount];

// The group and the emperor of an entry's text are set by '.' and ',' in its
// name (after the group, for the emperor). Both are single-byte characters that no trail byte of Shift-JIS
// (0x40 and above) can stand for, so a byte search finds them.
const char* entry_dot(const char* name) { return strchr(name, '.'); }
const char* entry_comma(const char* name) {
  const char* dot = entry_dot(name);
  return strchr(dot != nullptr ? dot + 1 : name, ',');
}

EraIndex& era_index_of(int list) {
  EraIndex& x = era_index[list];
  if (x.built) return x;
  const EraTableDescriptor& t = era_tables[list];
  int64_t most[2] = {INT64_MIN, INT64_MIN};
  x.count = std::min<int>(t.count, kEraListCapacity);
  for (int k = 0; k < x.count; ++k) {
    const EraEntry& e = t.entries[k];
    const int f = e.first_field();
    x.base[k] = f == 63 ? 0 : e.year() - f;
    x.own[k] = date_key(e.year(), e.month(), e.day());
    const int64_t n_start = e.n_bit() ? date_key(f == 0 ? e.year() + 1 : e.year(), 1, 1) : x.own[k];
    most[0] = std::max(most[0], x.own[k]);
    most[1] = std::max(most[1], n_start);
    x.reach[0][k] = most[0];
    x.reach[1][k] = most[1];
    x.has_text[k] = false;
  }
  x.built = true;
  return x;
}

// The text of entry k as the scan of the list from its first entry builds
// it: the running state is what the last entries before k that set the
// group and the emperor left, found by looking back from k.
void entry_text(int list, EraIndex& x, int k) {
  if (x.has_text[k]) return;
  const EraEntry* entries = era_tables[list].entries;
  EraScanState state{};
  const char* group = nullptr;
  const char* emperor = nullptr;
  for (int j = k - 1; j >= 0 && (group == nullptr || emperor == nullptr); --j) {
    const char* name = entries[j].name;
    if (group == nullptr && entry_dot(name) != nullptr) group = name;
    if (emperor == nullptr) emperor = entry_comma(name);
  }
  if (group != nullptr) copy_text(state.group, kEraPart, group, static_cast<size_t>(entry_dot(group) - group));
  if (emperor != nullptr) copy_text(state.emperor, kEraPart, emperor + 1);
  build_era_text(entries[k].name, state, x.text[k], kEraText);
  x.silent[k] = sjis_strstr(x.text[k], "滅亡") != nullptr || sjis_strstr(x.text[k], "無年号") != nullptr;
  x.has_text[k] = true;
}

}  // namespace

int32_t era_first_number(const EraEntry& entry) {
  const int f = entry.first_field();
  return f == 63 ? entry.year() : f;
}

void build_era_text(const char* entry_name, EraScanState& state, char* out, size_t cap) {
  const char* rest = entry_name;
  if (const char* dot = sjis_strchr(rest, '.')) {
    copy_text(state.group, kEraPart, rest, static_cast<size_t>(dot - rest));
    rest = dot + 1;
  }
  size_t era_len = strlen(rest);
  if (const char* comma = sjis_strchr(rest, ',')) {
    copy_text(state.emperor, kEraPart, comma + 1);
    era_len = static_cast<size_t>(comma - rest);
  }
  copy_text(out, cap, "^");
  append_text(out, cap, state.group);
  append_text(out, cap, ".");
  if (era_len > 0 && rest[0] == '@') {
    // No era name: the reign of the emperor stands in for it.
    size_t n = strlen(state.emperor);
    if (ends_with_char(state.emperor, '_')) --n;
    append_text(out, cap, "(");
    append_text(out, cap, state.emperor, n);
    append_text(out, cap, ")");
  } else {
    append_text(out, cap, rest, era_len);
  }
  append_text(out, cap, ",");
  append_text(out, cap, state.emperor);
}

bool era_name_for_day(int list, bool n_mode, const LunisolarDate& date, EraName& out) {
  if (list < 0 || list >= kEraListCount) return false;
  EraIndex& x = era_index_of(list);
  const int64_t key = date_key(date.year, date.month, date.mday);
  const int64_t* reach = x.reach[n_mode ? 1 : 0];
  const int stop = static_cast<int>(std::upper_bound(reach, reach + x.count, key) - reach);
  if (stop == x.count || stop == 0) return false;  // the list ends without a stop, or the date precedes it
  const int k = stop - 1;
  entry_text(list, x, k);
  if (x.silent[k]) return false;
  const char* text = x.text[k] + 1;  // without '^'
  if (key < x.own[k]) {
    // Before the proclamation (N column): the era is counted back to the
    // New Year, which the '=' marks.
    const char* dot = sjis_strchr(text, '.');
    const size_t group_len = dot != nullptr ? static_cast<size_t>(dot - text) : 0;
    copy_text(out.text, kEraText, text, group_len);
    append_text(out.text, kEraText, ".=");
    append_text(out.text, kEraText, dot != nullptr ? dot + 1 : text);
  } else {
    copy_text(out.text, kEraText, text);
  }
  out.full_year = date.year;
  out.era_year = static_cast<int32_t>(static_cast<int64_t>(date.year) - x.base[k]);
  return true;
}

int32_t era_name_days_after(int list, bool n_mode, const LunisolarDate& date, int32_t limit) {
  if (list < 0 || list >= kEraListCount || limit <= 0) return 0;
  const EraIndex& x = era_index_of(list);
  const int64_t key = date_key(date.year, date.month, date.mday);
  const int64_t* reach = x.reach[n_mode ? 1 : 0];
  const int stop = static_cast<int>(std::upper_bound(reach, reach + x.count, key) - reach);
  // The answer stays while the stop does, and while the date stays before
  // (or at and after) the proclamation of the entry in force. Days of the
  // same month are consecutive keys.
  int64_t end = INT64_MAX;
  if (stop < x.count) end = reach[stop];
  if (stop > 0 && key < x.own[stop - 1]) end = std::min(end, x.own[stop - 1]);
  return static_cast<int32_t>(std::min<int64_t>(limit, end - key - 1));
}

bool era_name_by_scan(int list, bool n_mode, const LunisolarDate& date, EraName& out) {
  if (list < 0 || list >= kEraListCount) return false;
  const EraTableDescriptor& t = era_tables[list];
  EraScanState state{};
  char built[kEraText];
  char in_force[kEraText] = "";
  int32_t base = kNone;
  const EraEntry* setter = nullptr;
  bool stopped = false;
  for (int k = 0; k < t.count && t.entries[k].name[0] != '\0'; ++k) {
    const EraEntry& e = t.entries[k];
    build_era_text(e.name, state, built, sizeof built);
    // The entry's start: its own date, or in the N column for an entry
    // marked N the New Year of its first year.
    int32_t y = e.year();
    int16_t m = e.month(), d = e.day();
    if (n_mode && e.n_bit()) {
      if (e.first_field() == 0) ++y;
      m = 1;
      d = 1;
    }
    if (compare_lunisolar_dates(date.year, date.month, date.mday, y, m, d) < 0) {
      stopped = true;
      break;
    }
    base = e.first_field() == 63 ? 0 : e.year() - e.first_field();
    copy_text(in_force, sizeof in_force, built + 1);  // without '^'
    setter = &e;
  }
  // A list that ends without a stop, a date before the list, and a list
  // whose entry in force names no era name nothing.
  if (!stopped || base == kNone) return false;
  if (sjis_strstr(in_force, "滅亡") != nullptr || sjis_strstr(in_force, "無年号") != nullptr) return false;
  if (compare_lunisolar_dates(date.year, date.month, date.mday, setter->year(), setter->month(), setter->day()) < 0) {
    // Before the proclamation (N column): the '=' marks the era counted
    // back to the New Year.
    const char* dot = sjis_strchr(in_force, '.');
    const size_t group_len = dot != nullptr ? static_cast<size_t>(dot - in_force) : 0;
    copy_text(out.text, kEraText, in_force, group_len);
    append_text(out.text, kEraText, ".=");
    append_text(out.text, kEraText, dot != nullptr ? dot + 1 : in_force);
  } else {
    copy_text(out.text, kEraText, in_force);
  }
  out.full_year = date.year;
  out.era_year = static_cast<int32_t>(static_cast<int64_t>(date.year) - base);
  return true;
}
