// libFuzzer target for the checked formatter: a format text is user data
// (settings slots). Each input is formatted three times at one address -
// parsed, then from its kept parsed form, then after format_changed - and
// once from a copy at another address; all four must agree, and nothing
// outside the buffers may be touched (run with AddressSanitizer).
//
// Build and run (clang):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     tests/fuzz/format_fuzz.cpp src/platform/format.cpp -o format_fuzz
//   ./format_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the capacity; the rest, cut at 200 bytes, is the
  // format (slots hold far less; longer ones are not kept, also tested).
  if (size == 0) return 0;
  const size_t cap = 1 + data[0] % 96;
  char format[201];
  const size_t n = size - 1 < 200 ? size - 1 : 200;
  memcpy(format, data + 1, n);
  format[n] = '\0';
  const FmtArg args[] = {fmt_arg("text"), fmt_arg(-42), fmt_arg(7), fmt_arg(""), fmt_arg(int64_t{INT64_MIN}),
                         fmt_arg(3), fmt_arg("\x93\xfa\x96\x7b")};
  const size_t count = sizeof args / sizeof args[0];

  char first[97], again[97], fresh[97], other[97];
  const size_t l1 = format_args(first, cap, format, args, count);
  const size_t l2 = format_args(again, cap, format, args, count);
  format_changed(format);
  const size_t l3 = format_args(fresh, cap, format, args, count);
  char copy[201];
  memcpy(copy, format, n + 1);
  const size_t l4 = format_args(other, cap, copy, args, count);
  if (l1 >= cap || l1 != l2 || l1 != l3 || l1 != l4) abort();
  if (memcmp(first, again, l1 + 1) != 0 || memcmp(first, fresh, l1 + 1) != 0 || memcmp(first, other, l1 + 1) != 0)
    abort();
  return 0;
}
