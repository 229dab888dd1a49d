// Date words as Japanese users write them, and date words that are refused
// instead of being misread.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "input/input.h"
#include "platform/platform_test.h"
#include "../support/parse_words.h"
#include "../support/run_state_guard.h"

namespace {

// Shift-JIS bytes of the texts the tests need.
#define REIWA "\227\337\230\141"    // 令和
#define HEISEI "\225\275\220\254"   // 平成
#define TENPO "\223\126\225\333"    // 天保
#define GENROKU "\214\263\230\134"  // 元禄
#define NEN "\224\116"              // 年
#define GATSU "\214\216"            // 月
#define NICHI "\223\372"            // 日
#define GAN "\214\263"              // 元
#define URU "\211\133"              // 閏
#define WIDE(d) "\202" d            // full-width digit: 0x82 0x4F + d
#define SEIREKI "\220\274\227\357"  // 西暦
#define KYUREKI "\213\214\227\357"  // 旧暦
#define SHOWA "\217\272\230\141"    // 昭和
#define K0 "\201\132"                 // 〇
#define K1 "\210\352"                 // 一
#define K2 "\223\361"                 // 二
#define K3 "\216\117"                 // 三
#define K4 "\216\154"                 // 四
#define K5 "\214\334"                 // 五
#define K6 "\230\132"                 // 六
#define K7 "\216\265"                 // 七
#define K8 "\224\252"                 // 八
#define K10 "\217\134"                // 十
#define KOUKA "\215\117\211\273"    // 弘化
#define OUEI "\211\236\211\151"     // 応永

std::vector<std::string> split(const std::string& word) {
  static OneWordDate date;
  if (!split_date_word(word.c_str(), date)) return {};
  return std::vector<std::string>(date.parts, date.parts + date.count);
}

TEST(DateWords, WideDigitsBecomeAscii) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {WIDE("\117") WIDE("\130") WIDE("\122"), "093"},
      {"2" WIDE("\120") "x", "21x"},
      // 0x82 0x4F only as a whole character: here 0x82 is a trail byte.
      {"\201\202\117", "\201\202" "O"},
      {REIWA WIDE("\127") NEN, REIWA "8" NEN},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string w = c.in;
    wide_digits_to_ascii(w.data());
    EXPECT_STREQ(w.c_str(), c.out) << c.in;
  }
}

TEST(DateWords, EraInitialDateShape) {
  for (const char* word : {"R8.12.20", "H31.4.30", "S64.1.7", "T15.12.25", "M45.7.30", "R8/12/20", "R8-12-20",
                           "H1.1.8", "R8.12", "H31/4", "R8.12.20(\223\171)" /* (土) */, "R8.12(Sat)"}) {
    EXPECT_TRUE(is_era_initial_date(word)) << word;
  }
  // Anything else keeps its meaning: calendar letters, Easter words,
  // conditions, other letters, mixed or missing separators, long parts.
  for (const char* word : {"R", "R5", "R8", "R8.12.20.1", "R8.12/20", "R8..20", "G8.12.20", "r8.12.20",
                           "R123.1.1", "R8.123.1", "R8.12.", "R.12.20", "R8.12.20x", "H2000", "R-8.1.1"}) {
    EXPECT_FALSE(is_era_initial_date(word)) << word;
  }
}

TEST(DateWords, OneWordDatesSplitIntoTheirWords) {
  using W = std::vector<std::string>;
  struct Case {
    const char* word;
    W words;
  } cases[] = {
      {REIWA "8" NEN "12" GATSU "20" NICHI, {REIWA, "8", "12", "20"}},
      {HEISEI GAN NEN "1" GATSU "8" NICHI, {HEISEI, "1", "1", "8"}},
      {TENPO "14" NEN URU "9" GATSU "1" NICHI, {TENPO, "14", "-9", "1"}},
      {GAN "\230\141" GAN NEN URU "2" GATSU, {GAN "\230\141", "1", "-2"}},  // 元和元年閏2月
      {REIWA "8" NEN, {REIWA, "8"}},
      {REIWA "8" NEN "12" GATSU, {REIWA, "8", "12"}},
      {GENROKU "2" NEN, {GENROKU, "2"}},  // 元 of an era name is not 元年
      {GENROKU GAN NEN, {GENROKU, "1"}},
      {"^" HEISEI "3" NEN, {"^" HEISEI, "3"}},
      {"R8.12.20", {REIWA, "8", "12", "20"}},
      {"H31/4/30", {HEISEI, "31", "4", "30"}},
      {"2026-12-20", {"2026", "12", "20"}},
      // The year of a western word is decimal: its leading zeros go.
      {"-0044-03-15", {"-44", "03", "15"}},
      {"0900-01-01", {"900", "01", "01"}},
      {"2027/2/1", {"2027", "2", "1"}},
      {"0593/02/09", {"593", "02", "09"}},
      {"20270201", {"2027", "02", "01"}},
      {"00000101", {"0", "01", "01"}},
      {"2027" NEN "2" GATSU "1" NICHI, {"2027", "2", "1"}},
      {"2027" NEN, {"2027"}},
      {SEIREKI "2027" NEN "2" GATSU, {"2027", "2"}},
      {KYUREKI "2025" NEN URU "6" GATSU "1" NICHI, {"K", "2025", "-6", "1"}},
      {"R8.12", {REIWA, "8", "12"}},
      {REIWA "010" NEN, {REIWA, "10"}},
      {KYUREKI "0900" NEN, {"K", "900"}},
      // Kanji numerals before 年, 月 and 日.
      {REIWA K7 NEN K5 GATSU K3 NICHI, {REIWA, "7", "5", "3"}},
      {K2 K0 K2 K7 NEN K2 GATSU K1 NICHI, {"2027", "2", "1"}},
      {REIWA K8 NEN K10 K2 GATSU K2 K10 NICHI, {REIWA, "8", "12", "20"}},
      {SHOWA K6 K10 K4 NEN K1 GATSU K3 K10 K1 NICHI, {SHOWA, "64", "1", "31"}},
      {REIWA K10 NEN, {REIWA, "10"}},
      // A weekday in brackets after the date is not one of its words.
      {REIWA "7" NEN "5" GATSU "3" NICHI "\201\151\223\171\201\152", {REIWA, "7", "5", "3"}},
      {"2025-05-03(Sat)", {"2025", "05", "03"}},
      {"12345-01-02", {"12345", "01", "02"}},
      // Not one of the shapes: nothing is split.
      {REIWA "8" NEN "12" GATSU "20", {}},
      {REIWA "8" NEN "12" NICHI, {}},
      {REIWA "8", {}},
      {REIWA K1 K10 NEN, {}},  // 一十 is not written
      {REIWA K10 K10 NEN, {}},
      {REIWA K2 K10 K0 NEN, {}},
      {"2027/2/1/5", {}},
      {"2027/123/1", {}},
      {"2027/2", {}},
      {"202702011", {}},
      {REIWA NEN, {}},
      {REIWA "8" NEN "12" GATSU "20" NICHI "x", {}},
      {"2026-1-20", {}},
      {"226-12-20", {}},
      {"2026-12-20-1", {}},
      {"2000", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.word), c.words) << c.word;
}

class DateWordsParse : public ::testing::Test {
 protected:
  void SetUp() override {
    time_of_day = {255, 0, 0};
    pending.text[0] = '\0';
  }
  static DayNumber parse(std::vector<std::string> words) { return parse_words(std::move(words)); }

 private:
  RunStateGuard guard_;
};

TEST_F(DateWordsParse, EachFormIsTheDateOfItsWords) {
  const DayNumber day = parse({"2026", "12", "20"});
  EXPECT_EQ(day, 2461395);
  EXPECT_EQ(parse({REIWA "8" NEN "12" GATSU "20" NICHI}), day);
  EXPECT_EQ(parse({"R8.12.20"}), day);
  EXPECT_EQ(parse({"R8-12-20"}), day);
  EXPECT_EQ(parse({"2026-12-20"}), day);
  EXPECT_EQ(parse({WIDE("\121") WIDE("\117") WIDE("\121") WIDE("\125"), WIDE("\120") WIDE("\121"),
                   WIDE("\121") WIDE("\117")}),
            day);
  EXPECT_EQ(parse({REIWA WIDE("\127") NEN WIDE("\120") WIDE("\121") GATSU WIDE("\121") WIDE("\117") NICHI}), day);
  EXPECT_EQ(parse({HEISEI GAN NEN "1" GATSU "8" NICHI}), 2447535);
  EXPECT_EQ(parse({"H31.4.30"}), parse({"2019", "4", "30"}));
  EXPECT_EQ(parse({"S64.1.7"}), parse({"1989", "1", "7"}));
  // Each initial names its era in the era tables: the last day of each.
  EXPECT_EQ(parse({"M45.7.29"}), parse({"1912", "7", "29"}));
  EXPECT_EQ(parse({"T15/12/24"}), parse({"1926", "12", "24"}));
  // Year only and year and month: the 1st, as the words would give.
  EXPECT_EQ(parse({REIWA "8" NEN}), parse({REIWA, "8"}));
  EXPECT_EQ(parse({REIWA "8" NEN "12" GATSU}), parse({"2026", "12", "1"}));
  // An intercalary month before 1873: the 閏 form is the month -9.
  EXPECT_EQ(parse({TENPO "14" NEN URU "9" GATSU "1" NICHI}), parse({TENPO, "14", "-9", "1"}));
  // A time of day still ends the date; the one-word date is the first word.
  EXPECT_EQ(parse({"2026-12-20", "18:00"}), day);
  EXPECT_EQ(time_of_day.hour, 18);
}

TEST_F(DateWordsParse, OtherWordsKeepTheirMeaning) {
  EXPECT_EQ(parse({"2000", "13", "1"}), parse({"2001", "1", "1"}));
  EXPECT_EQ(parse({"2000", "1", "0"}), parse({"1999", "12", "31"}));
  EXPECT_EQ(parse({"R", "2000"}), 2451658);
  EXPECT_EQ(parse({"H", "2000", "1", "1", "7"}), parse({"2000", "1", "1", "7"}));
  EXPECT_EQ(parse({"9", "12", "11", "5", "18"}), 1970761);
  EXPECT_EQ(parse({"D", "0100"}), 256);
  EXPECT_EQ(parse({"G", "-", "1", "1"}), 2299161);
  // A year word of a solar calendar may be written in parts.
  EXPECT_EQ(parse({"G", "3-2000", "1", "1"}), 2451545);
  // Only the first word is read as a one-word date.
  EXPECT_EQ(parse({"G", "2026-12-20"}), parse({"G", "20"}));
}

TEST_F(DateWordsParse, UnreadableWordsAreRefusedByName) {
  const std::vector<std::vector<std::string>> cases = {
      {"2000", "Janury", "1"},        // neither a month name nor a number
      {"2000", "1", "1x"},            // a day with text after it
      {"2000x"},                      // a year with text after it
      {"2000", "x"},                  // a one-byte word is no name
      {"G", "2000", "1", "1", "Su"},  // a weekday that is no number
      {"G", "20x0"},
      {"D", "245154x"},
      {"9", "12", "11", "5", "1y"},
      {"2000", "1", "1", "z"},        // the week form reads four numbers
      {HEISEI, "12", "1", "Snu"},     // a day name that names nothing
      {HEISEI, "xx"},                 // neither a year nor a stem or branch
      {"#"},
  };
  for (const auto& words : cases) {
    std::string last;
    for (const std::string& w : words) last += w + " ";
    EXPECT_EXIT(parse(words), ::testing::ExitedWithCode(1), "") << last;
  }
  // The message names the word.
  EXPECT_EXIT(parse({"2000", "Janury", "1"}), ::testing::ExitedWithCode(1), "Janury");
}

TEST_F(DateWordsParse, EraDatesInOneWordLieWithinTheirEra) {
  // The boundaries of eras of the lunisolar table and of the Gregorian
  // years: the last day of one era and the first of the next.
  EXPECT_EQ(parse({TENPO "15" NEN "12" GATSU "1" NICHI}), 2394940);
  EXPECT_EQ(parse({KOUKA GAN NEN "12" GATSU "2" NICHI}), 2394941);
  EXPECT_EQ(parse({SHOWA "64" NEN "1" GATSU "7" NICHI}), 2447534);
  EXPECT_EQ(parse({HEISEI GAN NEN "1" GATSU "8" NICHI}), 2447535);
  EXPECT_EQ(parse({"S64.1.7"}), 2447534);
  // An era that goes on under a new emperor is one era (応永 of 1394 to 1428).
  EXPECT_EQ(parse({OUEI "30" NEN "1" GATSU "1" NICHI}), parse({OUEI, "30", "1", "1"}));
  // Outside: refused, while the several words count on.
  for (const char* word : {KOUKA GAN NEN "12" GATSU "1" NICHI, HEISEI GAN NEN "1" GATSU "7" NICHI,
                           SHOWA "64" NEN "1" GATSU "8" NICHI, "H31.5.1", "R1.4.30", REIWA "0" NEN}) {
    EXPECT_EXIT(parse({word}), ::testing::ExitedWithCode(1), "") << word;
  }
  EXPECT_EQ(parse({KOUKA, "1", "12", "1"}), 2394940);
  // A year or a month alone in which the era begins: its first day.
  EXPECT_EQ(parse({KOUKA GAN NEN}), 2394941);
  EXPECT_EQ(parse({KOUKA GAN NEN "12" GATSU}), 2394941);
  EXPECT_EQ(parse({HEISEI GAN NEN}), 2447535);
  EXPECT_EXIT(parse({KOUKA GAN NEN "11" GATSU}), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(parse({HEISEI, "31", "5", "1"}), parse({"2019", "5", "1"}));
}

TEST_F(DateWordsParse, WeekdayInBracketsIsTheDatesOwn) {
  const DayNumber day = parse({"2025", "5", "3"});  // a Saturday
  EXPECT_EQ(parse({REIWA "7" NEN "5" GATSU "3" NICHI "\201\151\223\171\201\152"}), day);  // （土）
  EXPECT_EQ(parse({"2025/5/3(Sat)"}), day);
  EXPECT_EQ(parse({"R7.5.3(\223\171)"}), day);
  EXPECT_EXIT(parse({"2025-05-03(Sun)"}), ::testing::ExitedWithCode(1), "Sat");
  EXPECT_EXIT(parse({"2025-05-03(x)"}), ::testing::ExitedWithCode(1), "");
}

TEST_F(DateWordsParse, NumbersThatDoNotFitAreRefused) {
  EXPECT_EQ(parse({"D", "2147483647"}), 2147483647);
  EXPECT_EQ(parse({"D", "07FFFFFFF"}), 2147483647);
  EXPECT_EQ(parse({"D", "-2147483647"}), -2147483647);
  // The last Gregorian years that have a day number.
  EXPECT_EQ(parse({"G", "5874898", "6", "2"}), 2147483646);
  const std::vector<std::vector<std::string>> refused = {
      {"D", "2147483648"}, {"D", "-2147483649"}, {"D", "0100000000"}, {"G", "5874898", "6", "3"},
      {"6000000", "1", "1"}, {"G", "20270201"}, {"-6000000"}, {"2000", "70000", "1"},
      {"m", "1000000", "0", "0", "0", "0"}, {"1000000", "0", "0", "0", "0"}, {"B", "2147483648"},
  };
  for (const auto& words : refused) EXPECT_EXIT(parse(words), ::testing::ExitedWithCode(1), "") << words[1];
  EXPECT_EXIT(
      {
        settings.yv = 2147483000;
        parse({"2000"});
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(DateWordsParse, LeapPrefixInATextAndTheMonthsOfKyureki) {
  char text[] = "K 2033 \211\133" "11 1";  // 閏11, as a variable's value holds it
  char* words[] = {text, nullptr};
  EXPECT_EQ(parse_date(0, words, apply_word), parse({"K", "2033", "-11", "1"}));
  for (const char* month : {"13", "0", "-13", "\211\133\211\133" "5" /* 閏閏5 */}) {
    EXPECT_EXIT(parse({"K", "2026", month, "1"}), ::testing::ExitedWithCode(1), "") << month;
  }
}

TEST_F(DateWordsParse, AsciiWordsAreNoEraAndUtf8UnderShiftJisIsNamed) {
  EXPECT_EXIT(parse({"help"}), ::testing::ExitedWithCode(1), "--help");
  // 令和 in UTF-8 bytes, arriving under a Shift-JIS terminal unconverted.
  EXPECT_EXIT(
      {
        platform_set_codeset("SHIFT_JIS");
        parse({"\xE4\xBB\xA4\xE5\x92\x8C", "8"});
      },
      ::testing::ExitedWithCode(1), "UTF-8");
}

TEST(ConditionNames, NamesOfEveryTableCountOthersDoNot) {
  for (const char* entry : {"Sun/,", "Sunday/,", "\223\372/," /* 日 */, "2nd/,", "Ahau/4,", "Tzolkin/4,",
                            "Pop/3,", "\215\142\216\161/," /* 甲子 */, "\212\160\217\150/," /* 角宿 */,
                            "P/0,", "S3/,", "I-2/,", "Sun/2nd/,", "Sun/"}) {
    EXPECT_TRUE(condition_names_something(entry)) << entry;
  }
  // Single letters of the day-count cycles count only as the whole name.
  for (const char* entry : {"Snu/,", "x/1,", "x=1/2,", "Janury/,", "PS/,", "/,", "2st/", "Ps/0,"}) {
    EXPECT_FALSE(condition_names_something(entry)) << entry;
  }
}

}  // namespace
