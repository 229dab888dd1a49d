// Whole text files: the UTF-8 test, the conversion to Shift-JIS, text-mode
// line ends and the stat that tells a changed file.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(FileBytes, Utf8IsConvertedAndShiftJisLeftAlone) {
  struct Case {
    std::string bytes;
    std::string sjis;
  } cases[] = {
      {"\xE5\x85\x83\xE6\x97\xA5:x\n", "\x8C\xB3\x93\xFA:x\n"},         // 元日 without a mark
      {"\xEF\xBB\xBF" "abc", "abc"},                                    // the mark alone goes
      {"\xEF\xBB\xBF\xE5\x85\x83", "\x8C\xB3"},                          // mark and text
      {"\x8C\xB3\x93\xFA", "\x8C\xB3\x93\xFA"},                          // Shift-JIS stays
      {"plain ASCII\n", "plain ASCII\n"},                               // nothing multi-byte
      {"\xE5\x85", "\xE5\x85"},                                          // a cut sequence is no UTF-8
      {"\xC0\x80", "\xC0\x80"},                                          // an overlong form neither
      {"\xEF\xBB\xBF\xF0\x9F\x98\x80\xFF", "??"},                        // no Shift-JIS form; a stray byte
      {"\xE2\x91\xA0", "\x87\x40"},                                     // ① exists in code page 932
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    file_bytes_to_sjis(bytes);
    EXPECT_EQ(bytes, c.sjis) << c.bytes;
  }
}

class TextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zarnlt-text-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
  }
  void TearDown() override { unlink(path_.c_str()); }
  void write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string path_;
};

TEST_F(TextFile, ReadsAsTextMode) {
  write("a\r\nb\rc\r\n");
  std::string text;
  ASSERT_TRUE(read_text_file(path_.c_str(), text));
  EXPECT_EQ(text, "a\nb\rc\n");
  EXPECT_FALSE(read_text_file("/nonexistent/file", text));
  EXPECT_FALSE(read_text_file("/tmp", text));
  EXPECT_TRUE(file_readable(path_.c_str()));
  EXPECT_FALSE(file_readable("/tmp"));
  EXPECT_FALSE(file_readable(""));
}

TEST_F(TextFile, StampChangesWithTheFile) {
  write("one\n");
  FileStamp a, b;
  ASSERT_TRUE(file_stamp(path_.c_str(), a));
  ASSERT_TRUE(file_stamp(path_.c_str(), b));
  EXPECT_TRUE(a == b);
  write("three\n");
  ASSERT_TRUE(file_stamp(path_.c_str(), b));
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(file_stamp("/nonexistent/file", b));
}

}  // namespace
