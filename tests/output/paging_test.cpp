#include <chrono>

#include "output_capture.h"

namespace output_test {
namespace {

class WaitKey : public OutputTest {
 protected:
  void TearDown() override {
    paging.pause_seconds = 0;
    OutputTest::TearDown();
  }
};

TEST_F(WaitKey, CountsTheSecondsOfThePause) {
  // Standard input of the tests is no terminal, so no key ends the pause.
  paging.pause_seconds = 0;
  EXPECT_EQ(wait_key(), 0);
  paging.pause_seconds = 3;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_key(), 3);
  const auto waited = std::chrono::steady_clock::now() - start;
  // Each second counts once the clock's seconds change; the first may count
  // at once, the other two need two ticks of the clock, one second apart.
  EXPECT_GE(waited, std::chrono::milliseconds(950));
  EXPECT_LE(waited, std::chrono::milliseconds(3500));
}

}  // namespace
}  // namespace output_test
