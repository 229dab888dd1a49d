// The cycles of days, months and years that the almanac names: weekdays,
// the ten stems and twelve branches, the twenty-eight mansions, the nine
// stars and the Maya counts. Each is written here once, as a modulus and the
// position of the count's zero; the columns ask for a position, and the
// condition resolver asks for the days (or years) that have one.
//
// A count is a day number, a year, or a month index 12 * year + month. The
// arithmetic wraps at 32 bits as all calendar arithmetic does, so a count
// near the ends of the range names what its wrapped value names.
#pragma once

#include <cstdint>

// The counts x with x = residue (mod modulus).
struct Congruence {
  int32_t residue;
  int32_t modulus;
};

struct Cycle {
  int32_t modulus;      // at least 1
  int32_t phase;        // the position of count 0 (for a backward cycle, of count 0 negated)
  bool backward = false;  // the position falls as the count rises (the nine stars)

  static constexpr int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
  static constexpr int32_t floor_mod(int32_t v, int32_t m) {
    const int32_t r = v % m;
    return r < 0 ? r + m : r;
  }

  // The position of count x, in [0, modulus).
  constexpr int32_t position(int32_t x) const {
    return floor_mod(wrap(backward ? -int64_t{x} + phase : int64_t{x} + phase), modulus);
  }
  // The residue of the counts at position 0: the origin a congruence on the
  // cycle is counted from.
  constexpr int32_t origin() const {
    const int32_t zero = floor_mod(wrap(-int64_t{phase}), modulus);
    return backward ? floor_mod(wrap(-int64_t{zero}), modulus) : zero;
  }
  // The counts whose position is p.
  constexpr Congruence congruence(int32_t p) const {
    const int64_t step = backward ? -int64_t{p} : int64_t{p};
    return {floor_mod(wrap(step + origin()), modulus), modulus};
  }
};

namespace cycles {

// Day counts (the day number).
inline constexpr Cycle kWeekday{7, 1};    // 0 is Sunday
inline constexpr Cycle kDayStem{10, -1};  // 0 is the first stem
inline constexpr Cycle kDayBranch{12, 1};
inline constexpr Cycle kDayMansion{28, 11};

// Year counts; a calendar may move the sexagenary year by a shift of its own.
constexpr Cycle year_stem(int32_t shift = 0) { return {10, Cycle::wrap(-4 - int64_t{shift})}; }
constexpr Cycle year_branch(int32_t shift = 0) { return {12, Cycle::wrap(-4 - int64_t{shift})}; }
inline constexpr Cycle kYearMansion{28, 14};
// The year star counts down; the variant is the one of calendars that
// start the count elsewhere.
constexpr Cycle year_star(bool variant) { return {9, variant ? -2 : -8, true}; }

// Month counts, the month index 12 * year + month.
inline constexpr Cycle kMonthStem{10, 13};
inline constexpr Cycle kMonthBranch{12, 13};
inline constexpr Cycle kMonthStar{9, -6, true};
inline constexpr Cycle kMonthMansion{28, 19};

}  // namespace cycles

// The Maya counts of a day: the tzolkin number and name, the lord of the
// night and the haab, each a residue of the days since the correlation day
// moved by its offset.
// The correlation day the Maya name conditions count from.
inline constexpr int32_t kMayaNameCorrelation = 584283;

struct MayaCycles {
  Cycle number;  // 0 to 12, shown as 1 to 13
  Cycle name;    // 0 to 19
  Cycle lord;    // 0 to 8, shown as 1 to 9
  Cycle haab;    // 0 to 364: month * 20 + day
};
constexpr MayaCycles maya_cycles(int32_t correlation, int32_t number_offset, int32_t name_offset,
                                 int32_t lord_offset, int32_t haab_offset) {
  auto moved = [correlation](int32_t offset) { return Cycle::wrap(int64_t{offset} - correlation); };
  return {{13, moved(number_offset)}, {20, moved(name_offset)}, {9, moved(lord_offset)}, {365, moved(haab_offset)}};
}
