// The pipeline's one test of its plain path, the sink of plain lines and
// the line models of the columns, which both printers of a day (the walk
// and the compiled day) share.
#include <string>

#include "output_capture.h"

namespace output_test {
namespace {

class PlainLines : public OutputTest {};

// What a line holds decides, while the run sets no stage: a command, a
// month-form line or the comment file's marker need the stages; '^' as the
// trail byte of a double-byte character is no marker, nor one after a NUL.
TEST_F(PlainLines, TheLineDecidesWhileNoStageIsSet) {
  const struct {
    std::string line;
    bool needs;
  } kCases[] = {
      {"2000-01-01", false},
      {"!echo x", true},
      {"*grid", true},
      {"note ^", true},
      {"^", true},
      {sj("タ"), false},  // 0x83 0x5E: the trail byte is '^'
      {sj("タ") + "^", true},
      {std::string("ab\0^", 4), false},
      {"a!b*", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(line_needs_stages(c.line.data(), c.line.size()), c.needs) << u8(c.line);
  }
  list_mode = 1;  // era listings take no notes
  EXPECT_FALSE(line_needs_stages("note ^", 6));
  EXPECT_TRUE(line_needs_stages("!x", 2));
  list_mode = 0;
}

// Every stage a run can set sends every line through the stages.
TEST_F(PlainLines, AStageOfTheRunSendsEveryLineThroughIt) {
  EXPECT_FALSE(output_stages_set());
  const struct {
    const char* name;
    void (*set)();
  } kStages[] = {
      {"prefix", [] { store_slot(settings.line, kTextSlot, "> "); }},
      {"paging", [] { paging.unit = 'M'; }},
      {"filter", [] { copy_text(line_filter.pattern, kFilterPattern, "x"); }},
      {"inverted filter", [] { line_filter.sense = 0; }},
  };
  for (const auto& s : kStages) {
    RunStateGuard guard;
    s.set();
    EXPECT_TRUE(output_stages_set()) << s.name;
    EXPECT_TRUE(line_needs_stages("2000-01-01", 10)) << s.name;
  }
  EXPECT_FALSE(output_stages_set());
}

// The plain path and the full path print a line alike: a line printed
// with no stage set equals the same line after an empty prefix stage.
TEST_F(PlainLines, PlainPathPrintsWhatTheStagesPrint) {
  const std::string lines[] = {"2000-01-01 (土)", sj("平成 12年 1月 1日"), sj("タイ")};
  for (const std::string& line : lines) {
    outf("%s\n", line.c_str());
    const std::string plain = capture_.take();
    store_slot(settings.line, kTextSlot, "^");  // a stage, and no note: the marker alone
    list_mode = 1;
    outf("%s\n", line.c_str());
    const std::string staged = capture_.take();
    list_mode = 0;
    store_slot(settings.line, kTextSlot, "");
    EXPECT_EQ("^" + plain, staged) << u8(line);
  }
}

// A line model prints as its format and arguments would, and names the
// arguments that are its number fields.
TEST_F(PlainLines, LineModelsNameTheirNumberFields) {
  column_modes.per_line = 1;
  const LineModel day = day_number_line(2451545);
  ASSERT_EQ(day.fields, 1u);
  EXPECT_EQ(day.args[day.field[0]].i, 2451545);
  print_line_model(day);
  outc('\n');
  EXPECT_EQ(capture_.take_utf8(), "ユリウス通日   2451545  （土） 戊午\n");

  LineModel time;
  EXPECT_TRUE(day_time_line('D', time));   // D: always
  EXPECT_FALSE(day_time_line('d', time));  // d: only with a time set

  const LineModel rekichu = rekichu_line("建");
  EXPECT_EQ(rekichu.fields, 0u);
  EXPECT_EQ(rekichu.count, 1u);
}

}  // namespace
}  // namespace output_test
