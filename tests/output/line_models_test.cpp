// The columns that only the walk prints describe their lines as line
// models: what a column prints is its models formatted one after the other
// (and the line's end where the column gives it), nothing beside them, so
// that a printer made from the models prints the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "../output/output_capture.h"
#include "calendar/almanac/almanac.h"
#include "settings/solar_views.h"

namespace {

using output_test::OutputTest;

class WalkOnlyColumns : public OutputTest {
 protected:
  // The bytes a column prints; a line left open is completed.
  std::string printed(const std::function<void()>& column) {
    column();
    if (output_pending()) outc('\n');
    return capture_.take();
  }
  // Models formatted one after the other.
  void add(const LineModel& m) {
    ASSERT_NE(m.format, nullptr);
    char text[kLineBuffer];
    const size_t n = format_args(text, sizeof text, m.format, m.args, m.count);
    expected_.append(text, n);
  }
  // The expected text, completed as printed completes it.
  std::string expected(bool line_end) {
    std::string text = expected_;
    expected_.clear();
    if (line_end || (!text.empty() && text.back() != '\n')) text += '\n';
    return text;
  }
  std::string expected_;
};

DayNumber gregorian(int32_t y, int16_t m, int16_t d) { return solar_to_day(calendar_at(kCalG), y, m, d, 1, kNoHour); }

TEST_F(WalkOnlyColumns, PrintTheirModelsAndNothingElse) {
  // Days of a holiday, a substitute holiday, a Saturday, a working day, a
  // seasonal day and a term, in both forms.
  const DayNumber days[] = {gregorian(2024, 2, 3), gregorian(2024, 2, 4), gregorian(2024, 2, 11),
                            gregorian(2024, 2, 12), gregorian(2024, 2, 13), gregorian(2024, 3, 17)};
  settings.bv = gregorian(2024, 1, 1);
  for (const int16_t per_line : {1, 0}) {
    column_modes.per_line = per_line;
    const bool line_end = per_line != 0;
    for (const DayNumber day : days) {
      SCOPED_TRACE(std::to_string(day) + (per_line ? " per line" : " compact"));
      HolidayYear h;
      ASSERT_TRUE(holiday_year_for(day, h));
      for (const int letter : {'Y', 'y'}) {
        const LineModel line = holiday_line(letter, h, day);
        if (line.format != nullptr) add(line);
        EXPECT_EQ(printed([&] { holiday_column(letter, day); }), expected(false)) << static_cast<char>(letter);
      }

      const AlmanacYear* a = almanac_year_of(day);
      ASSERT_NE(a, nullptr);
      const TermsOfDay t = terms_of_day(*a, day);
      add(term_line('S', *a, t));
      for (int k = 0; t.seasonal >> k != 0; ++k) {
        if ((t.seasonal >> k & 1u) != 0) add(seasonal_day_line(k));
      }
      EXPECT_EQ(printed([&] { solar_terms_column('S', day); }), expected(line_end)) << "S";

      MayaDay maya;
      maya_day(day, maya);
      maya_lines(maya, [this](const LineModel& m) { add(m); });
      EXPECT_EQ(printed([&] { maya_column(day); }), expected(false)) << "M";

      DayCount count;
      day_count_of(settings.bv, day, count);
      day_count_lines(count, [this](const LineModel& m) { add(m); });
      EXPECT_EQ(printed([&] { day_count_column(settings.bv, day); }), expected(false)) << "B";
      // The date line's field of the count is the same pieces, cut.
      char field[kField];
      day_count_text(field, sizeof field, settings.bv, day);
      day_count_lines(count, [this](const LineModel& m) { add(m); });
      EXPECT_EQ(std::string(field), expected_.substr(0, strlen(field)));
      expected_.clear();

      add(difference_line(day));
      EXPECT_EQ(printed([&] { difference_column(day); }), expected(line_end)) << "R";

      Daisho daisho;
      ASSERT_TRUE(daisho_of(day, daisho));
      add(daisho_model(daisho));
      EXPECT_EQ(printed([&] { daisho_line(day); }), expected(false)) << "@";
    }
  }
  // No line: y on a working day, R without two calendars in its setting.
  HolidayYear h;
  ASSERT_TRUE(holiday_year_for(gregorian(2024, 2, 13), h));
  EXPECT_EQ(holiday_line('y', h, gregorian(2024, 2, 13)).format, nullptr);
  store_slot(settings.diff, kFormatSlot, "X-J %ld");
  EXPECT_EQ(difference_line(gregorian(2024, 2, 13)).format, nullptr);
  EXPECT_EQ(printed([] { difference_column(2460354); }), "");
}

}  // namespace
