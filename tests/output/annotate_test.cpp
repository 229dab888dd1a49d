// Comment-file annotations: the file format, the conditions, the notes, and
// that the kept parse and its index answer as reading the file anew would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "output/output_stages.h"
#include "settings/settings_table.h"
#include "output_capture.h"
#include "settings/program_file.h"

namespace output_test {
namespace {

constexpr DayNumber k2000Jan1 = 2451545;

class Annotate : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    char name[] = "/tmp/zarnlt-comment-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    name_comment(path_);
  }
  void TearDown() override {
    unlink(path_.c_str());
    rendered_day = kNone;
    // A test that failed half way leaves the defaults for the next.
    use_annotation_index(true);
    use_annotation_year_memo(true);
    OutputTest::TearDown();
    // The next test's store makes the lookup happen again.
  }
  // Stores the name as a resource file would.
  static void name_comment(const std::string& name) {
    char slot[kTextSlot - 1] = {};
    strncpy(slot, name.c_str(), sizeof slot - 1);
    patch_program(nullptr, settings.comment, sizeof slot, slot);
  }
  // The comment file, given in UTF-8 and written in Shift-JIS.
  void file(const std::string& utf8) { std::ofstream(path_, std::ios::binary) << sj(utf8); }
  // A line through the stage: its text, or "<hidden>".
  static std::string run(const std::string& utf8, DayNumber day = k2000Jan1) {
    rendered_day = day;
    char line[kLineBuffer] = {};
    const std::string sjis = sj(utf8);
    strncpy(line, sjis.c_str(), sizeof line - 1);
    if (!annotate_line(line, sizeof line)) return "<hidden>";
    return u8(line);
  }
  std::string path_;
};

TEST_F(Annotate, NothingBeforeTheDollarLineIsRead) {
  file("=*:before\n");
  EXPECT_EQ(run("^ line"), " line");
  file("a free line: with a colon\n$ the data begin after this\n=*:after\n");
  EXPECT_EQ(run("^ line"), " lineafter");
}

TEST_F(Annotate, ConditionsOperatorByOperator) {
  file(
      "$\n"
      "=Sat:[sat]\n"
      "~Sat:[not sat]\n"
      "~:[never]\n"
      "=:[always]\n"
      ":[no conditions]\n"
      "<6 Jan: [pos-before]\n"
      ">6 Jan: [pos-from]\n"
      "<90 a: [far]\n"
      ">5: [no text]\n"
      "x anything: [other operator]\n");
  EXPECT_EQ(run("^ Sat Jan  1"), " Sat Jan  1[sat][always][no conditions] [pos-from] [far] [no text] [other operator]");
  EXPECT_EQ(run("^ Sun Jul  2"), " Sun Jul  2[not sat][always][no conditions] [pos-from] [far] [no text] [other operator]");
  EXPECT_EQ(run("^ Sun Apr  2"), " Sun Apr  2[not sat][always][no conditions] [pos-before] [far] [no text] [other operator]");
}

TEST_F(Annotate, DateRangesAndEntryOrder) {
  file(
      "$\n"
      "> 2000 1 3 & < 2000 1 5:week\n"
      "=*week*:+seen\n"   // sees the note of the entry before it
      "< 1999 12 31:old\n");
  EXPECT_EQ(run("^x", k2000Jan1), "x");
  EXPECT_EQ(run("^x", k2000Jan1 + 2), "xweek+seen");
  EXPECT_EQ(run("^x", k2000Jan1 + 3), "xweek+seen");
  EXPECT_EQ(run("^x", k2000Jan1 + 4), "x");
  EXPECT_EQ(run("^x", k2000Jan1 - 2), "xold");
  // Back and forth across the ends of the ranges.
  EXPECT_EQ(run("^x", k2000Jan1 + 2), "xweek+seen");
  EXPECT_EQ(run("^x", k2000Jan1 - 100), "xold");
}

TEST_F(Annotate, NotesHideStopAndBreakLines) {
  file("$\n=*hide*:@\n=*stop*:\n=*:a\\b\n=表*:表c\n");
  EXPECT_EQ(run("^ hide me"), "<hidden>");
  EXPECT_EQ(run("^ stop here"), " stop here");  // the empty note ends the reading
  EXPECT_EQ(run("^ go on"), " go ona\nb");
  // 表 ends in the byte of '\', which stays part of the character.
  EXPECT_EQ(run("表^"), "表a\nb表c");
}

// A line longer than a read is read as its first 298 bytes; the rest of
// it is skipped, with one message for the file, so that no piece of it acts
// as an entry (or as the '$' line).
TEST_F(Annotate, CommentsAndOverLongLines) {
  const std::string a400(400, 'A');
  struct Case {
    std::string file;
    std::string line;  // the annotated line
    int messages;
  } cases[] = {
      {"$\n=*:one   # a comment\n=#:never\n=" + a400 + ":LONG\n", "one", 1},
      // The first piece holds the entry; what follows it in the line is not read.
      {"$\n=*:" + std::string(290, 'n') + ":x\n", std::string(290, 'n') + ":x", 0},
      {"$\n" + std::string(300, 'n') + ":LONG\n:two\n", "two", 1},
      // A long line before the data: its rest, though it begins with '$',
      // does not start them.
      {std::string(298, '-') + "$\n:early\n$\n:late\n", "late", 0},
      // 298 bytes and the line feed are one line, not a long one.
      {"$\n=*:" + std::string(294, 'n') + "\n:end\n", std::string(294, 'n') + "end", 0},
      // A line of 298 bytes before its line feed is whole as well.
      {"$\n=*:" + std::string(295, 'n') + "\n:end\n", std::string(295, 'n') + "end", 0},
      // A NUL byte ends what is read of a line; the next line is read.
      {std::string("$\n=*:a\0b&=x:y\n:c\n", 17), "ac", 0},
      // Conditions, notes and comments cut in the file's text: the bytes
      // that ended them do not reach the notes, and a line cut at its
      // comment before its ':' is no entry.
      {"$\n=*&~x&:one#c\n=*#d:no\n:two\\three\n", "onetwo\nthree", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 40));
    file(c.file);
    testing::internal::CaptureStderr();
    // Twice: the kept parse says nothing again.
    EXPECT_EQ(run("^"), c.line);
    EXPECT_EQ(run("^"), c.line);
    const std::string err = u8(testing::internal::GetCapturedStderr());
    const std::string message = "注釈ファイルに長すぎる行があります (298 バイトまで): " + path_ + "\n";
    EXPECT_EQ(err, c.messages == 0 ? "" : message);
  }
}

// Date operands are read when their condition is tested, in the order of
// the tests: one behind a condition that fails, or after an entry that
// stopped the reading, is never read, so it neither ends the run nor sets
// the width of the Maya column. Forms that cannot fail or change anything
// may be read early; the result is the same.
TEST_F(Annotate, DateOperandsAreReadWhenTested) {
  const int32_t umv = settings.umv;
  struct Case {
    const char* file;
    const char* line;
  } cases[] = {
      {"$\n=Jan:\n> G :x\n", " Jan"},
      {"$\n=Feb&> G :x\n=Feb&< g :y\n", " Jan"},
      {"$\n=Feb&> 13 0 0 0 0 0:x\n=Feb&< M 13 0 0 0 0 0 0:y\n", " Jan"},
      {"$\n=Feb&> 2147483647:x\n=Feb&> G 2147483647:y\n", " Jan"},
      {"$\n=Jan&> 13 0 0 0 0:x\n=Jan&< 2000 1 2&> D 2451545&> 2000:y\n", " Jany"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    file(c.file);
    EXPECT_EQ(run("^ Jan"), c.line);
    EXPECT_EQ(int32_t{settings.umv}, umv);
  }
  // Reached, the long count of six numbers is read and sets the width.
  file("$\n=Jan&> 13 0 0 0 0 0:x\n");
  EXPECT_EQ(run("^ Jan"), " Jan");
  EXPECT_EQ(int32_t{settings.umv}, 6);
  settings.umv = umv;
}

TEST_F(Annotate, NotesAreCutToTheLine) {
  file("$\n=*:" + std::string(280, 'n') + "\n=*:一二三\n");
  const std::string line = run("^" + std::string(15, 'l'));
  EXPECT_EQ(line.size(), 15u + 280u + 3u);  // room for one more character of the second note
  EXPECT_EQ(line.substr(line.size() - 3), "一");
}

// In a short run the file is looked at for every line; after a number of
// lines it is watched instead. Either way an edit shows at the next line.
TEST_F(Annotate, EditsTakeEffectAtTheNextLine) {
  for (const int lines_before : {0, 40}) {
    SCOPED_TRACE(lines_before);
    name_comment(path_);
    file("$\n=*:first\n");
    for (int i = 0; i < lines_before; ++i) ASSERT_EQ(run("^"), "first");
    file("$\n=*:second note\n");
    EXPECT_EQ(run("^"), "second note");
    // The same size at once: the file's stamp may not change.
    file("$\n=*:third note\n");
    EXPECT_EQ(run("^"), "third note");
    // Saved as editors do, by a new file renamed over the old one.
    std::ofstream(path_ + ".new", std::ios::binary) << "$\n=*:renamed\n";
    ASSERT_EQ(rename((path_ + ".new").c_str(), path_.c_str()), 0);
    EXPECT_EQ(run("^"), "renamed");
    file("$\n=*:renamed, edited\n");
    EXPECT_EQ(run("^"), "renamed, edited");
    unlink(path_.c_str());
    EXPECT_EQ(run("^"), "");
    EXPECT_EQ(run("^"), "");
    file("$\n=*:back\n");
    EXPECT_EQ(run("^"), "back");
    EXPECT_EQ(run("^"), "back");
  }
}

TEST_F(Annotate, AStoreIntoCommentLooksTheFileUpAgain) {
  file("$\n=*:found\n");
  name_comment("/nonexistent/comments");
  EXPECT_EQ(run("^ x"), " x");
  name_comment(path_);
  EXPECT_EQ(run("^ x"), " xfound");
  name_comment("");
  EXPECT_EQ(run("^ x"), " x");
}

TEST_F(Annotate, DateOperandsThatDependOnTheDayAreReadForEachLine) {
  // A month name takes its year from the day being printed.
  file("$\n> January 10&< February 1:late-january\n");
  EXPECT_EQ(run("^", k2000Jan1 + 12), "late-january");
  EXPECT_EQ(run("^", k2000Jan1 + 366 + 12), "late-january");
  EXPECT_EQ(run("^", k2000Jan1 + 366 + 40), "");
}

TEST_F(Annotate, KeysFoundInANoteOpenLaterEntries) {
  // The second entry's pattern can only match once the first note is there.
  file("$\n=Sat:KEYWORD\n=*YWO*:second\n=*Sun*:never\n");
  EXPECT_EQ(run("^Sat"), "SatKEYWORDsecond");
  // Keys completed across the end of the line by notes, also after a note
  // that no key reaches into; a key wholly before a note counts once seen.
  file("$\n=*Sa*:xx\n=*ax*:S\n=*xS*&=*Sa*:at\n=*Sat*&~*Satu*:uv\n=*tuv*:!\n");
  for (const bool indexed : {true, false}) {
    use_annotation_index(indexed);
    EXPECT_EQ(run("^Sa"), "SaxxSatuv!");
    EXPECT_EQ(run("^Sat"), "Satxxuv");
  }
  use_annotation_index(true);
}

// Entries of whole patterns only: each is found where its key begins a
// character, and the others are decided by where theirs were seen. A key
// inside a double-byte character (the A of ア is its second byte) is no
// match, for the pattern the entry is found by and for the others.
TEST_F(Annotate, WholePatternsCountAtCharacterStarts) {
  file("$\n=*Sat*&=*AB*:1\n=*Sat*&~*AB*:2\n=*AB*&=*Sat*:3\n=*AB*&~*Sat*:4\n=*Sat*&~*Sun*&=*B*:5\n");
  const std::pair<const char*, const char*> cases[] = {
      {"^ Sat アB", " Sat アB25"}, {"^ Sat AB", " Sat AB135"}, {"^ アB", " アB"}, {"^ AB", " AB4"}, {"^ Sun Sat B", " Sun Sat B2"}};
  for (const bool indexed : {true, false}) {
    use_annotation_index(indexed);
    for (const auto& [line, want] : cases) EXPECT_EQ(run(line), want) << line << (indexed ? " indexed" : " walked");
  }
  use_annotation_index(true);
}

TEST_F(Annotate, WhileListing) {
  // The pipeline passes marked lines unchanged while the era list prints.
  file("$\n=*:note\n");
  list_mode = 1;
  outf("^ listed\n");
  list_mode = 0;
  EXPECT_EQ(capture_.take_utf8(), "^ listed\n");
  outf("^ annotated\n");
  EXPECT_EQ(capture_.take_utf8(), " annotatednote\n");
}

// The index only narrows down which entries are tested: random files of
// entries built from the conditions below give each line the notes that
// the walk over every entry gives (the index turned off). Every entry given
// a leading condition that is read again for every line (and always holds)
// is tested for every line as well; that file must give the same lines.
// The conditions cover each way the index finds an entry: ranges of days
// (closed, open, empty and long ones, also behind a pattern), keys (short,
// longer than a key, several in one pattern, with '?', in double-byte
// text, negated, the entry's only condition or one of several), position
// comparisons (short and long texts, equal bounds, a position outside the
// line, several at one position), and dates read again for every line.
TEST_F(Annotate, TheIndexAnswersAsTestingEveryEntry) {
  const char* const conditions[] = {"=*Jan  1*", "=Sat",       "~Sun",        "> 2000 1 3", "< 2000 2 1",
                                    "<6 Feb",    "=*ab*",      "=*b?c*",      "",           "=x",
                                    ">10 ",      "> 1999 12 1", "=*Jan*Sat*", "~*ab*",      "=Jan  ",
                                    ">6 Jan",    "<6 Mar",      ">2 S",       "<90 x",      "~Sat",
                                    ">6 Feb  7 ab", "<0 ^",     "=*ab?c*",     "~*AB*",      "=*AB*",
                                    "=*アB*",       "<2 Sat",    ">2 Sat",      "<2 Sb",      ">2 Su",
                                    // Added: long keys, long and outside positions, more ranges.
                                    "=*Sat Jan  1*", "=*abxcSat*", "~*Jan  1*", "=*Jan  1", "=^ *",
                                    "<2 Sat Jan  1 x", ">2 Sat Jan  1", ">-1 a",   "<300 a",   ">6 Jan  1",
                                    "<6 Jan  2", "> 2000 1 1", "< 2000 1 1", "> D 2451550", "< G 2000 1 20",
                                    "> 1999 12 20&< 1999 12 25", "> 2000 1 10&< 2000 1 11", "> January 3", "=*アB AB*", "~*?*", "=*a*b*"};
  const char* const notes[] = {"ab", "c", "@", "", "bc", "Jan  1", "Sat", "x\\y", "abxc", "AB", "ア",
                               "Sat Jan  1", "ab?c", "B AB"};
  // "AB" in アB is no match: the A is the second byte of ア.
  const char* const lines[] = {"^ Sat Jan  1", "^ Sun Jan  2", "^ Mon Feb  7 ab", "^Jan  1 Sat", "^",
                               "^ b-c",        "^ abxc",       "^アB AB",         "^アB",        "^ Sat Jan  1 x",
                               // Single bytes for more than a word, then double-byte characters.
                               "^ Sat Jan  1 abxcアB AB Sat"};
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    std::string plain = "$\n", unindexed = "$\n";
    // Up to more entries than the index lists before it turns to bits.
    const int entries = 1 + static_cast<int>(random() % 80);
    for (int e = 0; e < entries; ++e) {
      std::string list;
      const int count = 1 + static_cast<int>(random() % 3);
      for (int c = 0; c < count; ++c) {
        if (c > 0) list += "&";
        list += conditions[random() % std::size(conditions)];
      }
      const std::string note = notes[random() % std::size(notes)];
      plain += list + ":" + note + "\n";
      unindexed += "> January 1&" + list + ":" + note + "\n";
    }
    std::vector<std::pair<std::string, DayNumber>> probes;
    for (int probe = 0; probe < 12; ++probe) {
      const std::string line = lines[random() % std::size(lines)];
      const DayNumber day = k2000Jan1 - 40 + static_cast<DayNumber>(random() % 80);
      probes.emplace_back(line, day);
      file(plain);
      const std::string indexed = run(line, day);
      use_annotation_index(false);
      const std::string walked = run(line, day);
      use_annotation_index(true);
      EXPECT_EQ(indexed, walked) << plain << line << " on " << day;
      file(unindexed);
      EXPECT_EQ(indexed, run(line, day)) << plain << line << " on " << day;
    }
    // The same lines one after the other on one parse: what the index
    // keeps from line to line must not leak into the next.
    file(plain);
    std::vector<std::string> indexed;
    for (const auto& [line, day] : probes) indexed.push_back(run(line, day));
    use_annotation_index(false);
    for (size_t k = 0; k < probes.size(); ++k) {
      EXPECT_EQ(indexed[k], run(probes[k].first, probes[k].second))
          << plain << "line " << k << ": " << probes[k].first << " on " << probes[k].second;
    }
    use_annotation_index(true);
  }
}

// An entry that only compares the text at one position is found by those
// comparisons, and holds when found while the text lies in the line before
// its notes; a note that reaches into the text changes what they see.
TEST_F(Annotate, NotesReachingIntoAComparedTextCount) {
  file("$\n=*Sat*:xyz\n<12 y:below-y\n<12 x:below-x\n>12 x&<12 y:x\n>2 Sat&<2 Sau:sat\n<-3 a:outside\n");
  struct Case {
    const char* line;
    const char* annotated;
  } cases[] = {
      // Byte 12 is the line's end, then the x of the first note.
      {"^ Sat Jan  1", " Sat Jan  1xyzbelow-yxsatoutside"},
      {"^ Sun Jan  2", " Sun Jan  2below-ybelow-xoutside"},
      // Byte 12 within the line.
      {"^ Sat Jan  1 w", " Sat Jan  1 wxyzbelow-ybelow-xsatoutside"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), c.annotated) << c.line;
    use_annotation_index(false);
    EXPECT_EQ(run(c.line), c.annotated) << c.line;
    use_annotation_index(true);
  }
}

// More entries found for one line than the index lists before it turns to
// bits over the entries: at once, and only once notes find more of them.
TEST_F(Annotate, ManyEntriesFoundForOneLine) {
  for (const int count : {10, 31, 32, 33, 45}) {
    std::string text = "$\n";
    for (int k = 0; k < count; ++k) text += "=*Jan*:<" + std::to_string(k) + ">\n";
    for (int k = 0; k < count; ++k) text += "=*<" + std::to_string(k) + ">*&~*Sun*:+\n";
    text += "=*+++*:many\n";
    file(text);
    for (const char* line : {"^ Sat Jan  1", "^ Sun Jan  2", "^ Mon Feb  3", "^ Sat Jan  1"}) {
      const std::string indexed = run(line);
      use_annotation_index(false);
      EXPECT_EQ(indexed, run(line)) << count << " " << line;
      use_annotation_index(true);
    }
  }
}

// Lines of a run of days, one after the other on one parse: they differ
// from line to line in a few bytes (the day, the weekday, at times the
// month, the year and the length), and the index keeps what it found in
// the bytes that stay. Every line gets the notes of the walk over every
// entry; a line of double-byte text in between, and lines that grow and
// shrink, must not leave keys behind for the next.
TEST_F(Annotate, DaysOfARunAnswerAsTestingEveryEntry) {
  file("$\n"
       "=*Jan  1*:new-year\n=*Sat Jan*&=*2000*:first-saturdays\n=*Feb*&~*Sun*&~*Sat*:workday\n"
       ">7 Jan 1&<7 Jan 2:teens\n=*Mar 31 2000*:end\n=*9 20*:nine-twenty\n=*00 JST*:hour\n"
       "=*JST 1999*:ninety-nine\n~*Mon*&=*Jan  2*:not-monday\n=*Feb 2*&=*Thu*:groundhog\n=*30 2000 x*:tail\n"
       "=*Dec 31*:eve\n=*ア*:wide\n=*e-y*:from-a-note\n=*r-ni*:across-notes\n");
  const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int lengths[] = {31, 29, 31, 30};
  std::vector<std::string> lines;
  int weekday = 5;  // 1999 Dec 31 was a Friday
  lines.push_back("^  Fri Dec 31  0:00:00 JST 1999");
  for (int m = 0; m < 4; ++m) {
    for (int d = 1; d <= lengths[m]; ++d) {
      weekday = (weekday + 1) % 7;
      char text[64];
      snprintf(text, sizeof text, "^  %s %s %2d  0:00:00 JST 2000", weekdays[weekday], months[m], d);
      std::string line = text;
      if (d % 7 == 3) line += " x";           // a longer line, then back
      if (d % 11 == 5) line = "^ アB " + line.substr(2);  // double-byte text
      if (d == 30) line = "^  Sun Jan 30 2000 x";          // a short line
      lines.push_back(line);
    }
  }
  std::vector<std::string> indexed;
  for (size_t k = 0; k < lines.size(); ++k) indexed.push_back(run(lines[k], k2000Jan1 - 1 + static_cast<DayNumber>(k)));
  use_annotation_index(false);
  for (size_t k = 0; k < lines.size(); ++k)
    EXPECT_EQ(indexed[k], run(lines[k], k2000Jan1 - 1 + static_cast<DayNumber>(k))) << lines[k];
  use_annotation_index(true);
  EXPECT_EQ(indexed[1], "  Sat Jan  1  0:00:00 JST 2000new-yearfirst-saturdayshour");
}

// Days of twelve years, one after the other on one parse: the words of a
// block come back after a month, a year or years, among others that come
// once only (a count), more than the index keeps. A block of
// many keys, and a file that changes under the same lines, must answer as
// the walk does too.
TEST_F(Annotate, BlocksSeenAgainAnswerAsTestingEveryEntry) {
  const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> lines;
  int weekday = 6;  // 2000 Jan 1 was a Saturday
  for (int year = 2000; year < 2012; ++year) {
    for (int m = 0; m < 12; ++m) {
      const int length = m == 1 ? (year % 4 == 0 ? 29 : 28) : (m == 3 || m == 5 || m == 8 || m == 10) ? 30 : 31;
      for (int d = 1; d <= length; ++d, weekday = (weekday + 1) % 7) {
        char text[96];
        snprintf(text, sizeof text, "^  %s %s %2d  %d JST %d", weekdays[weekday], months[m], d,
                 static_cast<int>(lines.size()) * 7919 % 100003, year);
        lines.push_back(text);
        if (d == 13) lines.push_back("^ abcdefghijklmnop");  // blocks of many keys
      }
    }
  }
  std::string many;
  for (char c = 'a'; c < 'p'; ++c) many += std::string("=*") + c + static_cast<char>(c + 1) + "*:" + c + "\n";
  const std::string files[] = {
      "$\n=*Jan  1*:new-year\n=*Sat Jan*&=*2000*:saturdays\n=*Feb*&~*Sun*&~*Sat*:workday\n=*Mar 3*:three\n"
      "=*n 12*:twelve\n=*JST 2001*:one\n=*24515*:count\n" + many,
      "$\n=*Jan  2*:two\n=*Sun*:sunday\n=*ep 1*:september\n=*cd*:cd\n=*0 JST*:zero\n=*Thu Dec 31*:eve\n"};
  for (const std::string& text : files) {
    file(text);
    std::vector<std::string> indexed;
    for (size_t k = 0; k < lines.size(); ++k) indexed.push_back(run(lines[k], k2000Jan1 + static_cast<DayNumber>(k)));
    use_annotation_index(false);
    for (size_t k = 0; k < lines.size(); ++k)
      EXPECT_EQ(indexed[k], run(lines[k], k2000Jan1 + static_cast<DayNumber>(k))) << lines[k];
    use_annotation_index(true);
  }
}


// Month names with a day take the year of the day shown: they are read
// once a year (the year memo) and limit their entries to days of that year
// (the index). Over years of days, leap days and year ends among them, in
// random files of such entries mixed with others, every line gets the
// notes of the walk that reads each operand again for every line.
TEST_F(Annotate, TheYearMemoAnswersAsReadingAgain) {
  const char* const conditions[] = {"> January 8", "< January 15", "> Feb 28", "< March 1", "> Mar 1",
                                    "> December 24", "< Dec 26", "> April 30", "< May 7", "=Sat",
                                    "~*Sun*", "> 2001 1 1", "< 2003 6 1", "> g", "=*Jan*",
                                    "> Jun", "< July 2 1", "> September 15 3", "< Oct", "> November 31"};
  const char* const notes[] = {"a", "b", "", "@", "Jan", "c\\d"};
  const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Lines of days from 1999 Dec 1 (a Wednesday) for four years and more.
  std::vector<std::pair<std::string, DayNumber>> days;
  const DayNumber first = k2000Jan1 - 31;
  for (DayNumber d = first; d < first + 4 * 366 + 40; d += 3) {
    char text[64];
    snprintf(text, sizeof text, "^ %s %s", weekdays[(d - first + 3) % 7], months[(d - first) / 30 % 12]);
    days.emplace_back(text, d);
  }
  std::mt19937 random(28);
  for (int round = 0; round < 12; ++round) {
    std::string text = "$\n";
    const int entries = 1 + static_cast<int>(random() % 40);
    for (int e = 0; e < entries; ++e) {
      const int count = 1 + static_cast<int>(random() % 3);
      for (int c = 0; c < count; ++c) text += std::string(c > 0 ? "&" : "") + conditions[random() % std::size(conditions)];
      text += std::string(":") + notes[random() % std::size(notes)] + "\n";
    }
    file(text);
    struct Way {
      bool index;
      bool memo;
    } const ways[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    std::vector<std::string> answers[4];
    for (int w = 0; w < 4; ++w) {
      use_annotation_index(ways[w].index);
      use_annotation_year_memo(ways[w].memo);
      for (const auto& [line, day] : days) answers[w].push_back(run(line, day));
    }
    use_annotation_index(true);
    use_annotation_year_memo(true);
    for (int w = 0; w < 3; ++w) {
      for (size_t k = 0; k < days.size(); ++k)
        ASSERT_EQ(answers[w][k], answers[3][k]) << text << days[k].first << " on " << days[k].second << ", way " << w;
    }
  }
  // A year offset moves the month names' years with it: the days read
  // are then of the year after, which no day shown reaches. The offset is
  // stored as the program stores it (moving the settings epoch).
  file("$\n> January 1&< January 2:new-year\n=*:x\n");
  EXPECT_EQ(run("^", k2000Jan1), "new-yearx");
  write_number(*find_setting("yv"), 0, 1);
  EXPECT_EQ(run("^", k2000Jan1), "x");
  EXPECT_EQ(run("^", k2000Jan1 + 366), "x");
  write_number(*find_setting("yv"), 0, 0);
  EXPECT_EQ(run("^", k2000Jan1 + 366), "new-yearx");
}


// Each change of the year gives its days a new stamp; a long run of changes
// uses every stamp, drops the days kept and begins again, and an operand
// read with a stamp of before must be read anew after.
TEST_F(Annotate, TheYearMemoBeginsAgainWhenItsStampsRunOut) {
  // The walk: the index would read the operands of the second entry at
  // every change of the year.
  use_annotation_index(false);
  file("$\n> January 1&< January 3:x\n=b&> March 1&< March 3:y\n");
  const DayNumber jan2 = k2000Jan1 + 1, next_jan2 = k2000Jan1 + 367;
  EXPECT_EQ(run("^ b", next_jan2 + 59), " by");  // 2001 March 2
  // The last stamp goes to the line before the last of these, of 2001; the
  // last, of 2000, begins the stamps again.
  for (int k = 0; k < 65535; ++k) ASSERT_EQ(run("^ a", k % 2 == 0 ? jan2 : next_jan2), " ax") << k;
  EXPECT_EQ(run("^ b", jan2 + 60), " by");  // 2000 March 2
  EXPECT_EQ(run("^ b", next_jan2 + 59), " by");
  use_annotation_index(true);
}

}  // namespace
}  // namespace output_test
