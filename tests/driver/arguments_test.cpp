// Start-up rewriting of the command-line words by the replacement tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../output/output_capture.h"
#include "driver/driver.h"
#include "settings/settings.h"
#include "platform/format.h"

namespace {

using output_test::sj;
using output_test::u8;

class ArgumentsTest : public ::testing::Test {
 protected:
  void SetUp() override { memcpy(&saved_, &settings, sizeof settings); }
  void TearDown() override {
    memcpy(&settings, &saved_, sizeof settings);
    formats_changed();
  }

  // Runs the start-up rewriting over the given words (UTF-8) and returns
  // them as rewritten, in UTF-8; word 0 is the program name.
  static std::vector<std::string> prepare(const std::vector<std::string>& words) {
    std::vector<std::string> sjis;
    for (const std::string& w : words) sjis.push_back(sj(w));
    std::vector<char*> argv;
    for (std::string& w : sjis) argv.push_back(w.data());
    prepare_arguments(static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> out;
    for (char* w : argv) out.push_back(u8(w));
    return out;
  }
  static std::string rewrite(const std::string& word) { return prepare({"zarnlt", word})[1]; }

 private:
  SettingsBlock saved_;
};

TEST_F(ArgumentsTest, WordsOfTheBuiltInTables) {
  const struct {
    const char* word;
    const char* expected;
  } cases[] = {
      {"皐月", "5"},
      {"長月", "9."},
      {"師走", "12"},
      {"閏皐月", "-5"},
      {"閏5", "-5"},
      {"閏", "-"},
      {"朔", "0"},
      {"晦", "31"},
      {"n", "v:593"},
      {"n3", "v:1206"},
      {"彼岸", "O"},
      {"太陰太陽暦", "e"},
      {"節月", "O"},
      {"フランス共和暦", "f"},
      {"グレゴリオ暦", "g"},
      {"季節と週", "h"},
      {"イスラム暦", "i"},
      {"ユリウス暦", "j"},
      {"1#2", "1,2"},
      {"#a##", ",a,,"},
      {"皐月#1", "皐月,1"},  // the whole word is compared
      {"閏1#2", "-1,2"},
      {"1,2", "1,2"},
      {"睦月1", "睦月1"},
      {"睦", "睦"},
      {"N", "N"},
      {"2000", "2000"},
      {"", ""},
      {"閏閏", "-閏"},  // only the leading prefix
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rewrite(c.word), c.expected) << c.word;
  }
}

TEST_F(ArgumentsTest, WordZeroIsLeftAndEveryOtherWordRewritten) {
  const std::vector<std::string> out = prepare({"皐月", "2000", "皐月", "晦"});
  EXPECT_EQ(out, (std::vector<std::string>{"皐月", "2000", "5", "31"}));
}

TEST_F(ArgumentsTest, SlotsAreCutAtTheirComma) {
  prepare({"zarnlt"});
  EXPECT_EQ(u8(settings.wam[4]), "皐月");
  EXPECT_EQ(u8(settings.replace[2]), "n");
  EXPECT_EQ(u8(settings.dfmt[10]), "太陰太陽暦");
  EXPECT_EQ(u8(settings.calendars[kCalG].names[0]), "グレゴリオ暦");
  // The replacement stays behind the name's terminator.
  EXPECT_STREQ(settings.wam[4] + strlen(settings.wam[4]) + 1, "5");
  // Slots of other settings are not cut.
  store_slot(settings.kan[0], kNameSlot, "a,b");
  prepare({"zarnlt"});
  EXPECT_STREQ(settings.kan[0], "a,b");
}

TEST_F(ArgumentsTest, ShortNameSetsTheVariable) {
  const std::string word = sj(rewrite("n"));
  apply_word(word.c_str());
  EXPECT_EQ(int32_t{settings.vv}, 593);
}

TEST_F(ArgumentsTest, SlotWithoutCommaReplacesByTheEmptyText) {
  store_slot(settings.replace[6], kNameSlot, "foo");
  EXPECT_EQ(rewrite("foo"), "");
}

TEST_F(ArgumentsTest, LaterTablesSeeTheResultOfEarlierOnes) {
  // wam turns 皐月 into 5; replace then turns 5 into X.
  store_slot(settings.replace[0], kNameSlot, "5,X");
  EXPECT_EQ(rewrite("皐月"), "X");
  EXPECT_EQ(rewrite("5"), "X");
  // The leap sign is not part of what the tables see.
  EXPECT_EQ(rewrite("閏皐月"), "-X");
}

TEST_F(ArgumentsTest, LongDfmtEntryGivesOnlyItsFirstSeventeenBytes) {
  store_slot(settings.dfmt[10], kFormatSlot, "AB,cdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(rewrite("AB"), "cdefghijklmnop");
  // An entry with no ',' in its first 16 bytes is never cut.
  store_slot(settings.dfmt[11], kFormatSlot, "abcdefghijklmnopq,r");
  EXPECT_EQ(rewrite("abcdefghijklmnop"), "");
  EXPECT_STREQ(settings.dfmt[11], "abcdefghijklmnopq,r");
}

TEST_F(ArgumentsTest, LeapPrefixIsTheFirstTwoBytesOfItsSetting) {
  store_slot(settings.dfmt[9], kFormatSlot, "LP");
  EXPECT_EQ(rewrite("LP5"), "-5");
  EXPECT_EQ(rewrite("閏5"), "閏5");
  store_slot(settings.dfmt[9], kFormatSlot, "");
  EXPECT_EQ(rewrite("閏5"), "閏5");
  EXPECT_EQ(rewrite(""), "");
}

TEST_F(ArgumentsTest, LongWordsAreRewrittenWhole) {
  const std::string long_word = "閏" + std::string(200, '#') + "x";
  EXPECT_EQ(rewrite(long_word), "-" + std::string(200, ',') + "x");
}

}  // namespace
