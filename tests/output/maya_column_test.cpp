#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../output/output_capture.h"
#include "calendar/calendar.h"

namespace {

using output_test::OutputTest;

class CalendarMaya : public OutputTest {
 protected:
  // The column's text as UTF-8; a line left open is completed first.
  std::string column(DayNumber day) {
    maya_column(day);
    if (output_pending()) outc('\n');
    return capture_.take_utf8();
  }
};

TEST_F(CalendarMaya, ShortAndLongForms) {
  struct Case {
    DayNumber day;
    const char* short_form;
    const char* long_form;
  } cases[] = {
      {2456283, " M     13(13) 00 00 00 00  04Ahau   (9)03Kankin\n", "マヤ暦  13 00 00 00 00  04Ahau   (9)03Kankin\n"},
      {2451545, " M     12(12) 19 06 15 02  11Ik     (5)10Kankin\n", "マヤ暦  12 19 06 15 02  11Ik     (5)10Kankin\n"},
      {584283, " M      0(13) 00 00 00 00  04Ahau   (9)08Cumhu \n", "マヤ暦  13 00 00 00 00  04Ahau   (9)08Cumhu \n"},
      // Any other date shows the top digit modulo 13.
      {2456284, " M     13(00) 00 00 00 01  05Imix   (1)04Kankin\n", "マヤ暦  00 00 00 00 01  05Imix   (1)04Kankin\n"},
      // The last five days of the haab are Uayeb; before the correlation
      // day the count of top units is negative.
      {584282, " M     -1(12) 19 19 17 19  03Cauac  (8)07Cumhu \n", "マヤ暦  12 19 19 17 19  03Cauac  (8)07Cumhu \n"},
      {584660, " M      0(00) 00 01 00 17  04Caban  (8)00Uayeb \n", "マヤ暦  00 00 01 00 17  04Caban  (8)00Uayeb \n"},
  };
  for (const Case& c : cases) {
    column_modes.per_line = 0;
    EXPECT_EQ(column(c.day), c.short_form) << c.day;
    column_modes.per_line = 1;
    EXPECT_EQ(column(c.day), c.long_form) << c.day;
  }
}

TEST_F(CalendarMaya, DigitCountFromUmv) {
  column_modes.per_line = 0;
  struct Case {
    int32_t umv;
    int32_t umv_after;
    DayNumber day;
    const char* text;
  } cases[] = {
      {-1, static_cast<int32_t>(0xFFFF0005u), 2456283, " M     13(13) 00 00 00 00  04Ahau   (9)03Kankin\n"},
      {6, 6, 2456283, "     0(00) 13 00 00 00 00  04Ahau   (9)03Kankin\n"},
      {4, 4, 2451545, " M    259(12) 06 15 02  11Ik     (5)10Kankin\n"},
      {9, 5, 2451545, " M     12(12) 19 06 15 02  11Ik     (5)10Kankin\n"},
      {0x10003, 0x10003, 2451545, " M   5186(12) 15 02  11Ik     (5)10Kankin\n"},  // low 16 bits: 3
      {1, 1, 2451545, " M 1867262(07)  11Ik     (5)10Kankin\n"},
      {0, 0, 584283, " M      0(13)  04Ahau   (9)08Cumhu \n"},
  };
  for (const Case& c : cases) {
    settings.umv = c.umv;
    EXPECT_EQ(column(c.day), c.text) << c.umv;
    const int32_t umv = settings.umv;  // a copy: the member is packed
    EXPECT_EQ(umv, c.umv_after) << c.umv;
  }
  // The long form always has its title.
  column_modes.per_line = 1;
  settings.umv = 6;
  EXPECT_EQ(column(2456283), "マヤ暦  00 13 00 00 00 00  04Ahau   (9)03Kankin\n");
}

TEST_F(CalendarMaya, HourBeforeTheDayStart) {
  column_modes.per_line = 0;
  settings.mepoch[7] = 6;
  struct Case {
    uint8_t hour;
    const char* text;
  } cases[] = {
      {5, " M     12(12) 19 06 15 02  10Imix   (4)10Kankin\n"},
      {6, " M     12(12) 19 06 15 02  11Ik     (5)10Kankin\n"},
      {200, " M     12(12) 19 06 15 02  10Imix   (4)10Kankin\n"},  // signed 8 bits: -56
  };
  for (const Case& c : cases) {
    time_of_day = {c.hour, 0, 0};
    EXPECT_EQ(column(2451545), c.text) << int{c.hour};
  }
}

TEST_F(CalendarMaya, ChangedSettings) {
  column_modes.per_line = 0;
  // A correlation two days later moves the whole column.
  settings.mepoch[2] = 584285;
  EXPECT_EQ(column(2451547), " M     12(12) 19 06 15 02  11Ik     (5)10Kankin\n");
  settings.mepoch[2] = 584283;
  // Numerals and names come from their settings; a short numeral table
  // gives short numerals rather than bytes past it.
  store_slot(settings.mnsym, kFormatSlot, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  store_slot(settings.tzo[1], kNameSlot, "Wind");
  EXPECT_EQ(column(2451545), " M     12(YZ)    MN    EF  WXWind   (5)UVKankin\n");
}

TEST(CalendarMayaInput, NumbersAndLetteredForms) {
  const int32_t saved_umv = settings.umv;
  struct Case {
    std::vector<int32_t> numbers;
    int32_t umv_before, umv_after;
    DayNumber day;
  } cases[] = {
      {{9, 12, 11, 5, 18}, -1, -1, 1970761},
      {{12, 19, 6, 15, 2}, -1, -1, 2451545},
      {{13, 0, 0, 0, 0}, -1, -1, 2456283},
      {{0, 13, 0, 0, 0, 0}, -1, 6, 2456283},
      {{1, 0, 0, 0, 0, 0}, -1, 6, 584283 + 2880000},  // a piktun is 20 baktuns
      {{0, 13, 0, 0, 0, 0}, 5, 5, 2456283},          // an explicit value stays
      {{0, 0, 13, 0, 0, 0, 0}, -1, 7, 2456283},
      {{0, 0, 0, 0, -1}, -1, -1, 584282},
  };
  for (const Case& c : cases) {
    settings.umv = c.umv_before;
    EXPECT_EQ(maya_long_count(c.numbers.data(), static_cast<int>(c.numbers.size())), c.day);
    const int32_t umv = settings.umv;
    EXPECT_EQ(umv, c.umv_after);
  }
  settings.umv = saved_umv;

  EXPECT_EQ(maya_lettered_to_day(13, 0, 0, 0, 0, settings.mepoch[2]), 2456283);
  EXPECT_EQ(maya_lettered_to_day(0, 0, 0, 0, 0, settings.mepoch[2]), 584283);
  EXPECT_EQ(maya_lettered_to_day(12, 19, 6, 15, 2, settings.mepoch[2]), 2451545);
  EXPECT_EQ(maya_lettered_to_day(9, 12, 11, 5, 18, settings.mepoch[2]), 1970761);
  EXPECT_EQ(maya_lettered_to_day(0, 0, 0, 20, 0, settings.mepoch[2]), 584283 + 400);  // not reduced by the radices
}

}  // namespace
