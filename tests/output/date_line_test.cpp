#include <cstring>
#include <string>

#include "output_capture.h"

namespace output_test {
namespace {

class CycleNames : public OutputTest {};

TEST_F(CycleNames, SlotIsDirectForOneElseFloorRemainder) {
  struct Case {
    int32_t index;
    int16_t n;
    const char* expected;
  };
  const Case cases[] = {
      {12, 10, "丙 "}, {-1, 10, "癸 "}, {-21, 10, "癸 "}, {9, 1, "癸 "},
      {65536 + 2, 1, "丙 "},  // only the low 16 bits select the slot
      {-1, 1, " "},           // a negative direct slot names nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    char buf[kField] = "";
    append_cycle_name(buf, sizeof buf, settings.kan, c.index, c.n);
    EXPECT_EQ(u8(buf), c.expected);
  }
}

TEST_F(CycleNames, StemAndBranchUseOppositeOffsets) {
  char buf[kField] = "x";
  append_day_stem_branch(buf, sizeof buf, 0);  // day 0
  EXPECT_EQ(u8(buf), "x癸丑 ");
  buf[0] = '\0';
  append_stem_branch(buf, sizeof buf, cycles::year_stem().position(-1), cycles::year_branch().position(-1));
  EXPECT_EQ(u8(buf), "己未 ");
}

TEST_F(CycleNames, FullBufferIsCutBetweenCharacters) {
  char buf[6] = "";
  append_cycle_name(buf, sizeof buf, settings.kan, 0, 1);
  append_cycle_name(buf, sizeof buf, settings.kan, 1, 1);
  append_cycle_name(buf, sizeof buf, settings.kan, 2, 1);
  EXPECT_EQ(u8(buf), "甲 乙");
  char small[5] = "";
  append_cycle_name(small, sizeof small, settings.kan, 0, 1);
  append_cycle_name(small, sizeof small, settings.kan, 1, 1);
  EXPECT_EQ(u8(small), "甲  ");  // 乙 does not fit; its blank does
}

// The fields shown plainly: title parts, year, month symbol, day, then the
// four selected fields between bars.
class DateLineFields : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    column_modes.title_columns = 0;
    store_slot(settings.dfmt[5], kFormatSlot, "%s/%s/%ld/%s/%d|%s|%s|%s|%s\n");
    for (auto& slot : settings.wam) cut_at_comma(slot);
  }
  std::string line(int16_t index, const char* title, DayNumber day, int32_t year, int16_t m, int16_t d,
                   int16_t x, int32_t a, uint32_t flags) {
    format_date_line(index, title, day, year, m, d, x, a, flags);
    return capture_.take_utf8();
  }
  // Only the part after the first bar.
  std::string fields(int16_t index, DayNumber day, int16_t m, int16_t d, int32_t a, uint32_t flags) {
    const std::string l = line(index, "T", day, a, m, d, 1, a, flags);
    const size_t bar = l.find('|');
    return bar == std::string::npos ? l : l.substr(bar);
  }
};

constexpr uint32_t bit(int k) { return 1u << k; }

TEST_F(DateLineFields, AlmanacAnnotations) {
  struct Case {
    const char* what;
    DayNumber day;
    int32_t a;
    int16_t m;
    uint32_t flags;
    const char* expected;
  };
  const Case cases[] = {
      {"day 0: stem-branch, weekday, mansion", 0, 2000, 1, bit(1) | bit(7) | bit(12), "|||癸丑 月 危宿 |\n"},
      {"2000-01-01", 2451545, 2000, 1, bit(1) | bit(7), "|||戊午 土 |\n"},
      {"weekday shifted by N", 2451545, 2000, 1, bit(7) | (1u << 20), "|||金 |\n"},
      {"year stem-branch and star", 0, 1984, 1, bit(3) | bit(9), "|甲子 七赤 |||\n"},
      {"with year mansion", 0, 1984, 1, bit(3) | bit(9) | bit(14), "|甲子 七赤 虚宿 |||\n"},
      {"year star variant", 0, 1984, 1, bit(9) | bit(10), "|四緑 |||\n"},
      {"month stem-branch", 0, 1984, 1, bit(2) | bit(3), "|甲子 |丙寅 ||\n"},
      {"month star and mansion", 0, 1984, 1, bit(8) | bit(13), "||九紫 角宿 ||\n"},
      {"negative year", 0, -1, 1, bit(3), "|己未 |||\n"},
      {"year offset Y0", 0, 1984 + 39, 1, bit(3) | (39u << 24), "|甲子 |||\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fields(5, c.day, c.m, 1, c.a, c.flags), c.expected);
  }
}

TEST_F(DateLineFields, TwentySevenMansionsSkipTheEighth) {
  struct Case {
    int16_t m;
    int16_t d;
    uint32_t row;
    const char* expected;
  };
  const Case cases[] = {
      {1, 1, 0, "室宿 "}, {7, 1, 0, "張宿 "}, {7, 4, 0, "角宿 "}, {8, 8, 0, "斗宿 "},
      {8, 9, 0, "女宿 "},
      {-4, 1, 1, "星宿 "},  // an intercalary month takes its row from bits 16 to 17
      {-4, 1, 0, "畢宿 "},
      {4, 1, 1, "畢宿 "},   // a regular month always uses row 0
      {0, 1, 0, ""},        // month 0 has no start: no name
      // The 13th French Republican month reads on into the table's next row.
      {13, 1, 0, "婁宿 "}, {13, 5, 0, "觜宿 "},
      {-12, 1, 3, "危宿 "},  // the last entry of the table
      {-13, 1, 3, ""},       // beyond it: no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "/" << c.d << " row " << c.row);
    EXPECT_EQ(fields(5, 0, c.m, c.d, 2000, bit(15) | (c.row << 16)), std::string("|||") + c.expected + "|\n");
  }
}

TEST_F(DateLineFields, MonthNameAndSymbol) {
  struct Case {
    int16_t index;
    int16_t m;
    const char* expected;
  };
  const Case cases[] = {
      {5, -4, "T//1984/ -4/1||閏卯月    ||\n"},    // intercalary fourth month
      {5, 4, "T//1984/  4/1||卯月      ||\n"},
      {5, 0, "T//1984/  0/1||閏        ||\n"},    // no name for month 0
      {5, 13, "T//1984//1||          ||\n"},     // beyond both tables: no name, no symbol
      {1, 9, "T//1984/  9/1||September ||\n"},
      {1, 0, "T//1984/  0/1||閏グレゴリオ暦,g ||\n"},  // slot 0; symbol from wmsym
      {3, 5, "T//1984/  5/1||Dschemabi I ||\n"},  // a longer field is not padded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << ":" << c.m);
    EXPECT_EQ(line(c.index, "T", 0, 1984, c.m, 1, 1, 1984, bit(2)), c.expected);
  }
}

TEST_F(DateLineFields, FieldOrderRowsAndCount) {
  const uint32_t all = bit(0) | bit(1) | bit(2) | bit(3);
  const char* rows[8] = {
      "|甲子 |丙寅 |癸丑 |C\n", "|甲子 |癸丑 |丙寅 |C\n", "|丙寅 |癸丑 |甲子 |C\n", "|癸丑 |丙寅 |甲子 |C\n",
      "|C|甲子 |丙寅 |癸丑 \n", "|C|甲子 |癸丑 |丙寅 \n", "|C|丙寅 |癸丑 |甲子 \n", "|C|癸丑 |丙寅 |甲子 \n",
  };
  for (uint32_t row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    const std::string l = line(5, "G.N,C", 0, 1984, 1, 1, 1, 1984, all | (row << 4));
    EXPECT_EQ(l.substr(l.find('|')), rows[row]);
  }
  struct Count {
    uint8_t uv;
    const char* expected;
  };
  const Count counts[] = {{2, "|甲子 |丙寅 ||\n"}, {0, "||||\n"}, {0xFF, "||||\n"} /* -1 */};
  for (const Count& c : counts) {
    SCOPED_TRACE(int{c.uv});
    settings.uv = c.uv;
    const std::string l = line(5, "G.N,C", 0, 1984, 1, 1, 1, 1984, all);
    EXPECT_EQ(l.substr(l.find('|')), c.expected);
  }
}

TEST_F(DateLineFields, NineStarOfTheDayTurnsAtTheHalfYear) {
  const uint32_t star = bit(7) | bit(19) | (9u << 20);
  // Day 4 with more than 30 in extra becomes day 0 of month 3 - m.
  EXPECT_EQ(line(1, "T", 0, 2000, 2, 4, 31, 2000, star), "T//2001/  1/0|||三碧 |\n");
  EXPECT_EQ(line(1, "T", 0, 2000, 2, 4, 30, 2000, star), "T//2000/  2/4|||四緑 |\n");
}

TEST_F(DateLineFields, FixedWeekdayPerMonthFromTheMonthLengthWord) {
  const uint32_t fixed = bit(7) | bit(19) | (7u << 20);
  // Month 1 of G is counting month 10 (the year begins in March).
  SolarCalendar& g = settings.calendars[kCalG];
  struct Case {
    int32_t top;
    const char* expected;
  };
  const Case cases[] = {{0, "無 "}, {3, "土 "}, {-2, "月 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    g.words[19 + 10] = static_cast<int32_t>(31u | (static_cast<uint32_t>(c.top) << 24));
    EXPECT_EQ(fields(1, 0, 1, 5, 2000, fixed), std::string("|||") + c.expected + "|\n");
  }
}

TEST_F(DateLineFields, PagingKeyFollowsTheUnit) {
  // Pages without a limit: the lines start pages but do not end the run.
  paging.pages_left = kPlusInf;
  paging.unit = 'D';
  line(5, "T", 0, 1984, -4, 3, 2, 1990, 0);
  EXPECT_EQ(paging.key, 3 * 256 + 2);
  EXPECT_EQ(paging.current_month, -4);
  paging.unit = 'Y';
  line(5, "T", 0, 1984, 5, 3, 2, 1990, 0);
  EXPECT_EQ(paging.key, 1990);  // the annotation year, not the one shown
  EXPECT_EQ(paging.current_month, 5);
  paging.pages_left = 0;
  paging.last_key = kNone;
}

// Title split and the format rows of the built-in settings.
class DateLineTitle : public OutputTest {};

TEST_F(DateLineTitle, TitleShapeChoosesTheFormat) {
  struct Case {
    std::string title;
    int16_t per_line_on;
    int16_t title_columns_on;
    uint32_t flags;
    const char* expected;
  };
  const std::string long_group(60, 'a');
  const Case cases[] = {
      {"日本暦日.大化,孝徳", 1, 1, 1, "日本暦日      大化 645   6 19  孝徳\n"},
      {"日本暦日.大化,孝徳", 1, 1, 0, "日本暦日      大化 645   6 19  \n"},
      {"南朝.元中", 1, 1, 0, "南朝          元中 645   6 19  \n"},
      {"日本暦日.(推古)", 1, 1, 0, "日本暦日     (推古)645   6 19  \n"},
      {"ABC", 1, 1, 0, "ABC                645   6 19  \n"},
      {"ABC,x", 1, 1, 1, "ABC,x              645   6 19  \n"},  // a comment needs a name part
      {"南朝.元中", 1, 0, 0, "南朝            元中    645   6 19  \n"},
      {"南朝.元中", 0, 1, 0, "元中   645   6 19 "},  // compact: the name alone, line left open
      {"ABC", 0, 1, 0, "ABC   645   6 19 "},
      {long_group + ".b", 1, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    column_modes.per_line = c.per_line_on;
    column_modes.title_columns = c.title_columns_on;
    format_date_line(5, sj(c.title).c_str(), 0, 645, 6, 19, 1, 645, c.flags);
    std::string got = capture_.take_utf8();
    if (output_pending()) {
      outc('\n');
      EXPECT_EQ(capture_.take_utf8(), c.expected + std::string("\n"));
      EXPECT_EQ(got, "");
    } else if (c.expected != nullptr) {
      EXPECT_EQ(got, c.expected);
    } else {
      // A title part longer than its field is cut to 51 bytes.
      EXPECT_EQ(got, std::string(51, 'a') + "         b 645   6 19  \n");
    }
  }
}

}  // namespace
}  // namespace output_test
