// Resource files: the tokenizer as the loader sees it, section keys, echo,
// command words, the name list and the path search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../output/output_capture.h"
#include "../support/message_capture.h"
#include "settings/program_file.h"
#include "settings/resource.h"
#include "text/format.h"

namespace {

using output_test::sj;
using output_test::u8;

// The messages a test causes are captured; every one of them must be one
// the test expects.
class Resource : public output_test::OutputTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(messages(), "") << "messages the test did not expect";
    OutputTest::TearDown();
    paging.unit = 0;
    repeat_state.count = 0;
    repeat_state.limit = 1;
    repeat_state.unit = 'D';
    repeat_state.divisor = 1;
  }
  // Loads a resource text given in UTF-8, as Shift-JIS like a file.
  static void load(const std::string& utf8, char mode = 0, char key = '<') { load_resource(sj(utf8), mode, key); }
  // The messages written since the last call, in UTF-8.
  std::string messages() { return u8(messages_.take()); }

  MessageCapture messages_;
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
    const char* message;  // what the loader says of the rest of the input
  } cases[] = {
      {"bmod: 20 * ;", {20, 28, 33}, ""},
      {"bmod: 20", {20, 0, 0}, ""},                // the end of the input fills with 0
      {"bmod: + - 010", {INT32_MAX, INT32_MIN, 16}, ""},
      // A word where a number stands reads as 0, twice, and is lost: GJ
      // then stands where a keyword does.
      {"bmod: 5 west: GJ", {5, 0, 0}, "変数が見つかりません: - 1 行目: GJ\n"},
      {"bmod: 5 $ 6 7", {5, 0, 0}, ""},            // nothing after '$' is read
      {"bmod: \"9\" 1 2", {0, 0, 1}, "変数が見つかりません: - 1 行目: 2\n"},  // a quoted number is 0 and held back
      {"bmod: 20 \"9 1 2", {20, 28, 33}, "引用符が閉じていません: -\n"},  // a quote the input ends in: the rest is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settings.bmod[0] = 23;
    settings.bmod[1] = 28;
    settings.bmod[2] = 33;
    load(c.text);
    EXPECT_EQ(int32_t{settings.bmod[0]}, c.bmod[0]);
    EXPECT_EQ(int32_t{settings.bmod[1]}, c.bmod[1]);
    EXPECT_EQ(int32_t{settings.bmod[2]}, c.bmod[2]);
    EXPECT_EQ(messages(), c.message);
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
  load("foo: 1 2 layout: \"x\"\nwest: J\n");
  EXPECT_EQ(messages(), "変数が見つかりません: - 1 行目: foo:\n");
  EXPECT_STRNE(settings.layout, "x");
  EXPECT_STREQ(settings.west, "J");
  // A keyword at the end of its line skips nothing more.
  load("bar:\nlayout: \"y\"\n");
  EXPECT_STREQ(settings.layout, "y");
  EXPECT_EQ(messages(), "変数が見つかりません: - 1 行目: bar:\n");
  // A word without ':' where a keyword stands ends the loading.
  load("stray west: G\n");
  EXPECT_STREQ(settings.west, "J");
  EXPECT_EQ(messages(), "変数が見つかりません: - 1 行目: stray\n");
  // Lines are counted to the keyword, over quoted texts and comments.
  load_resource(sj("# one\nlayout: \"g\" # two\n\nline: \"a\\nb\"\nfoo: 1\nwest: \"G\" bar: 2\n"), 0, '<', "f.rsc");
  EXPECT_EQ(messages(),
            "変数が見つかりません: f.rsc 5 行目: foo:\n変数が見つかりません: f.rsc 6 行目: bar:\n");
}

TEST_F(Resource, CommandWordsAreAppliedUpToTheFirstDateWord) {
  load("command: y=1 d=2 2001 lv: 3 ;");
  EXPECT_EQ(int32_t{settings.yv}, 1);
  EXPECT_EQ(int32_t{settings.dv}, 2);
  EXPECT_EQ(int32_t{settings.lv}, 3);  // 2001 ended the list and was lost
  EXPECT_EQ(messages(), "変数が見つかりません: - 1 行目: ;\n");  // the word after the list
  load("command: /g *(3M)");
  EXPECT_STREQ(settings.layout, "g");
  EXPECT_EQ(paging.unit, 'M');
}

TEST_F(Resource, EchoLeavesOutCommentsAndRunsOfEmptyLines) {
  load("# header\nlayout: \"g\" # the column\n\n\n\nwest: GJ\n$ not read\n", '!');
  EXPECT_EQ(capture_.take_utf8(), "\nlayout: \"g\" \nwest: GJ\n");
  EXPECT_STREQ(settings.layout, "g");
  // Double-byte text split by the skipped lead byte still echoes whole.
  load("kan: 甲 ;", '!');
  EXPECT_EQ(capture_.take_utf8(), "kan: 甲 ;");
}

// A quoted token that the input ends in is lost with a message naming the
// file; the setting it was for, and the rest of its list, keep their values.
TEST_F(Resource, AnUnterminatedQuoteLeavesTheSettingAsItWas) {
  struct Case {
    const char* text;
    const char* layout;
    const char* kan0;
    const char* kan1;
  } cases[] = {
      {"layout: \"g\n", "db-wgjifm", "甲", "乙"},
      {"layout: \"dg\" kan: \"x\" \"y", "dg", "x", "乙"},
      {"kan: \"表", "db-wgjifm", "甲", "乙"},  // the second byte of 表 is no escape
      {"kan: \"x\\\"", "db-wgjifm", "甲", "乙"},  // an escaped quote closes nothing
      {"kan: \"x\\", "db-wgjifm", "甲", "乙"},    // the input ends in an escape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    copy_text(settings.layout, sizeof settings.layout, "db-wgjifm");
    copy_text(settings.kan[0], sizeof settings.kan[0], sj("甲").c_str());
    copy_text(settings.kan[1], sizeof settings.kan[1], sj("乙").c_str());
    load_resource(sj(c.text), 0, '<', "unq.rsc");
    EXPECT_EQ(messages(), "引用符が閉じていません: unq.rsc\n");
    EXPECT_STREQ(settings.layout, c.layout);
    EXPECT_EQ(u8(settings.kan[0]), c.kan0);
    EXPECT_EQ(u8(settings.kan[1]), c.kan1);
  }
}

TEST_F(Resource, EveryStoreMovesTheSettingsEpoch) {
  const uint32_t before = settings_epoch;
  load("layout: \"g\"");
  EXPECT_EQ(settings_epoch, before + 1);
  load("comment: \"notes.txt\" yv: 3");
  EXPECT_EQ(settings_epoch, before + 3);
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

// Resource files that load others: a file already being loaded on the
// chain is refused at once, as are a chain deeper than 16 files and more
// than 1000 loads set off by one outermost load; the run goes on after each
// refusal as after any failed load.
class ResourceChain : public Resource {
 protected:
  void SetUp() override {
    Resource::SetUp();
    char pattern[] = "/tmp/zarnlt-chain-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("ZARNPATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZARNPATH");
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    Resource::TearDown();
  }
  void file(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
  std::string dir_;
};

TEST_F(ResourceChain, FilesOnTheChainAndChainsWithoutBoundAreRefused) {
  struct File {
    std::string name, text;
  };
  std::vector<File> deep, wide;
  for (int i = 1; i <= 17; ++i) {
    deep.push_back({"deep" + std::to_string(i) + ".rsc", "command: +deep" + std::to_string(i + 1) + " ;\nyv: " +
                                                             std::to_string(i) + "\n"});
  }
  for (int i = 1; i <= 12; ++i) {
    const std::string next = "wide" + std::to_string(i + 1);
    wide.push_back({"wide" + std::to_string(i) + ".rsc", "command: +" + next + "+" + next + "+" + next + " ;\n"});
  }
  struct Case {
    const char* word;
    std::vector<File> files;
    const char* message;  // every line of standard error is this one
    int32_t yv;
  } cases[] = {
      {"+three", {{"three.rsc", "command: +three+three+three ;\nyv: 5\n"}},
       "読み込み中のファイルは読み込めません: three.rsc\n", 5},
      {"+ma", {{"ma.rsc", "command: +mb ;\nyv: 1\n"}, {"mb.rsc", "command: +ma ;\nyv: 2\n"}},
       "読み込み中のファイルは読み込めません: ma.rsc\n", 1},
      // The same file twice in turn is no chain.
      {"+tw+tw", {{"tw.rsc", "yv: 3\n"}}, nullptr, 3},
      {"+deep1", deep, "リソースファイルの入れ子が深すぎます (16 段まで): deep17.rsc\n", 1},
      {"+wide1", wide, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    for (const File& f : c.files) file(f.name, f.text);
    settings.yv = 0;
    resource_word(c.word, "zarnlt");
    const std::string err = messages();
    EXPECT_EQ(int32_t{settings.yv}, c.yv);
    if (c.message == nullptr && c.files.size() == 1) {
      EXPECT_EQ(err, "");
    } else if (c.message != nullptr) {
      EXPECT_EQ(err.substr(0, strlen(c.message)), c.message);
      EXPECT_EQ(err.size() % strlen(c.message), 0u) << err;
    } else {
      // Three names in each of twelve files: 3^11 loads without the bound.
      EXPECT_NE(err.find("リソースファイルの読み込みが多すぎます (1000 回まで): wide"), std::string::npos);
      EXPECT_LT(err.size(), 4000u * 80u);
    }
  }
  // A load after the refusals starts afresh: eight files deep, the last
  // one names a file that is not there.
  resource_word("+deep10", "zarnlt");
  EXPECT_EQ(messages(), "ファイルを開けません: deep18.rsc\n");
  EXPECT_EQ(int32_t{settings.yv}, 10);
}
