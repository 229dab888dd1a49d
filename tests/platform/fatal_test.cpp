// The end after a failed allocation: a message naming what was being done
// and status 1, not an abort.
#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARNLT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARNLT_ASAN 1
#endif

namespace {

// An allocation that cannot succeed, kept from being optimised away.
[[maybe_unused]] void allocate_too_much(size_t shift) {
  char* volatile p = new char[size_t{1} << shift];
  p[0] = 1;
  delete[] p;
}

TEST(FatalDeathTest, AFailedAllocationEndsWithTheTaskAndStatusOne) {
#ifdef ZARNLT_ASAN
  GTEST_SKIP() << "the sanitizer's allocator ends a failed allocation with its own report";
#else
  // "メモリが足りません: " and the task, in the terminal's encoding (UTF-8
  // here), with the file it concerns; the task before it comes back.
  EXPECT_EXIT(
      {
        install_memory_handler();
        const MemoryTask outer("注釈ファイルの解析中", "big.txt");
        { const MemoryTask inner("ファイルの読み込み中", "other.rsc"); }
        allocate_too_much(62);
      },
      ::testing::ExitedWithCode(1),
      "^\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE8\xB6\xB3\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: "
      ".*: big.txt\n$");
  EXPECT_EXIT(
      {
        install_memory_handler();
        allocate_too_much(62);
      },
      ::testing::ExitedWithCode(1), ": \xE5\x87\xA6\xE7\x90\x86\xE4\xB8\xAD\n$");  // "処理中"
#endif
}

}  // namespace
