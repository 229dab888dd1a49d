#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "input/input.h"
#include "lunisolar/lunisolar.h"
#include "../support/parse_words.h"
#include "../support/run_state_guard.h"

namespace {

// Keeps the global state a parse may change and puts it back afterwards.
class DateParser : public ::testing::Test {
 protected:
  void SetUp() override {
    time_of_day = {255, 0, 0};
    current_calendar = '@';
    rendered_day = kNone;
    year_form_month = 0;
    year_form_day = 0;
    pending.text[0] = '\0';
  }
  void TearDown() override {
    time_of_day = {255, 0, 0};
    current_calendar = '@';
    rendered_day = kNone;
    pending.text[0] = '\0';
  }

  // parse_date over a word list; entry 0 is a program name, as in argv.
  static DayNumber parse(std::vector<std::string> words) { return parse_words(std::move(words)); }
  // parse_date over one text, split by the parser itself.
  static DayNumber parse_text(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* argv[] = {buffer.data(), nullptr};
    return parse_date(0, argv, apply_word);
  }

 private:
  RunStateGuard guard_;
};

TEST_F(DateParser, ParseTimeSetsTheTimeOfDay) {
  EXPECT_EQ(parse_time("12:30"), 1);
  EXPECT_EQ(time_of_day.hour, 12);
  EXPECT_EQ(time_of_day.minute, 30);
  EXPECT_EQ(time_of_day.second, 0);

  EXPECT_EQ(parse_time("7:05:09"), 1);
  EXPECT_EQ(time_of_day.hour, 7);
  EXPECT_EQ(time_of_day.minute, 5);
  EXPECT_EQ(time_of_day.second, 9);

  // No second part: the second keeps its value. Bytes wrap unchecked.
  EXPECT_EQ(parse_time("300:1"), 1);
  EXPECT_EQ(time_of_day.hour, 300 % 256);
  EXPECT_EQ(time_of_day.minute, 1);
  EXPECT_EQ(time_of_day.second, 9);
}

TEST_F(DateParser, ParseTimeRejectsOtherWords) {
  for (const char* word : {"12", ":30", "a1:2", "", "+1:00", "2000"}) {
    EXPECT_EQ(parse_time(word), 0) << word;
  }
  EXPECT_EQ(time_of_day.hour, 255);
}

TEST_F(DateParser, MonthLookup) {
  struct Case {
    uint8_t letter_in;
    const char* word;
    int16_t month;
    uint8_t letter_out;
  };
  const Case cases[] = {
      {'@', "Ja", 1, 'G'},
      {'@', "Ju", 6, 'G'},  // June comes before July
      {'@', "December", 12, 'G'},
      {'@', "\223~" /* 冬 */, 1, 'H'},
      {'@', "\217H" /* 秋 */, 4, 'H'},
      {'@', "Vendemiaire", 1, 'F'},
      {'@', "Ramadan", 9, 'I'},
      {'@', "-Fe", -2, 'G'},
      {'@', "-3", -3, '@'},
      {'@', "7", 7, '@'},
      {'@', "J", 0, '@'},         // one byte is never a name
      {'@', "ja", 0, '@'},        // case-sensitive
      {'@', "Januaryx", 0, '@'},  // longer than the name
      {'@', "65537", 1, '@'},     // low 16 bits
      {'J', "Ja", 1, 'J'},
      {'j', "Ja", 1, 'j'},
      {'H', "Ja", 0, 'H'},        // only H is searched
      {'M', "Ja", 1, 'M'},        // not F-J: all are searched, the letter kept
  };
  for (const Case& c : cases) {
    uint8_t letter = c.letter_in;
    EXPECT_EQ(month_lookup(letter, c.word), c.month) << c.word;
    EXPECT_EQ(letter, c.letter_out) << c.word;
  }
}

TEST_F(DateParser, ForcedCalendarsWithoutCalendarArithmetic) {
  EXPECT_EQ(parse({"D"}), 2400001);
  EXPECT_EQ(current_calendar, 'D');
  EXPECT_EQ(parse({"d"}), 0);
  EXPECT_EQ(parse({"D", "2451545", "99"}), 2451545);
  settings.yv = 7;
  EXPECT_EQ(parse({"d", "0100"}), 256);  // no year offset for day numbers
}

TEST_F(DateParser, YearForm) {
  EXPECT_EQ(parse({"B", "2000", "3", "15"}), 2000);
  EXPECT_EQ(current_calendar, 'B');
  EXPECT_EQ(year_form_month, 3);
  EXPECT_EQ(year_form_day, 15);

  settings.yv = 5;
  settings.lv = 1;
  EXPECT_EQ(parse({"b", "2000", "Ma"}), 2005);
  EXPECT_EQ(year_form_month, 4);  // March + 1
  EXPECT_EQ(year_form_day, 1);

  EXPECT_EQ(parse({"B"}), kPlusInf);
  EXPECT_EQ(parse({"b"}), kNone);  // no year: no offset either
}

TEST_F(DateParser, UnknownCalendarLetterIsFatal) {
  EXPECT_EXIT(parse({"X", "2000"}), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(parse({"q"}), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(parse({"\261" /* ｱ */}), ::testing::ExitedWithCode(1), "");
}

TEST_F(DateParser, AtMostNineWordsInAText) {
  EXPECT_EXIT(parse_text("1 2 3 4 5 6 7 8 9 10"), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(parse({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
              ::testing::ExitedWithCode(1), "");
}

TEST_F(DateParser, TimeWordEndsTheDate) {
  DayNumber plain = parse({"2000", "1", "1"});
  EXPECT_EQ(parse({"2000", "1", "1", "12:30", "5"}), plain);
  EXPECT_EQ(time_of_day.hour, 12);
  EXPECT_EQ(time_of_day.minute, 30);
  EXPECT_EQ(plain, 2451545);
}

TEST_F(DateParser, CurrentDateReadsTheClockOnlyWithoutATime) {
  parse({"12:30"});
  EXPECT_EQ(time_of_day.hour, 12);
  EXPECT_EQ(time_of_day.minute, 30);

  time_of_day = {255, 0, 0};
  parse({});
  EXPECT_LT(time_of_day.hour, 24);
}

TEST_F(DateParser, TextIsSplitAtBlanksTabsAndFullWidthSpaces) {
  EXPECT_EQ(parse_text("  2000\t 2  29 "), 2451604);
  EXPECT_EQ(parse_text("2000\201\100" "2\201\100\201\100" "29" /* 全角空白 */), 2451604);
  EXPECT_EQ(parse_text("2000 1 1 6:07:08"), 2451545);
  EXPECT_EQ(time_of_day.second, 8);
  EXPECT_EQ(parse_text("9 12 11 5 18"), 1970761);
}

TEST_F(DateParser, Examples) {
  struct Case {
    std::vector<std::string> words;
    DayNumber day;
    uint8_t calendar;
  };
  const Case cases[] = {
      {{"2000"}, 2451545, 'G'},
      {{"2000", "2", "29"}, 2451604, 'G'},
      {{"1582", "10", "4"}, 2299160, 'J'},
      {{"g"}, 2299161, 'G'},
      {{"J"}, 2299160, 'J'},
      {{"j"}, 1704987, 'J'},
      {{"G", "2000", "1", "1"}, 2451545, 'G'},
      {{"G", "2000"}, 2451545, 'G'},
      {{"G5", "2000"}, 2451545, 'G'},  // only the first byte is the letter
      {{"G", "-", "1", "1"}, 2299161, 'G'},
      {{"G", "2000", "Fe", "29"}, 2451604, 'G'},
      {{"D", "2451545"}, 2451545, 'D'},
      {{"M"}, 2456283, 'M'},
      {{"m"}, 584283, 'M'},
      {{"m", "9", "12", "11", "5", "18"}, 1970761, 'M'},
      {{"9", "12", "11", "5", "18"}, 1970761, 'M'},
      {{"R", "2000"}, 2451658, 'G'},  // the inner expression sets the calendar
      {{"2000", "1", "1", "7"}, 2451545, 'H'},
      {{"2000", "\223~" /* 冬 */, "1", "7"}, 2451545, 'H'},
      {{"2000", "January", "15"}, 2451559, 'G'},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    EXPECT_EQ(parse(c.words), c.day) << label;
    EXPECT_EQ(current_calendar, c.calendar) << label;
  }
}

TEST_F(DateParser, OffsetsApplyToYearsAndMonths) {
  settings.yv = 1;
  EXPECT_EQ(parse({"1999"}), 2451545);
  EXPECT_EQ(parse({"G", "1999", "1", "1"}), 2451545);
  EXPECT_EQ(parse({"m", "9", "12", "11", "5", "18"}), 1970761);  // not to Maya numbers
  settings.yv = 0;
  settings.lv = 1;
  EXPECT_EQ(parse({"1999", "12", "1"}), 2451545);
  EXPECT_EQ(parse({"1999", "December", "1"}), 2451545);
}

TEST_F(DateParser, DayOffsetMovesTheWeekOfTheWeekForm) {
  // The offset is added to the week: week 1 + 7 is seven weeks later.
  settings.dv = 7;
  EXPECT_EQ(parse({"2000", "1", "1", "7"}), 2451545 + 49);
}

TEST_F(DateParser, MonthNameFormUsesTheRenderedYear) {
  rendered_day = 2451545;
  EXPECT_EQ(parse({"January", "15"}), 2451559);
  EXPECT_EQ(current_calendar, 'G');
  EXPECT_EQ(parse({"Ja"}), 2451545);
}

TEST_F(DateParser, LeadingOptionWordsAreApplied) {
  EXPECT_EQ(parse({"y=1", "1999"}), 2451545);
  EXPECT_EQ(int32_t{settings.yv}, 1);
}

TEST_F(DateParser, EraForm) {
  // A word beginning with a double-byte character or one of ^.(),*$@?!_
  // names an era; the words after it are the era year (or its stem and
  // branch), the month and the day.
  const std::string heisei = "\225\275\220\254" /* 平成 */;
  const std::string kanei = "\212\260\211\151" /* 寛永 */;
  const std::string kinoe_ne = "\215\142\216\161" /* 甲子 */;
  const std::string ne = "\216\161" /* 子 */;
  const std::string tenpyo = ".\223\126\225\275," /* .天平, */;
  const DayNumber kanei_1 = lunisolar_to_day(1624, "", 1, false, 1, 1);
  struct Case {
    std::vector<std::string> words;
    DayNumber expected;
    const char* condition;
  };
  const Case cases[] = {
      {{heisei}, 2447535, ""},                    // the start of the era
      {{heisei, "2", "1", "15"}, 2447907, ""},    // 1990-01-15
      {{heisei, "2", "1", "Sun"}, 2447893, "Sun/"},  // a weekday word waits for the conditions
      {{kanei, kinoe_ne}, kanei_1, ""},
      {{kanei, ne}, kanei_1, ""},  // the branch alone
      {{tenpyo}, lunisolar_to_day(729, "", 1, false, 8, 5), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size());
    pending.text[0] = '\0';
    current_calendar = '@';
    EXPECT_EQ(parse(c.words), c.expected);
    EXPECT_STREQ(pending.text, c.condition);
    EXPECT_EQ(current_calendar, 'W');
  }
  // The year and month offsets apply to the era year and the month, not to a
  // stem and branch.
  settings.yv = 1;
  settings.lv = 2;
  EXPECT_EQ(parse({heisei, "1", "1", "15"}), 2447966);  // 1990-03-15
  EXPECT_EQ(parse({kanei, kinoe_ne}), lunisolar_to_day(1624, "", 1, false, 3, 1));
  settings.yv = 0;
  settings.lv = 0;
  // The empty text is the empty pattern: the first entry of the main list.
  EXPECT_EQ(parse_text(""), 1937689);
  EXPECT_EXIT(parse({"\221\266\215\335" /* 存在 */}), ::testing::ExitedWithCode(1), "");
}

TEST_F(DateParser, SeasonsHaveNoStartDay) {
  EXPECT_EXIT(parse({"H", "-", "1", "1"}), ::testing::ExitedWithCode(1), "");
}

}  // namespace
