#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/input.h"

namespace {

class Conditions : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = settings;
    clear_state();
  }
  void TearDown() override {
    settings = saved_settings_;
    clear_state();
  }
  static void clear_state() {
    condition_text[0] = '\0';
    condition_residue = 0;
    condition_modulus = 0;
    next_offset = 0;
    year_mode = 0;
  }

  static void expect_cleared() {
    EXPECT_EQ(int32_t{settings.dv}, 0);
    EXPECT_EQ(condition_residue, 0);
    EXPECT_EQ(condition_modulus, 0);
    EXPECT_EQ(next_offset, 0);
    EXPECT_EQ(int32_t{settings.pv}, 1);
    EXPECT_EQ(int32_t{settings.ov}, kNone);
    EXPECT_EQ(year_mode, 0);
    EXPECT_STREQ(condition_text, "");
  }

 private:
  SettingsBlock saved_settings_{};
};

TEST_F(Conditions, AppendCutsAtTheTextLimit) {
  append_condition("Sun/2,");
  append_condition("\215b\216q/" /* 甲子/ */);
  EXPECT_STREQ(condition_text, "Sun/2,\215b\216q/");

  condition_text[0] = '\0';
  append_condition(std::string(100, 'x').c_str());
  EXPECT_EQ(strlen(condition_text), kConditionText - 1);
  append_condition("more");
  EXPECT_EQ(strlen(condition_text), kConditionText - 1);

  // A double-byte character is never cut in half.
  condition_text[0] = '\0';
  append_condition(std::string(kConditionText - 2, 'x').c_str());
  append_condition("\215b" /* 甲 */);
  EXPECT_EQ(strlen(condition_text), kConditionText - 2);
}

TEST_F(Conditions, NoConditionAddsOffsetsAndClearsState) {
  settings.dv = 3;
  EXPECT_EQ(resolve_conditions(2451545), 2451548);
  expect_cleared();

  next_offset = 1;
  condition_residue = 4;
  year_mode = 1;
  append_condition("Sun/,");
  EXPECT_EQ(resolve_conditions(2451545), 2451550);
  expect_cleared();
}

TEST_F(Conditions, BaseDayIsSetOnceFromTheStart) {
  settings.bv = kNone;
  next_offset = 2;
  resolve_conditions(2451545);
  EXPECT_EQ(int32_t{settings.bv}, 2451547);
  resolve_conditions(100);
  EXPECT_EQ(int32_t{settings.bv}, 2451547);
}

TEST_F(Conditions, PlainCongruenceWithoutOriginAddsTheResidue) {
  // 4/7 with no origin: the residue alone; later occurrences whole periods on.
  condition_residue = 4;
  condition_modulus = 7;
  EXPECT_EQ(resolve_conditions(2451545), 2451549);
  condition_residue = 4;
  condition_modulus = 7;
  settings.pv = 3;
  EXPECT_EQ(resolve_conditions(2451545), 2451563);
  expect_cleared();
}

}  // namespace
