#include <cstdlib>
#include <string>

#include "calendar/calendar.h"
#include "output_capture.h"

namespace output_test {

constexpr RepeatStep kNoStep = {'D', 0};
namespace {

class OutputColumns : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    for (auto& rec : settings.calendars) cut_at_comma(rec.names[0]);
  }
  // The column's text, with a line left open shown as "<open>".
  template <class F>
  std::string text_of(F column) {
    column();
    std::string got = capture_.take_utf8();
    if (output_pending()) {
      outc('\n');
      got += capture_.take_utf8() + "<open>";
    }
    return got;
  }
};

TEST_F(OutputColumns, DayNumberColumn) {
  column_modes.per_line = 0;
  EXPECT_EQ(text_of([] { day_number_column(2451545); }), " D    2451545 (土) 戊午\n<open>");
  column_modes.per_line = 1;
  EXPECT_EQ(text_of([] { day_number_column(2451545); }), "ユリウス通日   2451545  （土） 戊午\n<open>");
  column_modes.per_line = 0;
  // Negative day numbers use floor remainders: day -1 is a Sunday, 壬子.
  EXPECT_EQ(text_of([] { day_number_column(-1); }), " D         -1 (日) 壬子\n<open>");
}

TEST_F(OutputColumns, UnixColumn) {
  const char* tz = getenv("TZ");
  const std::string saved_tz = tz != nullptr ? tz : "";
  const bool had_tz = tz != nullptr;
  setenv("TZ", "UTC", 1);
  column_modes.per_line = 0;
  EXPECT_EQ(text_of([] { unix_column(2451545, kNoStep); }), "Sat Jan  1  0:00:00 UTC 2000 \n<open>");
  setenv("TZ", "JST", 1);
  struct Case {
    DayNumber day;
    const char* west;
    const char* expected;
  };
  const Case cases[] = {
      {2451545, "GJ", "Sat Jan  1  0:00:00 JST 2000 "},
      {2299160, "GJ", "Thu Oct  4  0:00:00 JST 1582 "},  // before the Gregorian start: Julian
      {2451545, "J", "Sat Dec 19  0:00:00 JST 1999 "},   // no letter qualifies: the last one tried
      {2451545, "xy", "Sat Jan  1  0:00:00 JST 2000 "},  // no calendar letter at all: G
  };
  column_modes.per_line = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    store_slot(settings.west, kNameSlot, c.west);
    EXPECT_EQ(text_of([&] { unix_column(c.day, kNoStep); }), c.expected + std::string("\n<open>"));
  }
  column_modes.per_line = 1;
  time_of_day = {9, 5, 7};
  EXPECT_EQ(text_of([] { unix_column(2451545, kNoStep); }), "Sat Jan  1  9:05:07 JST 2000 \n");
  // Unset, TZ gives way to the zone of the system's local time, not to a
  // fixed name.
  unsetenv("TZ");
  EXPECT_EQ(text_of([] { unix_column(2451545, kNoStep); }),
            std::string("Sat Jan  1  9:05:07 ") + clock_zone_name() + " 2000 \n");
  if (had_tz) setenv("TZ", saved_tz.c_str(), 1);

  // The step is the one of the chosen calendar: 1582-10-04 is Julian, and a
  // Julian month later is 4 November (31 days; Gregorian 4 November is 21).
  store_slot(settings.west, kNameSlot, "GJ");
  int32_t step = -7;
  text_of([&] { step = unix_column(2299160, {'M', 1}); });
  EXPECT_EQ(step, 31);
}

TEST_F(OutputColumns, SolarColumnLongAndShortForms) {
  struct Case {
    int index;
    int16_t mode;
    const char* expected;
  };
  const Case cases[] = {
      {kCalG, 1, "グレゴリオ暦      2000   1  1  January   \n"},
      {kCalI, 1, "イスラム暦        1420   9 24  Ramadan   \n"},
      {kCalJ, 1, "ユリウス暦        1999  12 19  December  \n"},
      {kCalG, 0, " G   2000   1  1 January   \n<open>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    column_modes.per_line = 1;
    EXPECT_EQ(text_of([&] { solar_column(c.index, 2451545, c.mode, kNoStep); }), c.expected);
    EXPECT_EQ(column_modes.per_line, 1);  // the mode lasts for the call only
  }
}

TEST_F(OutputColumns, IslamicDayBeginsAtSixInTheEvening) {
  // With the day stem-branch added, the annotations follow the next civil day.
  SolarCalendar& rec = settings.calendars[kCalI];
  rec.words[6] = static_cast<int32_t>(rec.annotation_flags() | (1u << 1));
  time_of_day = {17, 59, 0};
  EXPECT_EQ(text_of([] { solar_column(kCalI, 2451545, 1, kNoStep); }), "イスラム暦        1420   9 24  Ramadan   戊午 \n");
  time_of_day = {18, 0, 0};
  EXPECT_EQ(text_of([] { solar_column(kCalI, 2451545, 1, kNoStep); }), "イスラム暦        1420   9 25  Ramadan   己未 \n");
}

TEST_F(OutputColumns, YearRadixShowsCycleAndYear) {
  SolarCalendar& rec = settings.calendars[kCalG];
  rec.words[9] = static_cast<int32_t>((60u << 16) | static_cast<uint16_t>(rec.levels()));
  EXPECT_EQ(text_of([] { solar_column(kCalG, 2451545, 1, kNoStep); }), "グレゴリオ暦      3320   1  1  January   \n");
}

TEST_F(OutputColumns, SolarColumnReturnsTheStep) {
  const struct {
    RepeatStep step;
    int32_t days;
  } cases[] = {{kNoStep, 30}, {{'M', 1}, 31}, {{'Y', 1}, 366}, {{'M', -1}, -30}};
  for (const auto& c : cases) {
    const std::optional<int32_t> step = solar_column(kCalJ, 2451545, 1, c.step);  // Julian 1999-12-19
    capture_.take();
    EXPECT_EQ(step, c.days) << c.step.unit << c.step.count;
  }
}

}  // namespace
}  // namespace output_test
