// Option words: each form changes exactly the state it names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "settings/settings_table.h"
#include "../support/run_state_guard.h"

namespace {

// Each test feeds words to apply_word and then reads the globals they change. gtest builds a fresh
// fixture per test, so guard_ is constructed before SetUp and destroyed after TearDown.
// reset_state does not touch settings, so tests that need a particular layout or variable store it
// first.
class WordsTest : public ::testing::Test {
 protected:
  // The reset runs on both sides of a test, so neither a test's own start nor the next one depends
  // on what ran before.
  void SetUp() override {
    reset_state();
  }
  void TearDown() override {
    reset_state();
  }
  // The state that the words change, at its start-up values.
  static void reset_state() {
    line_filter = LineFilter{};
    repeat_state = RepeatState{};
    paging = PagingState{};
    pending = PendingConditions{};
  }
  RunStateGuard guard_;
};

// Edits depend on the letters already there: g\G swaps g for its other case, while g\x puts the
// absent x before g. In !g the marks go at the start and on both sides of g; in !?j they enclose
// gj. An edit that names a letter the layout lacks, such as !z or z\x, changes nothing and still
// counts as taken.
TEST_F(WordsTest, LayoutReplacementAndEdits) {
  struct Case {
    const char* word;
    const char* layout;
  } cases[] = {
      {"/gj", "gj"},         {"-", ""},                  {"g\\", "db-wjifm"},
      {"g\\G", "db-wGjifm"}, {"g\\x", "db-wxgjifm"},     {"\\", "DB-WGJIFM"},
      {"\\u", "db-wgjifmu"}, {"!g", "!db-w!g!jifm"},     {"!z", "db-wgjifm"},
      {"z\\x", "db-wgjifm"}, {"!?j", "!db-w!gj!ifm"},
  };
  for (const Case& c : cases) {
    // Edits work on the stored layout, so it is put back before each case; otherwise the results
    // would pile up.
    store_slot(settings.layout, kTextSlot, "db-wgjifm");
    EXPECT_EQ(apply_word(c.word), 1) << c.word;
    EXPECT_STREQ(settings.layout, c.layout) << c.word;
  }
  // A ':' in an edit stands for '=', and of the two only the second goes: d=g=j becomes d=gj.
  store_slot(settings.layout, kTextSlot, "d=g=j");
  apply_word(":\\");
  EXPECT_STREQ(settings.layout, "d=gj");
}

// A result of 0 leaves the word to the date parser, which is handed apply_word as its callback.
// The empty word belongs here too.
TEST_F(WordsTest, DateWordsAreNotTaken) {
  for (const char* word : {"-5", "+5", "12:30", "2000", "", "G", "R5", "January"}) {
    EXPECT_EQ(apply_word(word), 0) << word;
  }
}

// A doubled sign clears stop_after_match, '~' turns sense to 0, and ':' works as '='. Nothing is
// reset between cases, so a word must write all three fields: =~ has to empty the pattern that
// ==~Sun left.
TEST_F(WordsTest, FilterWords) {
  struct Case {
    const char* word;
    const char* pattern;
    int sense;
    int stop;
  } cases[] = {
      {"=", "", 1, 1},        {"==", "", 1, 0},         {"=Sun", "Sun", 1, 1},
      {"==Sun", "Sun", 1, 0}, {"==~Sun", "Sun", 0, 0},  {"=~", "", 0, 1},
      {"::Jan", "Jan", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_word(c.word), 1);
    EXPECT_STREQ(line_filter.pattern, c.pattern) << c.word;
    EXPECT_EQ(line_filter.sense, c.sense) << c.word;
    EXPECT_EQ(line_filter.stop_after_match, c.stop) << c.word;
  }
}

// A plain number in parentheses sets both limit and pages_left, so *3/2(5) gives count 3, divisor
// 2, limit 5 and 5 pages. With a unit, as in *(3M), the number counts pages only and limit stays
// kPlusInf. A page count of 0 becomes 1, a negative one kPlusInf, and a divisor of 0 ends as 1.
TEST_F(WordsTest, RepeatWords) {
  struct Case {
    const char* word;
    char unit;
    int32_t count, divisor, limit;
    char page;
    int32_t pages, pause;
  } cases[] = {
      {"*", 'D', 1, 1, kPlusInf, 0, 0, 0},
      {"*7", 'D', 7, 1, kPlusInf, 0, 0, 0},
      {"*-1", 'D', -1, 1, kPlusInf, 0, 0, 0},
      {"*-", 'D', -1, 1, kPlusInf, 0, 0, 0},
      {"*M", 'M', 1, 1, kPlusInf, 0, 0, 0},
      {"*2Y", 'Y', 2, 1, kPlusInf, 0, 0, 0},
      {"*(10)", 'D', 1, 1, 10, 0, 10, 0},
      {"*(3M)", 'D', 1, 1, kPlusInf, 'M', 3, 0},
      {"*(0Y)", 'D', 1, 1, kPlusInf, 'Y', 1, 0},
      {"*(-1Y)", 'D', 1, 1, kPlusInf, 'Y', kPlusInf, 0},
      {"*)5", 'D', 1, 1, kPlusInf, 0, 0, 5},
      {"*3/2(5)", 'D', 3, 2, 5, 0, 5, 0},
      {"*3/0", 'D', 3, 1, kPlusInf, 0, 0, 0},
      {"*P", 'P', 1, 1, kPlusInf, 0, 0, 0},
      {"*M(3)", 'M', 1, 1, 3, 0, 3, 0},
  };
  for (const Case& c : cases) {
    // These four are put back by hand for words that do not mention them. unit, count and limit
    // are left alone, so each word must set them itself: *(3M) has to undo the limit of 10 from
    // *(10).
    repeat_state.divisor = 1;
    paging.pause_seconds = 0;
    paging.unit = 0;
    paging.pages_left = 0;
    EXPECT_EQ(apply_word(c.word), 1);
    EXPECT_EQ(repeat_state.unit, c.unit) << c.word;
    EXPECT_EQ(repeat_state.count, c.count) << c.word;
    EXPECT_EQ(repeat_state.divisor, c.divisor) << c.word;
    EXPECT_EQ(repeat_state.limit, c.limit) << c.word;
    EXPECT_EQ(paging.unit, c.page) << c.word;
    EXPECT_EQ(paging.pages_left, c.pages) << c.word;
    EXPECT_EQ(paging.pause_seconds, c.pause) << c.word;
  }
}

TEST_F(WordsTest, RepeatTextThatTheGrammarDoesNotReadIsRefused) {
  // Read whole: the forms of the table above and their combinations.
  for (const char* word : {"*(3D)0", "*)3(3)", "*7(3)", "*M(1Y)", "*-2M/3(4)1", "*(+)", "*(0A)", "'*", "*)",
                           "*(3)/2", "*/2)1"}) {
    EXPECT_EQ(apply_word(word), 1) << word;
  }
  // Text after the unit, a second unit, letters the grammar has no use for;
  // a part twice, a '(' without its number or its ')', a '/' without its
  // divisor (the pause is read after the first ')': *(4))1 would drop the 1).
  for (const char* word : {"*M3", "*3MM", "*x", "*7 days", "*(3X)", "*3/2x", "*)5s", "*(3M)x", "'*M3", "*((3))",
                           "*(", "*()", "*(3", "*(3)(4)", "*/", "*(3D))0", "*-2M/3(4))1", "*/2/3", "*)1)2",
                           "*(M)"}) {
    // A malformed repeat word must end the program with status 1, not return 0, which would pass
    // it on as a date. EXPECT_EXIT runs the word in a child process, so the loop continues with
    // its state unchanged.
    EXPECT_EXIT(apply_word(word), ::testing::ExitedWithCode(1), "") << word;
  }
}

TEST_F(WordsTest, EraDatesWithSlashesAreDateWords) {
  EXPECT_EQ(apply_word("R8/12/20"), 0);
  EXPECT_EQ(apply_word("H31/4/30"), 0);
  EXPECT_STREQ(pending.text, "");
  EXPECT_EQ(apply_word("Sun/"), 1);
  EXPECT_STREQ(pending.text, "Sun/,");
}

TEST_F(WordsTest, ConditionsThatNameNothingAreRefused) {
  for (const char* word : {"Snu/", "x/7", "Janury/", "1/Snu", "PS/"}) {
    EXPECT_EXIT(apply_word(word), ::testing::ExitedWithCode(1), "") << word;
  }
  // The same good word again and again, as per-day words come every day.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(apply_word("Sat/"), 1);
  // A bad word must still be refused after good ones were accepted. The last argument is a pattern
  // matched against stderr, so the message has to show the word.
  EXPECT_EXIT(apply_word("Snu/"), ::testing::ExitedWithCode(1), "Snu/");
}

TEST_F(WordsTest, PrefixWordsGrowTheLinePrefix) {
  apply_word("~>");
  // The word's text is appended with a space after it; a '!' also brings in the program name.
  EXPECT_STREQ(settings.line, "> ");
  apply_word("~!");
  EXPECT_STREQ(settings.line, "> !zarnlt ");
  settings.line[0] = '\0';
  // ''' goes on with the rest: '=Sun is a prefix and a filter.
  EXPECT_EQ(apply_word("'=Sun"), 1);
  EXPECT_STREQ(settings.line, "=Sun ");
  EXPECT_STREQ(line_filter.pattern, "Sun");
  settings.line[0] = '\0';
  // The prefix grows although the result is 0, because the rest, 2001, is still a date for the
  // parser.
  EXPECT_EQ(apply_word("'2001"), 0);
  EXPECT_STREQ(settings.line, "2001 ");
}

TEST_F(WordsTest, PrefixIsCutAtItsSlot) {
  const std::string long_word = "~" + std::string(200, 'x');
  // Together the three words must exceed kTextSlot - 1 characters, or the cut is not reached. A
  // larger slot would need more rounds.
  for (int i = 0; i < 3; ++i) apply_word(long_word.c_str());
  EXPECT_EQ(strlen(settings.line), kTextSlot - 1);
  EXPECT_EQ(settings.line[kTextSlot - 1], '\0');
}

// Either order is accepted, but the name is stored first: 4/Ahau becomes Ahau/4. Two numbers are a
// congruence instead, kept as residue and modulus.
TEST_F(WordsTest, ConditionWords) {
  EXPECT_EQ(apply_word("Sun/2"), 1);
  EXPECT_EQ(apply_word("2/Mon"), 1);
  EXPECT_STREQ(pending.text, "Sun/2,Mon/2,");
  EXPECT_EQ(apply_word("2nd/"), 1);
  EXPECT_EQ(apply_word("4/Ahau"), 1);
  EXPECT_EQ(apply_word("-1/Ik"), 1);
  EXPECT_STREQ(pending.text, "Sun/2,Mon/2,2nd/,Ahau/4,Ik/-1,");
  EXPECT_EQ(apply_word("3/7"), 1);
  EXPECT_EQ(pending.residue, 3);
  EXPECT_EQ(pending.modulus, 7);
  // A '/' makes it a condition, not an assignment; it names nothing.
  EXPECT_EXIT(apply_word("x=1/2"), ::testing::ExitedWithCode(1), "x=1/2");
  EXPECT_EQ(settings.calendars[kCalI].valid_from(), 1948440);
}

TEST_F(WordsTest, ContradictingCongruenceIsFatal) {
  // Residue 2 modulo 4 allows only even numbers and residue 1 modulo 6 only odd ones, so no day
  // can meet both.
  apply_word("2/4");
  EXPECT_EXIT(apply_word("1/6"), ::testing::ExitedWithCode(1), "");
}

// Only the first letter of a longer name counts here: year sets yv and dd sets dv. An empty value
// depends on the variable, kPlusInf for B but kNone for b.
TEST_F(WordsTest, Assignments) {
  EXPECT_EQ(apply_word("y=1"), 1);
  EXPECT_EQ(int32_t{settings.yv}, 1);
  EXPECT_EQ(apply_word("year=5"), 1);
  EXPECT_EQ(int32_t{settings.yv}, 5);
  EXPECT_EQ(apply_word("dd=3"), 1);
  EXPECT_EQ(int32_t{settings.dv}, 3);
  EXPECT_EQ(apply_word("B="), 1);
  EXPECT_EQ(int32_t{settings.Bv}, kPlusInf);
  EXPECT_EQ(apply_word("b="), 1);
  EXPECT_EQ(int32_t{settings.bv}, kNone);
  EXPECT_EQ(apply_word("R=+"), 1);
  EXPECT_EQ(int32_t{settings.Rv}, kPlusInf);
  EXPECT_EQ(apply_word("R:7"), 1);
  EXPECT_EQ(int32_t{settings.Rv}, 7);
  EXPECT_EQ(apply_word("uf=8"), 1);
  EXPECT_EQ(settings.calendars[kCalF].annotation_flags(), 0x08000008u);
  // The case of the second letter decides whether 0x08000000 is added. The new value replaces the
  // old flags, so the high bit set by uf is gone.
  EXPECT_EQ(apply_word("uF=8"), 1);
  EXPECT_EQ(settings.calendars[kCalF].annotation_flags(), 8u);
  EXPECT_EQ(apply_word("r=010"), 1);  // a leading 0: hexadecimal
  EXPECT_EQ(int32_t{settings.rv}, 16);
  settings.yv = 0;
  EXPECT_EQ(apply_word("d=9."), 1);  // a number with a dot after it
  EXPECT_EQ(int32_t{settings.dv}, 9);
  // A value that is more than a number is a date, or refused by name.
  EXPECT_EQ(apply_word("b=2026-12-25"), 1);
  // Counting from 2451545 for 2000-01-01, 26 years with 7 leap days add 9497 and the 358 days to
  // 25 December bring it to 2461400.
  EXPECT_EQ(int32_t{settings.bv}, 2461400);
  EXPECT_EQ(apply_word("b=0900-01-01"), 1);  // the year of a date is decimal
  EXPECT_EQ(int32_t{settings.bv}, 2049783);
  EXPECT_EQ(apply_word("b=\227\337\230\141" "8\224\116" "12\214\216" "25\223\372"), 1);  // 令和8年12月25日
  EXPECT_EQ(int32_t{settings.bv}, 2461400);
  for (const char* word : {"u=0x10", "d=100\223\372" /* 100日 */, "d=3x", "d=99999999999", "d=1-2"}) {
    EXPECT_EXIT(apply_word(word), ::testing::ExitedWithCode(1), "") << word;
  }
}

// An unknown variable is only a message on stderr. The word still counts as taken, so it does not
// reach the date parser.
TEST_F(WordsTest, UndefinedVariableIsReportedAndTaken) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(apply_word("s=1"), 1);
  EXPECT_EQ(apply_word("S1=3"), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("s "), std::string::npos);
  EXPECT_NE(err.find("S1 "), std::string::npos);
}

TEST_F(WordsTest, NextAndLast) {
  settings.pv = 1;
  apply_word("next+3");
  EXPECT_EQ(int32_t{settings.pv}, 4);
  EXPECT_EQ(pending.next_offset, 1);
  apply_word("next");
  EXPECT_EQ(int32_t{settings.pv}, 5);
  apply_word("LAST");
  EXPECT_EQ(int32_t{settings.pv}, 4);
  // Here ++ steps back three, from 4 to 1, and the wrap check below starts from that 1: 1 -
  // 2147483648 = -2147483647.
  apply_word("last++");
  EXPECT_EQ(int32_t{settings.pv}, 1);
  // Counts at the ends of the 32-bit range wrap instead of overflowing.
  pending.next_offset = 0;
  EXPECT_EQ(apply_word("next+-"), 1);  // "-" reads as 0x80000000
  EXPECT_EQ(int32_t{settings.pv}, -2147483647);
  settings.pv = INT32_MIN;
  apply_word("last");
  EXPECT_EQ(int32_t{settings.pv}, INT32_MAX);
}

TEST_F(WordsTest, OverlongWordsAreCut) {
  const std::string word = "/" + std::string(500, 'g');
  EXPECT_EQ(apply_word(word.c_str()), 1);
  EXPECT_EQ(strlen(settings.layout), kTextSlot - 1);
  const std::string edit = "\\" + std::string(500, 'j');
  // The layout is already full from the first word, so this checks that appending to a full slot
  // adds nothing past its end.
  EXPECT_EQ(apply_word(edit.c_str()), 1);
  EXPECT_EQ(strlen(settings.layout), kTextSlot - 1);
}

}  // namespace
