// Resource files: the tokenizer as the loader sees it, section keys, echo,
// command words, the name list and the path search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../output/output_capture.h"
#include "settings/program_file.h"
#include "settings/resource.h"

namespace {

using output_test::sj;
using output_test::u8;

class Resource : public output_test::OutputTest {
 protected:
  void TearDown() override {
    OutputTest::TearDown();
    page_unit = 0;
    repeat_count = 0;
    repeat_limit = 1;
    repeat_unit = 'D';
    repeat_divisor = 1;
  }
  // Loads a resource text given in UTF-8, as Shift-JIS like a file.
  static void load(const std::string& utf8, char mode = 0, char key = '<') { load_resource(sj(utf8), mode, key); }
};

TEST_F(Resource, EntriesNeedNotStartLines) {
  load("layout: \"db\" west: GJ\n");
  EXPECT_STREQ(settings.layout, "db");
  EXPECT_STREQ(settings.west, "GJ");
}

TEST_F(Resource, NumberListsEndEarlyKeepOrFillWithZero) {
  struct Case {
    const char* text;
    int32_t bmod[3];
  } cases[] = {
      {"bmod: 20 * ;", {20, 28, 33}},
      {"bmod: 20", {20, 0, 0}},                // the end of the input fills with 0
      {"bmod: + - 010", {INT32_MAX, INT32_MIN, 16}},
      {"bmod: 5 west: GJ", {5, 0, 0}},         // a word where a number stands reads as 0, twice
      {"bmod: 5 $ 6 7", {5, 0, 0}},            // nothing after '$' is read
      {"bmod: \"9\" 1 2", {0, 0, 1}},          // a quoted number is 0 and held back
  };
  for (const Case& c : cases) {
    settings.bmod[0] = 23;
    settings.bmod[1] = 28;
    settings.bmod[2] = 33;
    load(c.text);
    EXPECT_EQ(int32_t{settings.bmod[0]}, c.bmod[0]) << c.text;
    EXPECT_EQ(int32_t{settings.bmod[1]}, c.bmod[1]) << c.text;
    EXPECT_EQ(int32_t{settings.bmod[2]}, c.bmod[2]) << c.text;
  }
}

TEST_F(Resource, DoubleByteTextMustBeQuoted) {
  load("kan: 甲 ;");
  EXPECT_STREQ(settings.kan[0], "b");  // the lead byte is skipped, its second byte is 'b'
  EXPECT_EQ(u8(settings.kan[1]), "乙");
  load("kan: \"甲\" \"乙\\\"x\\\\y\\n\" ;");
  EXPECT_EQ(u8(settings.kan[0]), "甲");
  EXPECT_EQ(u8(settings.kan[1]), "乙\"x\\y\n");
}

TEST_F(Resource, QuotedBackslashInADoubleByteCharacterIsNoEscape) {
  // 表 is 0x95 0x5C: its second byte is the backslash.
  load("line: \"表\"");
  EXPECT_EQ(u8(settings.line), "表");
}

TEST_F(Resource, TextsAreCutToTheSlotAtACharacterBoundary) {
  // 16 bytes fit a name slot: seven double-byte characters, an 'a', then
  // one double-byte character that would need bytes 16 and 17.
  load("kan: \"一二三四五六七a八\" ;");
  EXPECT_EQ(u8(settings.kan[0]), "一二三四五六七a");
  EXPECT_EQ(settings.kan[0][kNameSlot - 1], '\0');
  // Tokens are cut at 88 bytes; the rest of the token is not read as more tokens.
  const std::string long_word(120, 'x');
  load("layout: " + long_word + " west: J");
  EXPECT_EQ(std::string(settings.layout), std::string(kTextSlot - 1, 'x'));
  EXPECT_STREQ(settings.west, "J");
}

TEST_F(Resource, SectionKeysChooseTheLinesThatAreData) {
  const std::string text = "#<yv: 1\n#X lv: 2\n# yv: 7\n";
  load(text);
  EXPECT_EQ(int32_t{settings.yv}, 1);
  EXPECT_EQ(int32_t{settings.lv}, 0);
  settings.yv = 0;
  load(text, 0, 'X');
  EXPECT_EQ(int32_t{settings.yv}, 0);
  EXPECT_EQ(int32_t{settings.lv}, 2);
}

TEST_F(Resource, UnknownKeywordsSkipTheirLineOrEndTheLoading) {
  testing::internal::CaptureStderr();
  load("foo: 1 2 layout: \"x\"\nwest: J\n");
  EXPECT_EQ(u8(testing::internal::GetCapturedStderr()), "変数が見つかりません\n");
  EXPECT_STRNE(settings.layout, "x");
  EXPECT_STREQ(settings.west, "J");
  // A keyword at the end of its line skips nothing more.
  load("bar:\nlayout: \"y\"\n");
  EXPECT_STREQ(settings.layout, "y");
  // A word without ':' where a keyword stands ends the loading.
  load("stray west: G\n");
  EXPECT_STREQ(settings.west, "J");
}

TEST_F(Resource, CommandWordsAreAppliedUpToTheFirstDateWord) {
  load("command: y=1 d=2 2001 lv: 3 ;");
  EXPECT_EQ(int32_t{settings.yv}, 1);
  EXPECT_EQ(int32_t{settings.dv}, 2);
  EXPECT_EQ(int32_t{settings.lv}, 3);  // 2001 ended the list and was lost
  load("command: /g *(3M)");
  EXPECT_STREQ(settings.layout, "g");
  EXPECT_EQ(page_unit, 'M');
}

TEST_F(Resource, EchoLeavesOutCommentsAndRunsOfEmptyLines) {
  load("# header\nlayout: \"g\" # the column\n\n\n\nwest: GJ\n$ not read\n", '!');
  EXPECT_EQ(capture_.take_utf8(), "\nlayout: \"g\" \nwest: GJ\n");
  EXPECT_STREQ(settings.layout, "g");
  // Double-byte text split by the skipped lead byte still echoes whole.
  load("kan: 甲 ;", '!');
  EXPECT_EQ(capture_.take_utf8(), "kan: 甲 ;");
}

TEST_F(Resource, StoresIntoCommentAreCounted) {
  const uint32_t before = comment_generation;
  load("layout: \"g\"");
  EXPECT_EQ(comment_generation, before);
  load("comment: \"notes.txt\"");
  EXPECT_EQ(comment_generation, before + 1);
  EXPECT_STREQ(settings.comment, "notes.txt");
}

TEST(SplitPlus, SkipsEmptyNames) {
  char list[] = "a++b+";
  char* cursor = nullptr;
  EXPECT_STREQ(split_plus(list, cursor), "a");
  EXPECT_STREQ(split_plus(nullptr, cursor), "b");
  EXPECT_EQ(split_plus(nullptr, cursor), nullptr);
  EXPECT_EQ(split_plus(nullptr, cursor), nullptr);
}

class PathSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zarnlt-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(mkdir((dir_ + "/one").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir_ + "/two").c_str(), 0700), 0);
    std::ofstream(dir_ + "/two/found.rsc") << "west: J\n";
    ASSERT_EQ(mkdir((dir_ + "/two/dir.rsc").c_str(), 0700), 0);
  }
  void TearDown() override {
    unsetenv("ZARNPATH");
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  std::string dir_;
};

TEST_F(PathSearch, TriesEachDirectoryOfTheList) {
  EXPECT_EQ(find_on_path("found.rsc"), nullptr);
  setenv("ZARNPATH", (dir_ + "/none::" + dir_ + "/one:" + dir_ + "/two/").c_str(), 1);
  const char* path = find_on_path("found.rsc");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), dir_ + "/two/found.rsc");
  // The text after a blank goes with the result but not into the search.
  path = find_on_path("found.rsc and more");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), dir_ + "/two/found.rsc and more");
  // A directory is no file.
  EXPECT_EQ(find_on_path("dir.rsc"), nullptr);
  // A single directory without a colon.
  setenv("ZARNPATH", (dir_ + "/two").c_str(), 1);
  EXPECT_NE(find_on_path("found.rsc"), nullptr);
}

TEST_F(PathSearch, LongDirectoriesAreSearched) {
  // Longer than the 80 bytes of the old bound, well inside the system's.
  std::string deep = dir_ + "/";
  while (deep.size() < 100) deep += "d";
  ASSERT_EQ(deep.size(), 100u);
  ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  std::ofstream(deep + "/found.rsc") << "west: J\n";
  setenv("ZARNPATH", deep.c_str(), 1);
  const char* path = find_on_path("found.rsc");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), deep + "/found.rsc");
}

TEST_F(PathSearch, PathsThatDoNotFitAreRefused) {
  const std::string name = "found.rsc";
  // A directory name that leaves no room for the name in the path buffer.
  std::string deep = dir_ + "/two";
  while (deep.size() + 1 + name.size() <= kPathBuffer - 1) deep += "/.";
  setenv("ZARNPATH", deep.c_str(), 1);
  EXPECT_EQ(find_on_path(name.c_str()), nullptr);
  deep.resize(deep.size() - 2);
  setenv("ZARNPATH", deep.c_str(), 1);
  EXPECT_NE(find_on_path(name.c_str()), nullptr);
}

}  // namespace
