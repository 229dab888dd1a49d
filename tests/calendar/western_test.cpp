#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "calendar/calendar.h"
#include "driver/driver.h"
#include "input/input.h"
#include "../support/run_state_guard.h"
#include "settings/solar_views.h"

namespace {

class CalendarWestern : public ::testing::Test {
 protected:
  void SetUp() override {
    time_of_day = {255, 0, 0};
    current_calendar = '@';
    repeat_state.unit = 'D';
    repeat_state.count = 0;
  }
  void TearDown() override {
    current_calendar = '@';
    repeat_state.unit = 'D';
    repeat_state.count = 0;
  }
  static DayNumber gregorian(int32_t y, int16_t m, int16_t d) { return solar_to_day(calendar_at(kCalG), y, m, d, 1, kNoHour); }
  static DayNumber julian(int32_t y, int16_t m, int16_t d) { return solar_to_day(calendar_at(kCalJ), y, m, d, 1, kNoHour); }

 private:
  RunStateGuard guard_;
};

TEST_F(CalendarWestern, ValidityRangesIncludeBothEnds) {
  struct Case {
    int letter;
    DayNumber day;
    int valid;
  } cases[] = {
      {'G', 2299161, 1}, {'g', 2299161, 1}, {'G', 2299160, 0}, {'G', kPlusInf, 1}, {'J', 2299160, 1},
      {'j', 2299161, 0}, {'J', kNone, 1},   {'F', 2375840, 1}, {'F', 2380687, 1}, {'f', 2380688, 0},
      {'F', 2375839, 0}, {'H', kNone, 1},   {'I', 1948439, 0}, {'i', 1948440, 1},
      {'K', 2451545, 0}, {'M', 2451545, 0}, {'@', 2451545, 0},  // no solar calendar
  };
  auto valid = [](int letter, DayNumber day) {
    const SolarCalendar* rec = calendar_record(letter);
    return rec != nullptr && valid_on(*rec, day) ? 1 : 0;
  };
  for (const Case& c : cases) EXPECT_EQ(valid(c.letter, c.day), c.valid) << char(c.letter) << c.day;
}

TEST_F(CalendarWestern, FirstCalendarWhoseRangeHoldsTheDay) {
  struct Case {
    const char* west;
    int32_t year;
    int16_t month, mday;
    DayNumber day;
    uint8_t calendar;
  } cases[] = {
      {"GJ", 2000, 1, 1, 2451545, 'G'},
      {"GJ", 1582, 10, 15, 2299161, 'G'},
      {"GJ", 1582, 10, 4, 2299160, 'J'},
      {"GJ", 1582, 10, 10, 2299166, 'J'},  // no date of either range: the last one tried
      {"GJ", 1582, 10, 14, 2299170, 'J'},
      {"gj", 1582, 10, 4, 2299160, 'J'},  // letters are upper-cased
      {"JG", 1582, 10, 10, 2299156, 'G'},  // J past its range end, G before its start: G, the last
      {"JG", 1582, 10, 20, 2299166, 'G'},
      {"JG", 1000, 1, 1, 2086308, 'J'},
      {"G", 1000, 1, 1, 2086303, 'G'},     // outside the range but the only one
      {"XGJ", 2000, 1, 1, 2451545, 'G'},   // a letter naming no solar calendar is skipped
      {"", 2000, 1, 1, 2451545, 'G'},      // nothing to try: Gregorian
      {"?", 1582, 10, 4, 2299150, 'G'},
  };
  for (const Case& c : cases) {
    store_slot(settings.west, kNameSlot, c.west);
    const WesternDay w = western_to_day(western_list(), c.year, c.month, c.mday, kNoHour);
    EXPECT_EQ(w.day, c.day) << c.west << " " << c.year << "-" << c.month;
    EXPECT_EQ(w.calendar, c.calendar) << c.west << " " << c.year << "-" << c.month;
  }
}

TEST_F(CalendarWestern, MovedSwitchFollowsTheRangeSettings) {
  // England's switch: Julian up to 1752-09-02, Gregorian from 1752-09-14.
  calendar_at(kCalJ).words[1] = julian(1752, 9, 2);
  calendar_at(kCalG).words[0] = gregorian(1752, 9, 14);
  EXPECT_EQ(western_to_day(western_list(), 1752, 9, 2, kNoHour).day, julian(1752, 9, 2));
  EXPECT_EQ(western_to_day(western_list(), 1752, 9, 2, kNoHour).calendar, 'J');
  EXPECT_EQ(western_to_day(western_list(), 1752, 9, 14, kNoHour).day, julian(1752, 9, 2) + 1);
  EXPECT_EQ(western_to_day(western_list(), 1752, 9, 14, kNoHour).calendar, 'G');
  EXPECT_EQ(western_to_day(western_list(), 1700, 3, 1, kNoHour).day, julian(1700, 3, 1));
}

TEST_F(CalendarWestern, GregorianAndJulianEaster) {
  struct Case {
    int letter;
    DayNumber from;
    DayNumber easter;
  } cases[] = {
      {'R', gregorian(2000, 1, 1), gregorian(2000, 4, 23)},
      {'R', gregorian(2000, 12, 31), gregorian(2000, 4, 23)},
      {'R', gregorian(2019, 6, 1), gregorian(2019, 4, 21)},
      {'R', gregorian(1943, 1, 1), gregorian(1943, 4, 25)},  // the latest
      {'R', gregorian(2285, 1, 1), gregorian(2285, 3, 22)},  // the earliest
      {'R', gregorian(1583, 1, 1), gregorian(1583, 4, 10)},
      {'R', gregorian(1981, 1, 1), gregorian(1981, 4, 19)},  // full moon on a Sunday: a week later
      {'R', gregorian(1954, 1, 1), gregorian(1954, 4, 18)},  // epact 25 with golden number 17
      {'R', gregorian(2049, 1, 1), gregorian(2049, 4, 18)},
      {'R', gregorian(2025, 1, 1), gregorian(2025, 4, 20)},
      {'r', julian(2000, 1, 1), gregorian(2000, 4, 30)},
      {'r', julian(2000, 1, 1), julian(2000, 4, 17)},
      {'r', gregorian(2000, 1, 1), gregorian(1999, 4, 11)},  // Julian 1999-12-19: its year
      {'r', julian(1999, 1, 1), julian(1999, 3, 29)},
      {'x', gregorian(2019, 6, 1), gregorian(2019, 4, 28)},  // any other letter: Julian
      {'r', gregorian(2019, 1, 1), gregorian(2018, 4, 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(easter(easter_rule(c.letter), c.from, kNoHour), c.easter) << char(c.letter) << " " << c.from;
  // Every Gregorian Easter is a Sunday between 22 March and 25 April.
  for (int32_t year = 1583; year < 2600; ++year) {
    const DayNumber e = easter(easter_rule('R'), gregorian(year, 6, 1), kNoHour);
    EXPECT_EQ(floor_divmod(e, 7).rem, 6) << year;
    EXPECT_GE(e, gregorian(year, 3, 22)) << year;
    EXPECT_LE(e, gregorian(year, 4, 25)) << year;
  }
}

TEST_F(CalendarWestern, EasterParameters) {
  // Weekday byte 7 or more: the paschal full moon itself.
  settings.dRv = 0x0707;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2000, 1, 1), kNoHour), gregorian(2000, 4, 18));
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2019, 1, 1), kNoHour), gregorian(2019, 4, 18));
  // Target weekday 0 (Monday) strictly after the full moon of Tuesday 18 April.
  settings.dRv = 0x0700;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2000, 1, 1), kNoHour), gregorian(2000, 4, 24));
  // A step of 0: the Sunday on or before the full moon.
  settings.dRv = 0x0006;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2000, 1, 1), kNoHour), gregorian(2000, 4, 16));
  // Epact addend 1 moves the full moon one day earlier: Saturday 12 April 2025.
  settings.dRv = 0x00010706;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2025, 1, 1), kNoHour), gregorian(2025, 4, 13));
  // Year addend 1 takes the golden number of the next year.
  settings.dRv = 0x01000707;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2024, 1, 1), kNoHour), gregorian(2024, 4, 13));
  // Golden-number modulus 1: every year has golden number 1, epact 5 in 2000.
  settings.dRv = 0x0707;
  settings.DRv = 0x010B1300;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2000, 1, 1), kNoHour), gregorian(2000, 4, 14));
  // The alternative epact rule (byte 0 of DRv not 0): e += (g - 1) / 5, then
  // minus 30 when above 11.
  settings.DRv = 0x130B1305;
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2000, 1, 1), kNoHour), gregorian(2000, 4, 18));  // g 6, e 0 + 1
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2025, 1, 1), kNoHour), gregorian(2025, 4, 11));  // g 12, e 6 + 2
  EXPECT_EQ(easter(easter_rule('R'), gregorian(2024, 1, 1), kNoHour), gregorian(2024, 4, 22));  // g 11, e 25 + 2 - 30
}

}  // namespace
