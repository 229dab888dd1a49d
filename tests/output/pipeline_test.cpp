#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "output/output_stages.h"
#include "output_capture.h"

namespace output_test {
namespace {

class OutputPipeline : public OutputTest {};

TEST_F(OutputPipeline, LineWithoutNewlineStaysPendingAndGetsOnePrefix) {
  store_slot(settings.line, kTextSlot, "> ");
  outf("%s-", "abc");
  EXPECT_TRUE(output_pending());
  EXPECT_EQ(capture_.take(), "");
  outf("%d\nrest", 42);
  EXPECT_EQ(capture_.take(), "> abc-42\n");
  EXPECT_TRUE(output_pending());  // "rest" waits for its newline
  outc('\n');
  EXPECT_FALSE(output_pending());
  EXPECT_EQ(capture_.take(), "> rest\n");
}

TEST_F(OutputPipeline, EachNewlineOfOneCallEndsALine) {
  store_slot(settings.line, kTextSlot, "~");
  outf("a\nb\n\nc\n");
  EXPECT_FALSE(output_pending());
  EXPECT_EQ(capture_.take(), "~a\n~b\n~\n~c\n");
}

TEST_F(OutputPipeline, OutcPrintsOneByteLiterally) {
  EXPECT_EQ(outc('%'), '%');
  EXPECT_EQ(outc('\\'), '\\');
  outc('d');
  outc('\n');
  EXPECT_EQ(capture_.take(), "%\\d\n");
}

// A run of one byte joins the line as that many single bytes would: cut at
// the end of the buffer, a newline per count, nothing for NUL or a count
// of 0 or less.
TEST_F(OutputPipeline, RepeatedByteEqualsSingleBytes) {
  struct Case {
    int byte;
    int32_t count;
    size_t before;  // bytes already pending
  };
  const Case cases[] = {
      {'=', 44, 0}, {'=', 299, 0}, {'=', 300, 0}, {'-', 5, 296}, {'-', 3, 296},
      {'\n', 3, 4}, {'\0', 5, 2}, {'x', 0, 1}, {'x', -4, 1}, {'%', 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.byte << " x " << c.count << " after " << c.before);
    const std::string start(c.before, 'a');
    outf("%s", start.c_str());
    for (int32_t k = 0; k < c.count; ++k) outc(c.byte);
    outc('b');
    outc('\n');
    const std::string one_by_one = capture_.take();
    outf("%s", start.c_str());
    outc_repeat(c.byte, c.count);
    outc('b');
    outc('\n');
    EXPECT_EQ(capture_.take(), one_by_one);
  }
}

// Text formatted behind the pending line, near the end of the buffer and
// with newlines inside, gives the lines that byte-by-byte output gives.
TEST_F(OutputPipeline, FormattedTextNearTheBufferEndEqualsSingleBytes) {
  const size_t pending[] = {0, 1, 250, 296, 297, 298, 299, 305};
  const std::string texts[] = {
      std::string(2, 'y'), std::string(3, 'y') + "\n", "\n" + std::string(4, 'z'),
      std::string(48, 'y') + "\nab\ncd", std::string(60, 'y') + "\n" + std::string(320, 'z') + "\nq",
  };
  for (size_t before : pending) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(testing::Message() << before << " then " << text.size());
      const std::string start(before, 'a');
      for (char c : start) outc(c);
      for (char c : text) outc(c);
      outc('\n');
      const std::string one_by_one = capture_.take();
      outf("%s", start.c_str());
      outf("%s", text.c_str());
      outc('\n');
      EXPECT_EQ(capture_.take(), one_by_one);
    }
  }
}

// A NUL inside a line (from %c of 0) ends what is shown of it; the line
// still ends at its newline.
TEST_F(OutputPipeline, NulInsideALineEndsWhatIsShown) {
  outf("ab%ccd\nnext\n", 0);
  EXPECT_EQ(capture_.take(), "ab\nnext\n");
  store_slot(settings.line, kTextSlot, "> ");
  outf("x%c^y\n", 0);
  EXPECT_EQ(capture_.take(), "> x\n");
}

TEST_F(OutputPipeline, FilterKeepsLinesWhoseMatchEqualsTheSense) {
  struct Case {
    const char* pattern;
    int16_t sense;
    const char* expected;
  };
  const Case cases[] = {
      {"Sun", 1, "Sun 1\nSun 3\n"},   // ==Sun
      {"Sun", 0, "Mon 2\n"},          // the others
      {"", 1, "Sun 1\nMon 2\nSun 3\n"},
      {"", 0, ""},                    // =~ : the empty pattern matches every line
      {"S?n*3", 1, "Sun 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    strcpy(line_filter.pattern, c.pattern);
    line_filter.sense = c.sense;
    outf("Sun 1\nMon 2\nSun 3\n");
    EXPECT_EQ(capture_.take(), c.expected);
  }
}

TEST_F(OutputPipeline, FilterSeesTheLineWithItsPrefix) {
  store_slot(settings.line, kTextSlot, "Sun: ");
  strcpy(line_filter.pattern, "Sun");
  outf("x\n");
  EXPECT_EQ(capture_.take(), "Sun: x\n");
}

// With line_filter.stop_after_match the first passing line is the last one printed.
TEST_F(OutputPipeline, StopAfterMatchPrintsOnlyTheFirstPassingLine) {
  struct Case {
    int16_t sense;
    const char* expected;
  };
  const Case cases[] = {{1, "Sun 1\n"}, {0, "Mon 2\n"}};  // =Sun and =~Sun
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sense);
    strcpy(line_filter.pattern, "Sun");
    line_filter.sense = c.sense;
    line_filter.stop_after_match = 1;
    EXPECT_EXIT(outf("Sun 1\nMon 2\nSun 3\nMon 4\n"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(capture_.take(), c.expected);
  }
}

TEST_F(OutputPipeline, BangLineRunsAsCommandAndIsNotPrinted) {
  char path[] = "/tmp/zarnlt_out_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const auto file = [&path] {
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  };
  // The prefix is the user's command; each word of the line is one
  // argument, whatever shell characters it holds.
  const std::string command = std::string(">") + path + " printf %s,";
  copy_text(settings.line, kTextSlot, ("!" + command + " ").c_str());
  outf("ran;echo x $(id)\n");
  settings.line[0] = '\0';
  outf("after\n");
  EXPECT_EQ(capture_.take(), "after\n");
  EXPECT_EQ(file(), "ran;echo,x,$(id),");

  // The co-program line: its command as written, the rest as arguments.
  outf_command(command.c_str(), " %s %ld %d\n", "name;`id`", 5L, 1);
  EXPECT_EQ(capture_.take(), "");
  EXPECT_EQ(file(), "name;`id`,5,1,");

  // With line_filter.stop_after_match the program ends after the command has run.
  line_filter.stop_after_match = 1;
  EXPECT_EXIT(outf_command(command.c_str(), " again\nnot reached\n"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(capture_.take(), "");
  EXPECT_EQ(file(), "again,");
  unlink(path);
}

TEST_F(OutputPipeline, StarLineBecomesACellOfTheMonthForm) {
  paging.current_month = 1;
  form_month = 1;  // the title is out already
  form_column = -1;
  outf("*Sun Jan  2\n");
  EXPECT_EQ(capture_.take(), "  2 ");
  form_month = kNoFormMonth;
}

TEST_F(OutputPipeline, ListModeKeepsTheAnnotationMarker) {
  list_mode = 1;
  outf("era ^ line\n");
  EXPECT_EQ(capture_.take(), "era ^ line\n");
}

TEST_F(OutputPipeline, OverlongTextIsCutToTheBuffer) {
  // A line longer than the buffer keeps its first 299 bytes; its newline
  // still ends it, and the next line is whole again.
  const std::string long_text(400, 'x');
  outf("%s\nnext\n", long_text.c_str());
  std::string got = capture_.take();
  EXPECT_EQ(got, std::string(299, 'x') + "\nnext\n");

  // Prefix and line together are cut to 299 bytes without splitting a
  // double-byte character.
  store_slot(settings.line, kTextSlot, "ab");
  std::string kanji;
  for (int k = 0; k < 149; ++k) kanji += sj("日");  // 298 bytes
  outf("%s\n", kanji.c_str());
  got = capture_.take();
  ASSERT_EQ(got.size(), 2u + 296u + 1u);
  EXPECT_EQ(got.substr(0, 4), "ab" + sj("日"));
  EXPECT_EQ(got.substr(got.size() - 3), sj("日") + "\n");
}

}  // namespace
}  // namespace output_test
