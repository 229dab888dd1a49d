// The day-count text with its cycles, and the difference column.
#include <cstring>
#include <string>

#include "output_capture.h"
#include "settings/solar_views.h"

namespace output_test {
namespace {

class DayCount : public OutputTest {
 protected:
  static std::string text(DayNumber base, DayNumber day, size_t cap = kField) {
    char buffer[kLineBuffer];
    memset(buffer, 'x', sizeof buffer);
    day_count_text(buffer, cap, base, day);
    EXPECT_LT(strlen(buffer), cap);
    return u8(buffer);
  }
  static void set_format(int i, const char* text) { store_slot(settings.bfmt[i], kFormatSlot, text); }
};

TEST_F(DayCount, CountOnlyWithTheBuiltInFormats) {
  column_modes.per_line = 0;
  EXPECT_EQ(text(0, 100), " B       100");
  column_modes.per_line = 1;
  EXPECT_EQ(text(0, 100), "日数計算           100  \n");
  // Printed without a buffer, through the pipeline.
  column_modes.per_line = 0;
  day_count_text(nullptr, 0, 0, 100);
  outc('\n');
  EXPECT_EQ(capture_.take_utf8(), " B       100\n");
}

TEST_F(DayCount, CyclePositionsAreFloorRemainders) {
  column_modes.per_line = 0;
  set_format(3, " %s%ld");
  EXPECT_EQ(text(0, 100), " B       100 P8");
  set_format(4, " %s%ld");
  set_format(5, " %s%ld");
  // A day before the base: the count is negative, the positions are not.
  EXPECT_EQ(text(100, 99), " B        -1 P22 S27 I32");
  set_format(6, " [%s]");
  EXPECT_EQ(text(0, 2451545), " B   2451545 P21 S5 I8 [戊午 ]");
}

TEST_F(DayCount, NamedCyclesShareTheNameTable) {
  column_modes.per_line = 0;
  // Cycle 0: 28 days in weeks of 7, names 0 to 4; cycle 1 starts at name 5.
  settings.bmod[0] = 28;
  settings.bdiv[0] = 7;
  settings.bmod[1] = 10;
  settings.bdiv[1] = 5;
  for (int i = 0; i < 8; ++i) store_slot(bttl[i], kNameSlot, std::string(1, static_cast<char>('a' + i)).c_str());
  set_format(3, " %s:%s");
  set_format(4, " %s:%s");
  EXPECT_EQ(text(0, 0), " B         0 P:a S:f");
  EXPECT_EQ(text(0, 27), " B        27 P:d S:g");  // 27 mod 28 = 27, week 3; 27 mod 10 = 7, half 1
  // A divisor that points past the table shows no name.
  settings.bmod[1] = 200;
  settings.bdiv[1] = 1;
  EXPECT_EQ(text(0, 150), " B       150 P:b S:");
  for (int i = 0; i < 8; ++i) bttl[i][0] = '\0';
}

TEST_F(DayCount, TextIsCutToTheBuffer) {
  column_modes.per_line = 1;
  EXPECT_EQ(text(0, 100, 10), "日数計算 ");
}

TEST_F(DayCount, DifferenceColumn) {
  struct Case {
    int32_t year;
    int16_t month, mday;
    const char* text;
  } cases[] = {
      {2000, 1, 1, "G-J:               -13"},
      {1582, 10, 15, "G-J:               -10"},
      {200, 3, 1, "G-J:                 0"},
      {100, 3, 1, "G-J:                 1"},
  };
  column_modes.per_line = 0;
  for (const Case& c : cases) {
    const DayNumber day = solar_to_day(settings.calendars[kCalG], c.year, c.month, c.mday, 1, 0);
    difference_column(day);
    outc('\n');
    EXPECT_EQ(capture_.take_utf8(), std::string(c.text) + "\n") << c.year;
  }
  // A year offset after the letters: the same day against the Julian date
  // one year on.
  store_slot(settings.diff, kFormatSlot, "G-J1 %ld");
  difference_column(2451545);
  outc('\n');
  EXPECT_EQ(capture_.take_utf8(), "G-J1 -379\n");
  // Letters that name no calendar print nothing.
  for (const char* bad : {"g-J: %ld", "G-X: %ld", "G", ""}) {
    store_slot(settings.diff, kFormatSlot, bad);
    difference_column(2451545);
    EXPECT_FALSE(output_pending()) << bad;
  }
}

}  // namespace
}  // namespace output_test
