// The era columns (N, W) and the daisho line (@) as they print.
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "lunisolar/computed.h"
#include "lunisolar/lunisolar.h"
#include "output_capture.h"
#include "settings/solar_views.h"

namespace output_test {
namespace {

constexpr RepeatStep kDays = {'D', 1};

DayNumber gregorian(int32_t y, int16_t m, int16_t d) { return solar_to_day(calendar_at(kCalG), y, m, d, 1, kNoHour); }

class EraColumns : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    for (auto& slot : settings.wam) cut_at_comma(slot);
    current_year_record = {{0, 0, 0}};
  }
  void TearDown() override {
    current_year_record = {{0, 0, 0}};
    current_calendar = '@';
    OutputTest::TearDown();
  }
  // What one call prints; a line left open is closed and shown as "<open>".
  template <class F>
  std::string text_of(F print) {
    print();
    std::string got = capture_.take_utf8();
    if (output_pending()) {
      outc('\n');
      got += capture_.take_utf8() + "<open>";
    }
    return got;
  }
};

TEST_F(EraColumns, OneLinePerListThatNamesTheDay) {
  struct Case {
    int letter;
    DayNumber day;
    const char* expected;
  };
  const DayNumber courts = solar_to_day(calendar_at(kCalJ), 1340, 6, 1, 1, kNoHour);
  const Case cases[] = {
      {'w', 2451545, "日本暦日      平成  12   1  1  睦月      \n"},
      {'W', gregorian(2026, 12, 20), "日本暦日      令和   8  12 20  師走      \n"},
      {'w', courts, "南朝          興国   1   5  6  皐月      \n北朝          暦応   3   5  6  皐月      \n"},
      {'W', 1956736, "日本暦日     (皇極)  4   3  1  弥生      \n"},
      {'n', 1956736, "日本暦日     =大化   1   3  1  弥生      \n"},
      {'W', 1938309, "日本暦日     (推古)  2  -9  1  閏長月    \n"},
      {'W', 1937689, "日本暦日     (推古)  1   1  1  睦月      \n"},
      {'W', 1937688, ""},                  // before the first new year of 593
      {'W', gregorian(4000, 1, 1), ""},    // no era named from 4000 on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " " + static_cast<char>(c.letter));
    EXPECT_EQ(text_of([&] { era_column(c.letter, c.day, kDays); }), c.expected);
  }
}

TEST_F(EraColumns, CompactFormAndTheListChosenByV) {
  const DayNumber courts = solar_to_day(calendar_at(kCalJ), 1340, 6, 1, 1, kNoHour);
  column_modes.per_line = 0;
  EXPECT_EQ(text_of([&] { era_column('w', courts, kDays); }),
            "   興国     1   5  6 皐月         暦応     3   5  6 皐月      \n<open>");
  // V = 593: only the first list that names the day. Its marker "!= " must
  // not make the line a shell command, so a line it would begin gets a blank.
  settings.Vv = 593;
  EXPECT_EQ(text_of([&] { era_column('w', courts, kDays); }), " != 興国     1   5  6 皐月      \n<open>");
  EXPECT_EQ(text_of([&] { outf("x"); era_column('w', courts, kDays); }), "x!= 興国     1   5  6 皐月      \n<open>");
  column_modes.per_line = 1;
  EXPECT_EQ(text_of([&] { era_column('w', courts, kDays); }), "南朝          興国   1   5  6  皐月      \n");
  settings.Vv = 386;  // no era system of that first year
  EXPECT_EQ(text_of([&] { era_column('w', courts, kDays); }), "");
}

TEST_F(EraColumns, ReturnTheLunisolarStepForMonthsAndYears) {
  EXPECT_EQ(era_column('w', 1938309, kDays), std::nullopt);  // intercalary ninth month of 594, 29 days
  // The column keeps no state of the date parser or of the year table for
  // later columns: the compiled day steps past it without putting any back.
  EXPECT_EQ(current_calendar, '@');
  EXPECT_EQ(current_year_record.value(), 0u);
  EXPECT_EQ(era_column('w', 1938309, RepeatStep{'M', 1}), 29);
  EXPECT_EQ(era_column('w', 1938309, RepeatStep{'Y', 1}), 384);
  capture_.take();
}

TEST_F(EraColumns, MisokaShowsTheLastDayAsDayZero) {
  settings.misoka = 1;
  EXPECT_EQ(text_of([] { era_column('w', 2404832, kDays); }), "日本暦日      明治   5   1  0  睦月      \n");
}

// @ shows the 旧暦 year that holds the day, whether or not another column
// converted it: the year table's record up to 1872, the computed year's
// after it (2000: 354 days from 5 February, no leap month; 2001: 閏4).
TEST_F(EraColumns, DaishoLine) {
  EXPECT_EQ(text_of([] { daisho_line(gregorian(1872, 6, 1)); }), "大小暦 100111001010110110100000 355\n");
  column_modes.per_line = 0;
  EXPECT_EQ(text_of([] { daisho_line(gregorian(1872, 6, 1)); }), " @ 100111001010110110100000 355\n<open>");
  column_modes.per_line = 1;
  // The table's last month runs to 1873-01-28; the computed 1873 follows.
  EXPECT_EQ(text_of([] { daisho_line(gregorian(1873, 1, 28)); }), "大小暦 100111001010110110100000 355\n");
  EXPECT_EQ(text_of([] { daisho_line(gregorian(1873, 1, 29)); }), "大小暦 011100111011010101000110 384\n");
  EXPECT_EQ(text_of([] { daisho_line(gregorian(2000, 6, 1)); }), "大小暦 100011000110100100110000 354\n");
  EXPECT_EQ(text_of([] { daisho_line(gregorian(2000, 2, 4)); }), text_of([] { daisho_line(gregorian(1999, 6, 1)); }));
  EXPECT_EQ(text_of([] { daisho_line(gregorian(2001, 6, 1)); }), "大小暦 010111101010100101110100 384\n");
  EXPECT_EQ(text_of([] { daisho_line(gregorian(9000, 1, 1)); }), "");  // no 旧暦 that far
}

// The line keeps the year's record while the days stay in it: over days
// run forwards, backwards and by jumps across the end of the table, each
// line is the one the day's own year gives.
TEST_F(EraColumns, DaishoLineKeptAsTheDayGives) {
  std::vector<DayNumber> days;
  for (DayNumber d = gregorian(1871, 12, 1); d < gregorian(1874, 3, 1); d += 3) days.push_back(d);
  for (DayNumber d = gregorian(2034, 3, 1); d > gregorian(2032, 11, 1); d -= 5) days.push_back(d);
  for (const DayNumber d : {gregorian(600, 1, 1), gregorian(2000, 6, 1), gregorian(592, 6, 1), gregorian(2000, 6, 2)})
    days.push_back(d);
  for (const DayNumber day : days) {
    SCOPED_TRACE(day);
    LunisolarDate date{};
    ASSERT_TRUE(kyureki_date(day, date));
    LunisolarYear rec{};
    DayNumber first = 0, end = 0;
    ASSERT_TRUE(kyureki_year_record(date.year, rec, first, end));
    std::string bits;
    for (int i = 0; i < 24; ++i) bits += (rec.value() >> (23 - i) & 1) != 0 ? '1' : '0';
    EXPECT_EQ(text_of([&] { daisho_line(day); }),
              "大小暦 " + bits + " " + std::to_string(lunisolar_year_length(rec)) + "\n");
  }
}

}  // namespace
}  // namespace output_test
