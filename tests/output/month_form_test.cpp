// The month form: titles, the weekday heading, cells placed by weekday, and
// the page stage that starts new titles and ends the run at the page limit.
#include <string>

#include "output/output_stages.h"
#include "output_capture.h"

namespace output_test {
namespace {

class MonthForm : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    form_month = kNoFormMonth;
    form_column = -1;
    paging.last_key = kNone;
    paging.pages_left = 0;
  }
  void TearDown() override {
    paging.key_once_a_day = false;
    form_month = kNoFormMonth;
    form_column = -1;
    paging.last_key = kNone;
    paging.pages_left = 0;
    OutputTest::TearDown();
  }
  // A line as '*' and the Unix-style column make it: the weekday from byte
  // 1, the day in bytes 9 and 10, the month at 5 and the year at 21.
  static std::string line(const char* weekday, int mday, int month = 1) {
    static const char* const months[] = {"", "Jan", "Feb"};
    char text[64];
    snprintf(text, sizeof text, "*%s %s %2d  0:00:00 UTC 2000 ", weekday, months[month], mday);
    return text;
  }
  std::string draw(const std::string& l, int16_t month = 1) {
    paging.current_month = month;
    month_form(l.c_str());
    return capture_.take_utf8();
  }
};

TEST_F(MonthForm, TitleHeadingAndCellsByWeekday) {
  EXPECT_EQ(draw(line("Sat", 1)), "\n\n     [ UTC 2000  Jan ]\n Sun Mon Tue Wed Thu Fri Sat\n                          1 ");
  // Sunday is not to the right of Saturday: a new row.
  EXPECT_EQ(draw(line("Sun", 2)), "\n  2 ");
  EXPECT_EQ(draw(line("Tue", 4)), "      4 ");  // Monday left empty
  // A new month: a new title, and the row starts afresh.
  EXPECT_EQ(draw(line("Tue", 1, 2), 2), "\n\n     [ UTC 2000  Feb ]\n Sun Mon Tue Wed Thu Fri Sat\n          1 ");
}

TEST_F(MonthForm, SameWeekdayOpensARowEachTime) {
  draw(line("Wed", 5));
  EXPECT_EQ(draw(line("Wed", 12)), "\n             12 ");
  EXPECT_EQ(draw(line("Wed", 19)), "\n             19 ");
}

TEST_F(MonthForm, ALineWithoutAWeekdayGetsNoCell) {
  EXPECT_EQ(draw("*no weekday here"), "\n\n     [  eek ]\n Sun Mon Tue Wed Thu Fri Sat\n");
  EXPECT_EQ(draw(line("Mon", 3)), "      3 ");
}

TEST_F(MonthForm, WithoutACellWidthCellsFollowEachOther) {
  settings.DCv = 9;  // byte 6, the cell width, is 0
  draw(line("Sat", 1));
  EXPECT_EQ(draw(line("Sun", 2)), "  2 ");
  EXPECT_EQ(draw(line("Fri", 7)), "  7 ");
}

TEST_F(MonthForm, MarkedDaysUseTheirOwnTexts) {
  store_slot(settings.forms[0], kNameSlot, "!");
  store_slot(settings.forms[1], kNameSlot, "<");
  store_slot(settings.forms[2], kNameSlot, ">");
  draw(line("Sat", 1));
  EXPECT_EQ(draw(line("Sun", 2) + "!"), "\n< 2>");
  EXPECT_EQ(draw(line("Mon", 3)), "  3 ");
}

TEST_F(MonthForm, PageChangesStartNewTitlesAndPrintHeadings) {
  paging.unit = 'M';
  paging.pages_left = 5;
  store_slot(settings.formf[2], kTextSlot, "== %.3s\n");
  store_slot(settings.forms[5], kNameSlot, "~");
  settings.DCv = 9 | 4 << 16 | 1 << 24;  // the heading's text from byte 1
  paging.key = 1;
  paging.current_month = 1;
  const std::string first = line("Sat", 1);
  page_check(first.c_str());
  month_form(first.c_str());
  EXPECT_EQ(capture_.take_utf8(),
            "~== Sat\n\n\n     [ UTC 2000  Jan ]\n Sun Mon Tue Wed Thu Fri Sat\n                          1 ");
  EXPECT_EQ(paging.pages_left, 4);
  // The same page: no heading, no title.
  page_check(first.c_str());
  EXPECT_EQ(capture_.take_utf8(), "");
  // A new page resets the title even in the same month.
  paging.key = 2;
  page_check(first.c_str());
  month_form(first.c_str());
  EXPECT_EQ(capture_.take_utf8().substr(0, 12), "~== Sat\n\n\n  ");
}

TEST_F(MonthForm, InTheDayLoopTheFirstTrackedColumnOfADayMovesThePage) {
  paging.unit = 'M';
  page_day_begins();
  track_page(2000, 1, 1);
  track_page(1420, 9, 24);  // a second calendar of the same day
  EXPECT_EQ(paging.key, 1);
  EXPECT_EQ(paging.current_month, 9);
  page_day_begins();
  track_page(2000, 2, 1);
  EXPECT_EQ(paging.key, 2);
  column_modes.tracking = 0;  // columns between '!' marks move nothing
  page_day_begins();
  track_page(2000, 3, 1);
  EXPECT_EQ(paging.key, 2);
}

TEST_F(MonthForm, ThePageLimitEndsTheRun) {
  paging.unit = 'D';
  paging.pages_left = 1;
  paging.key = 10;
  EXPECT_EXIT(
      {
        outf("first page\n");
        paging.key = 11;
        outf("second page\n");
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace output_test
