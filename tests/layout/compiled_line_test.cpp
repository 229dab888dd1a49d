// The decimal fields of the compiled lines: the same text as printf's %*d
// and %-*d for every kind of value and width, and no byte written past the
// room the callers give (field_text writes fixed counts of bytes).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "layout/compiled_line.h"

namespace {

using compiled::field_text;
using compiled::kFieldRoom;

TEST(CompiledLine, FieldTextIsWhatPrintfWritesWithinItsRoom) {
  const int64_t kValues[] = {0,       1,          -1,          7,           9,         10,       -10,
                             42,      99,         100,         -100,        2451545,   -4800,    1000000007,
                             -999999, INT32_MAX,  INT32_MIN,   INT64_MAX,   INT64_MIN, INT64_MIN + 1};
  const int32_t kWidths[] = {0, 1, 2, 3, 5, 19, 20, 21, 40, 63, compiled::kMaxFieldWidth};
  constexpr unsigned char kCanary = 0x5A;
  for (const int64_t value : kValues) {
    for (const int32_t width : kWidths) {
      for (const bool left : {false, true}) {
        char expected[256];
        snprintf(expected, sizeof expected, left ? "%-*" PRId64 : "%*" PRId64, width, value);
        unsigned char buffer[kFieldRoom + 32];
        memset(buffer, kCanary, sizeof buffer);
        const size_t n = field_text(reinterpret_cast<char*>(buffer), value, width, left);
        const std::string what = std::to_string(value) + " width " + std::to_string(width) + (left ? " left" : "");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), n), expected) << what;
        for (size_t i = kFieldRoom; i < sizeof buffer; ++i) {
          ASSERT_EQ(buffer[i], kCanary) << what << ": byte " << i << " past the room written";
        }
      }
    }
  }
}

}  // namespace
