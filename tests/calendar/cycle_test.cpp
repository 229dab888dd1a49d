#include "calendar/cycle.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "calendar/calendar.h"

namespace {

struct Pinned {
  const char* what;
  Cycle cycle;
  int32_t count;
  int32_t position;
};

// Known days: 2000-01-01 (2451545) is a Saturday, 戊午, mansion 16 (the
// seventeenth counted from 角宿); 1984 is a 甲子 year with 七赤 and 虚宿;
// 2012-12-21 (2456283) is 13.0.0.0.0, 4 Ahau 3 Kankin, lord 9.
const MayaCycles kMaya = maya_cycles(584283, 3, 19, -1, -17);
const Pinned kPinned[] = {
    {"weekday of 2000-01-01", cycles::kWeekday, 2451545, 6},
    {"weekday of day 0", cycles::kWeekday, 0, 1},
    {"stem of 2000-01-01", cycles::kDayStem, 2451545, 4},
    {"branch of 2000-01-01", cycles::kDayBranch, 2451545, 6},
    {"stem of day 0", cycles::kDayStem, 0, 9},
    {"branch of day 0", cycles::kDayBranch, 0, 1},
    {"mansion of 2000-01-01", cycles::kDayMansion, 2451545, 16},
    {"stem of a negative day", cycles::kDayStem, -1, 8},
    {"year stem 1984", cycles::year_stem(), 1984, 0},
    {"year branch 1984", cycles::year_branch(), 1984, 0},
    {"year branch -1", cycles::year_branch(), -1, 7},
    {"year stem -1", cycles::year_stem(), -1, 5},
    {"year star 1984", cycles::year_star(false), 1984, 6},
    {"year mansion 1984", cycles::kYearMansion, 1984, 10},
    {"tzolkin number", kMaya.number, 2456283, 3},
    {"tzolkin name", kMaya.name, 2456283, 19},
    {"lord of the night", kMaya.lord, 2456283, 8},
    {"haab", kMaya.haab, 2456283, 13 * 20 + 3},
    {"wraps at the top of the range", cycles::kWeekday, INT32_MAX, 5},
};

TEST(Cycle, PinnedPositions) {
  for (const Pinned& p : kPinned) EXPECT_EQ(p.cycle.position(p.count), p.position) << p.what;
}

// The resolver and the columns meet here: the congruence of a count's
// position holds for that count, for every kind of cycle, in both
// directions and far from zero.
TEST(Cycle, CongruenceOfAPositionHoldsForItsCount) {
  const Cycle all[] = {cycles::kWeekday,     cycles::kDayStem,       cycles::kDayBranch,  cycles::kDayMansion,
                       cycles::year_stem(3), cycles::year_branch(7), cycles::year_star(true),
                       cycles::kMonthStar,   cycles::kMonthMansion,  kMaya.number,         kMaya.name,
                       kMaya.lord,           kMaya.haab};
  for (const Cycle& c : all) {
    for (int64_t x = -100000; x <= 100000; x += 997) {
      const auto count = static_cast<int32_t>(x * 2111);
      const int32_t p = c.position(count);
      ASSERT_GE(p, 0);
      ASSERT_LT(p, c.modulus);
      const Congruence k = c.congruence(p);
      const int64_t r = ((int64_t{count} - k.residue) % k.modulus + k.modulus) % k.modulus;
      EXPECT_EQ(r, 0) << "modulus " << c.modulus << " count " << count;
      // The next position of the cycle's direction is one count on.
      EXPECT_EQ(c.position(count + 1), (p + (c.backward ? c.modulus - 1 : 1)) % c.modulus);
    }
  }
}

TEST(MayaDate, LongCountPlacesAndNames) {
  struct Case {
    DayNumber day;
    int count;
    bool previous;
    int32_t places[6];
    int32_t top, number, name, lord, haab;
  };
  const Case cases[] = {
      // 13.0.0.0.0: every place 0, shown as 13 on top.
      {2456283, 5, false, {13, 0, 0, 0, 0}, 13, 3, 19, 8, 263},
      // The correlation day itself.
      {584283, 5, false, {13, 0, 0, 0, 0}, 0, 3, 19, 8, 348},
      // 9.12.11.5.18 and its six-place form.
      {1970761, 5, false, {9, 12, 11, 5, 18}, 9, 5, 17, 0, 191},
      {1970761, 6, false, {0, 9, 12, 11, 5, 18}, 0, 5, 17, 0, 191},
      // Before the names' day start the tzolkin and lord are the day before.
      {1970761, 5, true, {9, 12, 11, 5, 18}, 9, 4, 16, 8, 191},
  };
  for (const Case& c : cases) {
    const MayaDate m = day_to_maya(c.day, 584283, c.count, kMaya, c.previous);
    ASSERT_EQ(m.count, c.count);
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(m.places[k], c.places[k]) << c.day << " place " << k;
    EXPECT_EQ(m.top, c.top) << c.day;
    EXPECT_EQ(m.number, c.number) << c.day;
    EXPECT_EQ(m.name, c.name) << c.day;
    EXPECT_EQ(m.lord, c.lord) << c.day;
    EXPECT_EQ(m.haab, c.haab) << c.day;
  }
  EXPECT_EQ(day_to_maya(0, 584283, 0, kMaya, false).count, 1);
  EXPECT_EQ(day_to_maya(0, 584283, 99, kMaya, false).count, kMayaMaxPlaces);
}

}  // namespace
