// The lunisolar year table: the data files against the built tables and
// their invariants, and the conversions in both directions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lunisolar/lunisolar.h"
#include "lunisolar_fixture.h"
#include "settings/solar_views.h"

namespace lunisolar_test {
namespace {

// Compares the built year table with its data file, then runs days through the conversion to
// lunisolar dates and back. Each table row holds the distance from 1 January to the lunisolar new
// year and the lengths of the months, so neighbouring rows must join without a gap. The later
// tests rely on that: a day leads to a year and month, and the same date must lead back to the
// day. Dates from 1873 on are Gregorian and are tested one way only.
struct YearFileRow {
  int32_t year;
  uint8_t bytes[3];
  DayNumber new_year_day;
  int32_t year_length;
};

// Stops at the first row that does not parse; the check for 1280 rows then fails if any were lost.
std::vector<YearFileRow> read_year_file() {
  std::ifstream in(std::string(ZARNLT_DATA_DIR) + "/lunisolar-years.tsv");
  std::vector<YearFileRow> rows;
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    std::istringstream f(line);
    YearFileRow r{};
    // Read as numbers and narrowed later, since reading straight into a uint8_t would take a
    // single character.
    unsigned b0, b1, b2;
    // These columns, and lengths below, are read only to reach the year length at the end of the
    // row.
    int offset, leap_after, leap_len;
    std::string lengths;
    f >> r.year >> std::hex >> b0 >> b1 >> b2 >> std::dec >> r.new_year_day >> offset >> leap_after >> leap_len >>
        lengths >> r.year_length;
    if (!f) break;
    r.bytes[0] = static_cast<uint8_t>(b0);
    r.bytes[1] = static_cast<uint8_t>(b1);
    r.bytes[2] = static_cast<uint8_t>(b2);
    rows.push_back(r);
  }
  return rows;
}

DayNumber january_first(int32_t year) { return solar_to_day(calendar_at(kCalG), year, 1, 1, 1, kNoHour); }

TEST(LunisolarTable, BuiltFromTheDataFileAndKeepsItsInvariants) {
  const std::vector<YearFileRow> rows = read_year_file();
  ASSERT_EQ(rows.size(), 1280u);
  ASSERT_EQ(lunisolar_first_year, 593);
  ASSERT_EQ(lunisolar_end_year, 1873);
  for (size_t i = 0; i < rows.size(); ++i) {
    const YearFileRow& r = rows[i];
    const LunisolarYear& rec = lunisolar_table[i];
    SCOPED_TRACE(r.year);
    ASSERT_EQ(r.year, 593 + static_cast<int32_t>(i));
    EXPECT_EQ(rec.bytes[0], r.bytes[0]);
    EXPECT_EQ(rec.bytes[1], r.bytes[1]);
    EXPECT_EQ(rec.bytes[2], r.bytes[2]);
    EXPECT_EQ(rec.has_leap(), rec.leap_month() != 0);
    EXPECT_GE(rec.new_year_offset(), 20);
    EXPECT_LE(rec.new_year_offset(), 53);
    EXPECT_LE(rec.leap_month(), 12);
    // The offset counts from 1 January: 39 in 593 is 9 February.
    const DayNumber new_year = january_first(r.year) + rec.new_year_offset();
    EXPECT_EQ(new_year, r.new_year_day);
    EXPECT_EQ(lunisolar_year_length(rec), r.year_length);
    if (i + 1 < rows.size()) {
      const DayNumber next = january_first(r.year + 1) + lunisolar_table[i + 1].new_year_offset();
      // The lengths must chain. 593 starts at offset 39 and has 354 days, and 39 + 354 - 365 = 28
      // is the offset of 594. The last row has no successor to check.
      EXPECT_EQ(next - new_year, lunisolar_year_length(rec));
    }
  }
}

TEST(LunisolarTable, TellingRows) {
  struct Row {
    int32_t year;
    uint8_t b0, b1, b2;
    int leap;
    int offset;
    int length;
  };
  const Row rows[] = {
      {593, 0xa0, 0xaa, 0x9c, 0, 39, 354},  {594, 0x59, 0xb5, 0x72, 9, 28, 384},
      {600, 0xb1, 0x5a, 0x5a, 1, 22, 384},  {1868, 0x64, 0x69, 0x62, 4, 24, 383},
      {1872, 0xa0, 0xad, 0x9c, 0, 39, 355},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.year);
    const LunisolarYear& rec = lunisolar_table[r.year - 593];
    EXPECT_EQ(rec.bytes[0], r.b0);
    EXPECT_EQ(rec.bytes[1], r.b1);
    EXPECT_EQ(rec.bytes[2], r.b2);
    EXPECT_EQ(rec.leap_month(), r.leap);
    EXPECT_EQ(rec.new_year_offset(), r.offset);
    EXPECT_EQ(lunisolar_year_length(rec), r.length);
  }
  // 594: months 1, 3, 5, 7, 9, 10 and 12 long, the intercalary ninth short.
  const LunisolarYear& y594 = lunisolar_table[1];
  const int long_months[] = {1, 3, 5, 7, 9, 10, 12};
  int longs = 0;
  for (int i = 1; i <= 12; ++i) longs += y594.month_length(i) == 30;
  // Together with the list below this shows that no other month is long. Seven months of 30 days,
  // five of 29 and the leap month of 29 make the 384 days of 594.
  EXPECT_EQ(longs, 7);
  for (int m : long_months) EXPECT_EQ(y594.month_length(m), 30) << m;
  EXPECT_EQ(y594.leap_length(), 29);
}

TEST(LunisolarTable, SolarMarkers) {
  struct Case {
    int32_t year;
    int length;
  };
  // Years outside the table follow the Gregorian leap rule, with a year 0: -100 is divisible by
  // 100 but not by 400 and has 365 days.
  for (Case c : {Case{2000, 366}, Case{1900, 365}, Case{1999, 365}, Case{1996, 366}, Case{0, 366},
                 Case{-100, 365}, Case{-4, 366}}) {
    // Writes the shared current_year_record. This test has no fixture to put it back, but the
    // fixture clears it before each of its own tests.
    solar_year_record(c.year);
    EXPECT_EQ(lunisolar_year_length(current_year_record), c.length) << c.year;
    EXPECT_EQ(current_year_record.word(), 0xAD50) << c.year;
  }
}

class LunisolarConversion : public LunisolarFixture {};

TEST_F(LunisolarConversion, DaysToDates) {
  struct Case {
    DayNumber day;
    bool converted;
    int32_t year;
    int16_t month, mday;
  };
  const Case cases[] = {
      {2404833, true, 1872, 1, 1},    // 9 February 1872
      {2404832, true, 1871, 12, 30},  // the day before
      {2405159, true, 1872, 12, 2},   // 31 December 1872
      {2405160, true, 1873, 1, 1},    // 1 January 1873: Gregorian from here on
      {1937689, true, 593, 1, 1},     // 9 February 593
      {1937688, false, 0, 0, 0},      // before the first new year
      {1938309, true, 594, -9, 1},    // the intercalary ninth month of 594
      {1938338, true, 594, 10, 1},    // 29 days later
      {1956842, true, 645, 6, 19},
      {1956736, true, 645, 3, 1},
      {2403629, true, 1868, 9, 8},  // 23 October 1868
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    LunisolarDate d{};
    ASSERT_EQ(day_to_lunisolar(c.day, era_tables[0], d), c.converted);
    if (!c.converted) continue;
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.mday, c.mday);
    // From 1873 on the date is already Gregorian, so the lunisolar way back does not apply.
    if (c.year < 1873) {
      EXPECT_EQ(lunisolar_to_day(c.year, "", c.year, c.month < 0, static_cast<int16_t>(std::abs(c.month)), c.mday),
                c.day);
    }
  }
  EXPECT_EQ(solar_to_day(calendar_at(kCalG), 1868, 10, 23, 1, kNoHour), 2403629);
  EXPECT_EQ(solar_to_day(calendar_at(kCalG), 1872, 12, 31, 1, kNoHour), 2405159);
}

TEST_F(LunisolarConversion, EveryDayOfTheTableRoundTrips) {
  const DayNumber first = 1937689;
  const DayNumber end = january_first(1873);
  int16_t previous_month = 0;
  for (DayNumber day = first; day < end; ++day) {
    LunisolarDate d{};
    ASSERT_TRUE(day_to_lunisolar(day, era_tables[0], d)) << day;
    ASSERT_EQ(lunisolar_to_day(d.year, "", d.year, d.month < 0, static_cast<int16_t>(std::abs(d.month)), d.mday),
              day);
    // Updated only on a first day, so the check below fails if the month changes on any other day.
    // The table starts on a first day, so the initial 0 is never compared.
    if (d.mday == 1) previous_month = d.month;
    ASSERT_EQ(d.month, previous_month) << day;
  }
  EXPECT_EQ(stderr_text(), "");
}

TEST_F(LunisolarConversion, MisokaShiftsTheColumn) {
  // Added to the day before the lookup: 8 February 1872, otherwise 12/30 of 1871, moves into the
  // next month and becomes its day 0.
  settings.misoka = 1;
  LunisolarDate d{};
  ASSERT_TRUE(day_to_lunisolar(2404832, era_tables[0], d));  // 8 February 1872
  EXPECT_EQ(d.year, 1872);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.mday, 0);
  // A shift far beyond the table reads nothing outside it.
  settings.misoka = -30000;
  // The shifted day, 1907700, lies before the first new year at 1937689.
  EXPECT_FALSE(day_to_lunisolar(1937700, era_tables[0], d));
  settings.misoka = 30000;
  EXPECT_FALSE(day_to_lunisolar(2405100, era_tables[0], d));
}

TEST_F(LunisolarConversion, StepsOfTheRepeat) {
  LunisolarDate d{};
  int32_t days = 0;
  // The step comes back with the date; the record of the last date looked
  // up stays as it was.
  const uint32_t looked_up = current_year_record.value();
  ASSERT_TRUE(day_to_lunisolar(1938309, era_tables[0], RepeatStep{'M', 1}, d, days));
  // A leap month counts as a month of its own, so the step is its 29 days.
  EXPECT_EQ(days, 29);  // the intercalary ninth month of 594
  ASSERT_TRUE(day_to_lunisolar(1938309, era_tables[0], RepeatStep{'Y', 1}, d, days));
  // The whole length of 594 with its leap month, not 354 or 355.
  EXPECT_EQ(days, 384);
  ASSERT_TRUE(day_to_lunisolar(2451545, era_tables[0], RepeatStep{'Y', 1}, d, days));
  EXPECT_EQ(days, 366);  // 2000 as a solar marker
  EXPECT_EQ(current_year_record.value(), looked_up);
}

TEST_F(LunisolarConversion, ImpossibleRequestsAreCorrected) {
  const LunisolarYear& y593 = lunisolar_table[0];
  const LunisolarYear& y594 = lunisolar_table[1];
  struct Case {
    const LunisolarYear* rec;
    const char* era;
    bool intercalary;
    int16_t month, day;
    int16_t offset;
    const char* message;
  };
  // The offsets count from 0 at the new year. In 594 months 1 to 9 take 5 * 30 + 4 * 29 = 266
  // days, where the leap ninth month begins. Its day 31 falls back to the 29th, 266 + 28 = 294,
  // and month 10 begins at 266 + 29 = 295.
  const Case cases[] = {
      // No intercalary month in 593: the regular third month.
      {&y593, "推古", true, 3, 1, 59, "推古 1年閏 3月はありません\n"},
      {&y593, "", true, 3, 1, 59, " 1年閏 3月はありません\n"},
      // Month 1 of 593 has 29 days.
      {&y593, "推古", false, 1, 31, 28, "晦の日付を求めます\n"},
      {&y593, "推古", false, 1, 0, 0, "朔の日付を求めます\n"},
      {&y593, "", false, 1, 31, 28, ""},
      {&y594, "推古", true, 9, 31, 294, "晦の日付を求めます\n"},
      {&y594, "", true, 9, 1, 266, ""},
      {&y594, "", false, 10, 1, 295, ""},  // after the intercalary month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.era) + " " + std::to_string(c.month) + " " + std::to_string(c.day));
    EXPECT_EQ(lunisolar_day_offset(*c.rec, sj(c.era).c_str(), 1, c.intercalary, c.month, c.day), c.offset);
    // Reading empties the capture, so each case sees only its own message.
    EXPECT_EQ(stderr_text(), c.message);
  }
}

// Comparing the signed months directly would put -4 before 4; the order needed is 4/30, then leap
// 4/1, then 5/1. The era lists depend on it for entries such as that of leap month 4 in 923.
TEST(LunisolarCompare, OrdersIntercalaryAfterItsMonth) {
  EXPECT_LT(compare_lunisolar_dates(1868, 4, 30, 1868, -4, 1), 0);
  EXPECT_LT(compare_lunisolar_dates(1868, -4, 1, 1868, 5, 1), 0);
  EXPECT_GT(compare_lunisolar_dates(1868, -4, 1, 1868, 4, 30), 0);
  EXPECT_EQ(compare_lunisolar_dates(1868, -4, 3, 1868, -4, 3), 0);
  EXPECT_LT(compare_lunisolar_dates(1867, 12, 30, 1868, 1, 1), 0);
  EXPECT_GT(compare_lunisolar_dates(1868, 1, 2, 1868, 1, 1), 0);
}

}  // namespace
}  // namespace lunisolar_test
