// Text encoded into a fixed buffer for the output: it fits whole or not at
// all, also into a buffer of no bytes, and nothing is written past the
// buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "platform/platform_test.h"

namespace {

TEST(OutEncode, TextFitsWholeOrIsRefused) {
  struct Row {
    const char* codeset;
    const char* text;  // Shift-JIS
    size_t cap;
    size_t encoded;  // kNotEncoded when it does not fit
  };
  const Row rows[] = {
      {"UTF-8", "abc", 0, kNotEncoded},   // no room at all: refused, not waited for
      {"UTF-8", "abc", 2, kNotEncoded},
      {"UTF-8", "abc", 3, 3},
      {"UTF-8", "\x93\xfa", 2, kNotEncoded},  // 日: three bytes of UTF-8
      {"UTF-8", "\x93\xfa", 3, 3},
      {"CP932", "", 0, 0},
      {"CP932", "\x93\xfa", 0, kNotEncoded},
      {"CP932", "\x93\xfa", 2, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.codeset) + " cap " + std::to_string(row.cap));
    ASSERT_TRUE(platform_set_codeset(row.codeset));
    char buf[8];
    std::fill(std::begin(buf), std::end(buf), '#');
    const std::string text = row.text;
    EXPECT_EQ(out_encode(text.data(), text.size(), buf, row.cap), row.encoded);
    for (size_t i = row.encoded == kNotEncoded ? row.cap : row.encoded; i < sizeof buf; ++i)
      EXPECT_EQ(buf[i], '#') << "written past what was encoded at " << i;
  }
  platform_set_codeset("UTF-8");
}

}  // namespace
