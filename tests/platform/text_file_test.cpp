// Whole text files: the UTF-8 test, the conversion to Shift-JIS, text-mode
// line ends and the stat that tells a changed file.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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
      // Two-byte sequences alone are Shift-JIS: ﾃｽ (C3 BD) is valid UTF-8 too.
      {"\xC3\xBD", "\xC3\xBD"},
      {"=Jan:\xC3\xBD\xC4\xB6\n", "=Jan:\xC3\xBD\xC4\xB6\n"},                 // ﾃｽﾄｶ
      {"\xC3\xBD\xE5\x85\x83", "?\x8C\xB3"},                             // with a longer one: UTF-8
      {"\xE5\x85\x83\xC3", "\xE5\x85\x83\xC3"},                           // an invalid one: Shift-JIS
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    file_bytes_to_sjis(bytes);
    EXPECT_EQ(bytes, c.sjis) << c.bytes;
  }
}

// A byte-order mark, then a declaration on the first line, then the
// encoding the run assumes, then the rule. 燿。 in Shift-JIS (E0 A0 81 42)
// passes the rule's UTF-8 test; § in UTF-8 (C2 A7) does not.
TEST(FileBytes, DeclarationsAndTheAssumedEncoding) {
  const FileEncoding rule = FileEncoding::kByRule, sjis = FileEncoding::kShiftJis, utf8 = FileEncoding::kUtf8;
  struct Case {
    std::string bytes;
    FileEncoding assumed;
    std::string sjis;
  } cases[] = {
      {"\xE0\xA0\x81\x42", rule, "?B"},
      {"\xE0\xA0\x81\x42", sjis, "\xE0\xA0\x81\x42"},
      {"# coding: shift_jis\n\xE0\xA0\x81\x42", rule, "# coding: shift_jis\n\xE0\xA0\x81\x42"},
      {"# coding: shift_jis\n\xE0\xA0\x81\x42", utf8, "# coding: shift_jis\n\xE0\xA0\x81\x42"},
      {"  #-*- coding=CP932 -*-\n\xE0\xA0\x81\x42", rule, "  #-*- coding=CP932 -*-\n\xE0\xA0\x81\x42"},
      {"\xC2\xA7", rule, "\xC2\xA7"},
      {"\xC2\xA7", utf8, "\x81\x98"},
      {"#coding:utf8\n\xC2\xA7", sjis, "#coding:utf8\n\x81\x98"},
      {"\xEF\xBB\xBF# coding: sjis\n\xC2\xA7", sjis, "# coding: sjis\n\x81\x98"},
      // Only the first line declares, and only after a '#'.
      {"x\n# coding: utf-8\n\xC2\xA7", rule, "x\n# coding: utf-8\n\xC2\xA7"},
      {"coding: utf-8\n\xC2\xA7", rule, "coding: utf-8\n\xC2\xA7"},
      {"# coding utf-8\n\xC2\xA7", rule, "# coding utf-8\n\xC2\xA7"},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    file_bytes_to_sjis(bytes, c.assumed, "f");
    EXPECT_EQ(bytes, c.sjis) << c.bytes;
  }
  // An unknown name is told, with the file, and the assumed encoding holds.
  testing::internal::CaptureStderr();
  std::string bytes = "# coding: latin-9\n\xC2\xA7";
  file_bytes_to_sjis(bytes, FileEncoding::kUtf8, "f.rsc");
  EXPECT_EQ(bytes, "# coding: latin-9\n\x81\x98");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "不明な文字コードです: latin-9: f.rsc\n");
  FileEncoding e = FileEncoding::kByRule;
  EXPECT_TRUE(encoding_by_name("Windows_31J", 11, e));
  EXPECT_EQ(e, FileEncoding::kShiftJis);
  EXPECT_TRUE(encoding_by_name("", 0, e));
  EXPECT_EQ(e, FileEncoding::kByRule);
  EXPECT_FALSE(encoding_by_name("utf-16", 6, e));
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

// Only regular files are read: a FIFO is refused at once (its open would
// wait for a writer), a device and a directory as well.
TEST_F(TextFile, OnlyRegularFilesAreRead) {
  const std::string fifo = path_ + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/null"), std::string("/tmp")}) {
    SCOPED_TRACE(name);
    std::string text = "left";
    EXPECT_FALSE(file_readable(name.c_str()));
    EXPECT_FALSE(read_text_file(name.c_str(), text));
  }
  unlink(fifo.c_str());
}

// A file is read whole up to the bound; a longer one is not read at all,
// with a message naming it and the bound.
TEST_F(TextFile, LongFilesAreReadWholeOrRefused) {
  std::string big(9u << 20, '#');
  big += "\nlast";
  write(big);
  std::string text;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(read_text_file(path_.c_str(), text));
  EXPECT_EQ(text.size(), big.size());
  EXPECT_EQ(text.substr(text.size() - 4), "last");
  ASSERT_EQ(truncate(path_.c_str(), static_cast<off_t>(kTextFileLimit) + 1), 0);
  EXPECT_FALSE(read_text_file(path_.c_str(), text));
  EXPECT_TRUE(text.empty());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" (256 MiB "), std::string::npos) << err;
  EXPECT_EQ(err.substr(err.size() - path_.size() - 4), "): " + path_ + "\n");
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
