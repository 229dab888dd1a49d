// Pending cyclic conditions and their resolution.
//
// Every condition is a congruence on the day number (or, in year mode, on
// the year). Plain congruences are merged into (pending.residue,
// pending.modulus) as their words are read; named conditions (weekday,
// sexagenary, mansion, Maya and day-count names, the n-th occurrence) wait
// in pending.text until resolve_conditions reads them. The combined
// congruence is kept split in two: the origin `ov` carries the phases of the
// cycles and the residue the positions the user named, so that the first
// match on or after the start is origin + residue + a whole number of
// periods.
#include <cstring>
#include <initializer_list>
#include <numeric>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "platform/fatal.h"

PendingConditions pending;

void queue_condition(const char* name, const char* other, const char* end) {
  const size_t used = strlen(pending.text);
  const size_t need = strlen(name) + 1 + strlen(other) + strlen(end);
  // A condition cut short would ask for another day; refuse it whole.
  if (need > kConditionText - 1 - used) fatal("条件が多すぎます\n");
  char* p = pending.text + used;
  for (const char* part : {name, "/", other, end}) {
    const size_t len = strlen(part);
    memcpy(p, part, len);
    p += len;
  }
  *p = '\0';
}

void queue_day_name(const char* word) { queue_condition(word, "", ""); }

namespace {

[[noreturn]] void no_solution() { fatal("解がありません\n"); }

int32_t floor_rem(int32_t value, int32_t modulus) { return floor_divmod(value, modulus).rem; }

// A summary of the pending text, so that most names are passed over without
// a search: the bytes it holds and (hashed) the pairs of adjacent bytes.
// Text is only ever removed, so the summary stays a superset while the
// names are matched.
struct TextSummary {
  uint64_t bytes[4];
  uint64_t pairs[16];
  static unsigned pair(unsigned char a, unsigned char b) { return (a * 31u + b) & 1023u; }
  static bool test(const uint64_t* bits, unsigned i) { return (bits[i >> 6] >> (i & 63)) & 1; }
  static void set(uint64_t* bits, unsigned i) { bits[i >> 6] |= uint64_t{1} << (i & 63); }
  void fill(const char* text) {
    memset(this, 0, sizeof *this);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
      set(bytes, *p);
      if (p[1] != '\0') set(pairs, pair(p[0], p[1]));
    }
  }
  // False when the text cannot hold the name ('?' matches any byte).
  bool may_hold(const char* name) const {
    const unsigned char a = static_cast<unsigned char>(name[0]);
    const unsigned char b = a ? static_cast<unsigned char>(name[1]) : 0;
    if (a == '?') return true;
    if (b == '\0' || b == '?') return test(bytes, a);
    return test(pairs, pair(a, b));
  }
};
TextSummary summary;

// The first match of a table entry in the pending text; an empty entry
// names nothing (it would otherwise match every text at its start).
char* find_name(const char* name) {
  if (name[0] == '\0' || !summary.may_hold(name)) return nullptr;
  return const_cast<char*>(find_pattern(pending.text, name));
}

// Removes text from `from` up to, not including, `to` (to the end when to
// is null).
void cut_text(char* from, char* to) {
  if (to == nullptr) {
    *from = '\0';
    return;
  }
  memmove(from, to, strlen(to) + 1);
}

// '/' and ',' are never the second byte of a double-byte character, so a
// byte search from a character boundary finds only real ones.
void cut_to_slash(char* from) { cut_text(from, strchr(from, '/')); }
void cut_through_comma(char* from) {
  char* comma = strchr(from, ',');
  cut_text(from, comma ? comma + 1 : nullptr);
}

// The number after a name: read at the first digit, sign or ',' at or
// after the start of the match (a ',' reads as 0).
int32_t number_after(const char* match) {
  const char* p = match;
  while (*p != '\0' && !is_digit_or_sign(static_cast<unsigned char>(*p)) && *p != ',') ++p;
  return parse_long(p);
}

// A table contributes one condition: once it has, its other names are
// removed from the text as its first one was, so that they are ignored and
// their text is not searched again by the tables after it. name(i) gives
// entry i of the table; the text only shrinks, so this ends.
template <class Name, class Cut>
void drop_other_names(int32_t n, Name name, Cut cut) {
  for (int32_t i = 0; i < n; ++i) {
    for (char* at = find_name(name(i)); at != nullptr; at = find_name(name(i))) {
      const size_t before = strlen(pending.text);
      cut(at);
      if (strlen(pending.text) == before) break;
    }
  }
}

// Searches one name table; the first entry found adds its condition and
// is removed up to the next '/'.
void match_cycle_names(const Cycle& year_cycle, const Cycle& day_cycle, const NameSlot* table) {
  const Cycle& cycle = pending.year_mode ? year_cycle : day_cycle;
  for (int32_t i = 0; i < cycle.modulus; ++i) {
    if (char* at = find_name(table[i])) {
      add_condition(i, cycle.origin(), cycle.modulus);
      cut_to_slash(at);
      drop_other_names(cycle.modulus, [table](int32_t k) { return table[k]; }, cut_to_slash);
      return;
    }
  }
}

// The Maya names count from the built-in correlation day: a changed
// correlation moves the column and the long-count input, not these.
MayaCycles maya_name_cycles() {
  // The settings block is packed: its fields are read by value.
  return maya_cycles(kMayaNameCorrelation, settings.mepoch[kTzolkinNumberOffset], settings.mepoch[kTzolkinNameOffset], settings.mepoch[kLordOffset],
                     settings.mepoch[kHaabOffset]);
}

void haab_condition() {
  for (int32_t i = 0; i < 19; ++i) {
    if (char* at = find_name(settings.haa[i])) {
      const int32_t d = number_after(at);
      const Cycle haab = maya_name_cycles().haab;
      add_condition(cal::add(20 * i, d), haab.origin(), haab.modulus);
      cut_through_comma(at);
      drop_other_names(19, [](int32_t k) { return settings.haa[k]; }, cut_through_comma);
      return;
    }
  }
}

// Entry 20 ("Tzolkin") stands for a tzolkin number without a name.
void tzolkin_condition() {
  for (int32_t i = 0; i < 21; ++i) {
    if (char* at = find_name(settings.tzo[i])) {
      const int32_t d = number_after(at);
      const MayaCycles maya = maya_name_cycles();
      // The number shown is the position + 1: the days showing d are those
      // one past the origin's position d.
      if (d != 0) add_condition(floor_rem(d, 13), cal::sub(maya.number.origin(), 1), maya.number.modulus);
      if (i < 20) add_condition(i, maya.name.origin(), maya.name.modulus);
      cut_through_comma(at);
      drop_other_names(21, [](int32_t k) { return settings.tzo[k]; }, cut_through_comma);
      return;
    }
  }
}

// Saturday first, each day by its `you` name, then by its `dow` cell.
void weekday_condition() {
  for (int32_t k = 6; k >= 0; --k) {
    char* at = find_name(settings.you[k + 1]);
    if (at == nullptr) at = find_name(settings.dow + 4 * k);
    if (at != nullptr) {
      add_condition(k, cycles::kWeekday.origin(), cycles::kWeekday.modulus);
      cut_to_slash(at);
      drop_other_names(7, [](int32_t j) { return settings.you[j + 1]; }, cut_to_slash);
      drop_other_names(7, [](int32_t j) { return static_cast<const char*>(settings.dow + 4 * j); }, cut_to_slash);
      return;
    }
  }
}

// '2nd/' and the like: the number before the first suffix found is N.
void occurrence_condition() {
  static const char* const kSuffixes[] = {"st/,", "nd/,", "rd/,", "th/,", "ST/,", "ND/,", "RD/,", "TH/,"};
  for (const char* suffix : kSuffixes) {
    char* at = find_name(suffix);
    if (at == nullptr) continue;
    // Digits and signs are single bytes, never parts of a double-byte one.
    while (at > pending.text && is_digit_or_sign(static_cast<unsigned char>(at[-1]))) --at;
    settings.pv = parse_long(at);
    cut_through_comma(at);
    return;
  }
}

// Positions in the day-count cycles, counted from the base day `bv`.
void day_count_conditions(DayNumber day) {
  for (int j = 0; j < 3; ++j) {
    char* at = find_name(settings.bsym[j]);
    if (at == nullptr) continue;
    const int32_t d = number_after(at);
    if (settings.bv == kNone || settings.bv == kPlusInf) settings.bv = day;
    const int32_t length = settings.bmod[j];
    add_condition(d, floor_rem(settings.bv, length), length);
    cut_through_comma(at);
  }
}

void apply_named_conditions(DayNumber day) {
  summary.fill(pending.text);
  if (pending.modulus == 0) pending.modulus = 1;
  settings.ov = floor_rem(settings.ov == kNone ? day : settings.ov, pending.modulus);
  haab_condition();
  tzolkin_condition();
  weekday_condition();
  match_cycle_names(cycles::kYearMansion, cycles::kDayMansion, settings.shuku);
  match_cycle_names(cycles::year_branch(), cycles::kDayBranch, settings.shi);
  match_cycle_names(cycles::year_stem(), cycles::kDayStem, settings.kan);
  occurrence_condition();
  day_count_conditions(day);
}

}  // namespace

void add_condition(int32_t a, int32_t b, int32_t m) {
  a = floor_rem(a, m);  // a cycle length below 1 ends the program here
  b = floor_rem(b, m);
  const int32_t modulus = pending.modulus;
  if (modulus < 1) no_solution();  // no origin to split
  // The origin takes the cycle's phase. Where it disagrees with the phase
  // modulo the common factor g of the two moduli, the split of origin +
  // residue is moved: origin up by t, residue down by t, with t the least
  // shift that makes the origin agree (so origin + residue is unchanged
  // modulo the modulus). Stepping t up one at a time reaches the same t.
  const int32_t g = std::gcd(modulus, m);
  const int32_t t = floor_rem(cal::sub(b, settings.ov), g);
  const int32_t origin = floor_rem(cal::add(settings.ov, t), modulus);
  const int32_t residue = floor_rem(cal::sub(pending.residue, t), modulus);
  int32_t combined = 0;
  int32_t ignored = 0;
  if (!merge_congruence(origin, modulus, b, m, combined, ignored)) no_solution();
  settings.ov = combined;  // the settings block is packed: no references into it
  int32_t r = 0;
  int32_t mod = 0;
  if (!merge_congruence(residue, modulus, a, m, r, mod)) no_solution();
  pending.residue = r;
  pending.modulus = mod;
}

namespace {

// The periods and offsets move a day (or a year) within the 32 bits of a
// number; one they would move beyond is refused, never wrapped.
int32_t fits_day(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) fatal("日付が範囲外です\n");
  return static_cast<int32_t>(v);
}

}  // namespace

DayNumber resolve_conditions(DayNumber day) {
  // Nothing pending, as on every day of a plain repeat: the day stands.
  if (!conditions_pending()) {
    pending.resolved_modulus = 0;
    return day;
  }
  day = fits_day(int64_t{day} + pending.next_offset);
  if (settings.bv == kNone) settings.bv = day;

  if (pending.text[0] != '\0') apply_named_conditions(day);

  const int32_t modulus = pending.modulus;
  const int32_t origin = settings.ov;
  if (origin != kNone && modulus != 0) {
    // Back to the last day at or before the start on the origin's residue,
    // or on to the next one when the residue lies before the start.
    int32_t r = floor_rem(cal::sub(day, origin), modulus);
    day = cal::sub(day, r);
    if (pending.residue < r) day = cal::add(day, modulus);
  }
  day = fits_day(int64_t{day} + (int64_t{settings.pv} - 1) * modulus + pending.residue + settings.dv);

  pending.resolved_modulus = modulus;

  settings.dv = 0;
  pending.residue = 0;
  pending.modulus = 0;
  pending.next_offset = 0;
  settings.pv = 1;
  settings.ov = kNone;
  pending.year_mode = 0;
  pending.text[0] = '\0';
  return day;
}
