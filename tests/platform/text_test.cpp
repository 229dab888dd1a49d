#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "input/input.h"

namespace {

// 表 is 0x95 0x5C: its trail byte has the value of '\'.
constexpr const char* kHyou = "\225\\" /* 表 */;

TEST(ParseLong, ReadsNumberWords) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // A leading 0 selects hexadecimal, so "010" is 16, while "0x1F" stops at the x and gives 0. A
  // sign with no digits after it gives the extreme value of that sign.
  const Case cases[] = {
      {"+", INT32_MAX},  {"-", INT32_MIN}, {"+7", 7},      {"-7", -7},     {"-a", 0},
      {"0", 0},          {"0A", 10},       {"010", 16},    {"0FF", 255},   {"0x1F", 0},
      {"12abc", 12},     {" 12", 12},      {"", 0},        {"+x", INT32_MAX},
      {"-+", INT32_MIN}, {"\t-42", -42},   {"abc", 0},
      // 32-bit wrap in both number forms.
      {"4294967297", 1}, {"-2147483648", INT32_MIN}, {"0FFFFFFFF", -1}, {"0100000001", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_long(c.text), c.value) << '"' << c.text << '"';
}

// The words whose number would wrap, which the readers of words refuse.
TEST(NumberFits, ExactlyTheNumbersThatDoNotWrap) {
  for (const char* text : {"2147483647", "-2147483648", "+2147483647", "0FFFFFFFF", "000000000FFFFFFFF", "0",
                           "", "-", "12abc", "0x10"}) {
    EXPECT_TRUE(number_fits(text)) << text;
  }
  for (const char* text : {"2147483648", "-2147483649", "4294967297", "0100000001", "99999999999x"}) {
    EXPECT_FALSE(number_fits(text)) << text;
  }
}

TEST(ParseRadixYear, JoinsPartsWithTheRecordRadix) {
  // Works on a copy, so changing the radix below leaves the shared settings as they were for other
  // tests.
  SolarCalendar rec = settings.calendars[kCalG];
  ASSERT_EQ(rec.year_radix(), 0);
  EXPECT_EQ(parse_radix_year("3-15", rec), 15);  // radix 0 keeps the last part
  EXPECT_EQ(parse_radix_year("2000", rec), 2000);

  // The radix sits in the upper 16 bits of this word and the level count in the lower 16, so the
  // count has to be put back along with the new radix.
  rec.words[9] = static_cast<int32_t>((60u << 16) | static_cast<uint16_t>(rec.levels()));
  ASSERT_EQ(rec.year_radix(), 60);
  struct Case {
    const char* text;
    int32_t year;
  };
  // Each further part is added after multiplying by 60: "1-2-3" is (1*60+2)*60+3 = 3723. A leading
  // minus belongs to the first part alone, so "-3-15" is -3*60+15 = -165, not -195. An empty last
  // part counts as 0.
  const Case cases[] = {
      {"-3-15", -165}, {"3-15", 195}, {"1-2-3", 3723}, {"2000", 2000},
      {"-7", -7},      {"5-", 300},   {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_radix_year(c.text, rec), c.year) << c.text;
}

TEST(FindPattern, MatchesWithOneByteWildcard) {
  const char* text = "Sun/2nd,";
  EXPECT_EQ(find_pattern(text, "?un"), text);
  EXPECT_EQ(find_pattern(text, "2nd"), text + 4);
  EXPECT_EQ(find_pattern(text, "n?2"), text + 2);
  EXPECT_EQ(find_pattern(text, ""), text);
  EXPECT_EQ(find_pattern(text, "sun"), nullptr);  // case-sensitive
  EXPECT_EQ(find_pattern(text, "Sun/2nd,x"), nullptr);
  EXPECT_EQ(find_pattern("", "a"), nullptr);
  EXPECT_EQ(find_pattern(text, ","), text + 7);  // the last byte
}

TEST(FindPattern, NeverStartsAtATrailByte) {
  std::string text = std::string("a") + kHyou + "b";
  EXPECT_EQ(find_pattern(text.c_str(), "\\"), nullptr);
  EXPECT_EQ(find_pattern(text.c_str(), "?b"), nullptr);  // would start at the trail byte
  // Two wildcards are needed to cover the double-byte character, since each takes one byte; the
  // match then starts at its lead byte, offset 1.
  EXPECT_EQ(find_pattern(text.c_str(), "??b"), text.c_str() + 1);
  std::string with_yen = std::string(kHyou) + "\\";
  EXPECT_EQ(find_pattern(with_yen.c_str(), "\\"), with_yen.c_str() + 2);
  // A lead byte at the end of the text is not followed past the NUL.
  const char* lone = "ab\225";
  EXPECT_EQ(find_pattern(lone, "b"), lone + 1);
  EXPECT_EQ(find_pattern(lone, "\225"), lone + 2);
}

TEST(MatchPattern, PiecesJoinedByStar) {
  struct Case {
    const char* line;
    const char* pattern;
    int result;
  };
  // Pieces must occur in order without overlapping, but the ends are not anchored: "y" matches
  // "xyz". In "aba" the first "ab" uses two bytes and leaves only "a", so "ab*ab" fails.
  const Case cases[] = {
      {"anything", "*", 1},   {"anything", "", 1},    {"", "", 1},          {"", "*", 1},
      {"xaybz", "a*b", 1},    {"xbya", "a*b", 0},     {"xaybz", "a**b", 1}, {"xbya", "a**b", 0},
      {"ab", "a*b", 1},       {"aXb", "a?b", 1},      {"abc", "abcd", 0},   {"xyz", "y", 1},
      {"aa", "a*a", 1},       {"a", "a*a", 0},        {"abab", "ab*ab", 1}, {"aba", "ab*ab", 0},
      {"a1b", "*1*", 1},      {"ab", "b*a", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(match_pattern(c.line, c.pattern), c.result) << c.line << " ~ " << c.pattern;
  }
}

TEST(MatchPattern, HoldsPatternsLongerThanASlot) {
  std::string line, pattern;
  for (int i = 0; i < 40; ++i) {
    line += "piece" + std::to_string(i) + " ";
    pattern += "piece" + std::to_string(i) + "*";
  }
  ASSERT_GT(pattern.size(), 200u);
  EXPECT_EQ(match_pattern(line.c_str(), pattern.c_str()), 1);
  // The pattern already ends in a star, so this becomes a separate last piece; a matcher that cut
  // long patterns would miss it and still return 1.
  pattern += "missing";
  EXPECT_EQ(match_pattern(line.c_str(), pattern.c_str()), 0);
}

// Short text is filled with blanks to one more than the given width, so "ab" with width 3 becomes
// four bytes long. The result is the length before padding.
TEST(PadTo, PadsShortTextsOnly) {
  char buffer[16];
  strcpy(buffer, "ab");
  EXPECT_EQ(pad_to(buffer, 3), 2u);
  EXPECT_STREQ(buffer, "ab  ");

  strcpy(buffer, "abcd");
  EXPECT_EQ(pad_to(buffer, 3), 4u);
  EXPECT_STREQ(buffer, "abcd");

  strcpy(buffer, "abcdef");
  EXPECT_EQ(pad_to(buffer, 3), 6u);
  EXPECT_STREQ(buffer, "abcdef");

  buffer[0] = '\0';
  EXPECT_EQ(pad_to(buffer, 0), 0u);
  EXPECT_STREQ(buffer, " ");
}

TEST(SjisStrchr, ComparesWholeCharacters) {
  std::string text = std::string(kHyou) + "/x";
  const char* t = text.c_str();
  EXPECT_EQ(sjis_strchr(t, '/'), t + 2);
  EXPECT_EQ(sjis_strchr(t, '\\'), nullptr);
  EXPECT_EQ(sjis_strchr(t, 0x955C), t);
  EXPECT_EQ(sjis_strchr(t, 'x'), t + 3);
  // Unlike strchr, a search for 0 does not return the terminator.
  EXPECT_EQ(sjis_strchr(t, 0), nullptr);
  // A lead byte followed by the NUL ends the search.
  EXPECT_EQ(sjis_strchr("a\225", '\\'), nullptr);
  const char* tail = "a\225";
  EXPECT_EQ(sjis_strchr(tail, 'a'), tail);
  char writable[] = "a/b";
  EXPECT_EQ(sjis_strchr(writable, '/'), writable + 1);
}

TEST(SjisStrstr, FindsWholeCharacterSubstrings) {
  std::string text = std::string("x") + kHyou + "\\" + "\201\100" /* 全角空白 */ + "y";
  const char* t = text.c_str();
  // Offset 2 holds the same byte value but is the trail byte of the character before, so the match
  // is the real backslash at offset 3.
  EXPECT_EQ(sjis_strstr(t, "\\"), t + 3);
  EXPECT_EQ(sjis_strstr(t, "\201\100"), t + 4);
  EXPECT_EQ(sjis_strstr(t, ""), t);
  EXPECT_EQ(sjis_strstr(t, "?"), nullptr);  // no wildcard
  EXPECT_EQ(sjis_strstr(kHyou, "\\"), nullptr);
  EXPECT_EQ(sjis_strstr("ab", "abc"), nullptr);
}

}  // namespace
