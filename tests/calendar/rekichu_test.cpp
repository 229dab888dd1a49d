// The rules of the 暦注, a row for each: the day given as its 干支, its 節月,
// its 旧暦 and whether it lies in a 土用, and what the rule says of it.
#include "calendar/rekichu.h"

#include <gtest/gtest.h>

namespace {

using namespace rekichu;

// Stems 甲0 乙1 丙2 丁3 戊4 己5 庚6 辛7 壬8 癸9; branches 子0 丑1 寅2 卯3 辰4 巳5
// 午6 未7 申8 酉9 戌10 亥11.
constexpr int sb(int stem, int branch) { return sexagenary_of(stem, branch); }

TEST(RekichuRules, CycleOfTheDay) {
  EXPECT_EQ(day_sexagenary(2451545), sb(4, 6));  // 2000-01-01 戊午
  EXPECT_EQ(day_sexagenary(0), sb(9, 1));        // 癸丑
  EXPECT_EQ(day_sexagenary(-1), sb(8, 0));       // 壬子
  for (int s = 0; s < 60; ++s) EXPECT_EQ(sexagenary_of(stem_of(s), branch_of(s)), s);
}

TEST(RekichuRules, JunichokuAndSetsuMonths) {
  struct Row {
    int term;         // the solar term in force
    int month;        // its 節月
    int day_branch;
    int choku;        // 建0 除1 満2 平3 定4 執5 破6 危7 成8 納9 開10 閉11
  };
  const Row rows[] = {
      {0, 1, 1, 0},    // 小寒: 丑月; an 丑 day is 建
      {1, 1, 0, 11},   // 大寒: still 丑月; a 子 day is 閉
      {2, 2, 2, 0},    // 立春: 寅月
      {3, 2, 9, 7},    // 雨水: 寅月, a 酉 day is 危
      {4, 3, 3, 0},    // 啓蟄: 卯月
      {10, 6, 11, 5},  // 芒種: 午月, a 亥 day is 執
      {18, 10, 6, 8},  // 寒露: 戌月, a 午 day is 成
      {22, 0, 0, 0},   // 大雪: 子月
      {23, 0, 11, 11}, // 冬至: 子月
  };
  for (const Row& r : rows) {
    EXPECT_EQ(setsu_month_branch(r.term), r.month) << r.term;
    EXPECT_EQ(junichoku(r.day_branch, r.month), r.choku) << r.term;
  }
}

struct Case {
  const char* what;
  Day day;
  uint32_t readings;
  Senjitsu which;
  bool marked;
};

// Days: {干支, 節月, 旧暦 month, 旧暦 day, in a 土用}.
const Case kCases[] = {
    // 一粒万倍日 by 節月 and day branch; the reading of one branch.
    {"一粒万倍日 寅月 丑", {sb(3, 1), 2, 0, 0, false}, 0, kIchiryuManbai, true},
    {"一粒万倍日 寅月 午", {sb(2, 6), 2, 0, 0, false}, 0, kIchiryuManbai, true},
    {"一粒万倍日 卯月 寅", {sb(4, 2), 3, 0, 0, false}, 0, kIchiryuManbai, true},
    {"一粒万倍日 卯月 丑", {sb(3, 1), 3, 0, 0, false}, 0, kIchiryuManbai, false},
    {"一粒万倍日 丑月 卯", {sb(1, 3), 1, 0, 0, false}, 0, kIchiryuManbai, true},
    {"一粒万倍日 子月 亥", {sb(1, 11), 0, 0, 0, false}, 0, kIchiryuManbai, true},
    {"一粒万倍日 戌月 午", {sb(0, 6), 10, 0, 0, false}, 0, kIchiryuManbai, true},
    {"one branch 寅月 酉", {sb(1, 9), 2, 0, 0, false}, kIchiryuOneBranch, kIchiryuManbai, true},
    {"one branch 寅月 丑", {sb(3, 1), 2, 0, 0, false}, kIchiryuOneBranch, kIchiryuManbai, false},
    {"one branch 子月 亥", {sb(1, 11), 0, 0, 0, false}, kIchiryuOneBranch, kIchiryuManbai, true},
    {"one branch 亥月 子", {sb(0, 0), 11, 0, 0, false}, kIchiryuOneBranch, kIchiryuManbai, true},
    // 天赦日 by the season of the 節月.
    {"天赦日 辰月 戊寅", {sb(4, 2), 4, 0, 0, false}, 0, kTensha, true},
    {"天赦日 巳月 戊寅", {sb(4, 2), 5, 0, 0, false}, 0, kTensha, false},
    {"天赦日 巳月 甲午", {sb(0, 6), 5, 0, 0, false}, 0, kTensha, true},
    {"天赦日 辰月 甲午", {sb(0, 6), 4, 0, 0, false}, 0, kTensha, false},
    {"天赦日 申月 戊申", {sb(4, 8), 8, 0, 0, false}, 0, kTensha, true},
    {"天赦日 丑月 甲子", {sb(0, 0), 1, 0, 0, false}, 0, kTensha, true},
    {"天赦日 寅月 甲子", {sb(0, 0), 2, 0, 0, false}, 0, kTensha, false},
    // 不成就日 by 旧暦 month and day; no 旧暦, none.
    {"不成就日 1/3", {sb(0, 0), 2, 1, 3, false}, 0, kFujoju, true},
    {"不成就日 7/27", {sb(0, 0), 2, 7, 27, false}, 0, kFujoju, true},
    {"不成就日 2/2", {sb(0, 0), 2, 2, 2, false}, 0, kFujoju, true},
    {"不成就日 3/25", {sb(0, 0), 2, 3, 25, false}, 0, kFujoju, true},
    {"不成就日 10/28", {sb(0, 0), 2, 10, 28, false}, 0, kFujoju, true},
    {"不成就日 11/29", {sb(0, 0), 2, 11, 29, false}, 0, kFujoju, true},
    {"不成就日 12/30", {sb(0, 0), 2, 12, 30, false}, 0, kFujoju, true},
    {"不成就日 6/6", {sb(0, 0), 2, 6, 6, false}, 0, kFujoju, true},
    {"不成就日 1/2", {sb(0, 0), 2, 1, 2, false}, 0, kFujoju, false},
    {"不成就日 6/30 only in 6 and 12", {sb(0, 0), 2, 5, 30, false}, 0, kFujoju, false},
    {"不成就日 no 旧暦", {sb(0, 0), 2, 0, 3, false}, 0, kFujoju, false},
    // 三隣亡.
    {"三隣亡 寅月 亥", {sb(7, 11), 2, 0, 0, false}, 0, kSanrinbo, true},
    {"三隣亡 亥月 亥", {sb(7, 11), 11, 0, 0, false}, 0, kSanrinbo, true},
    {"三隣亡 卯月 寅", {sb(2, 2), 3, 0, 0, false}, 0, kSanrinbo, true},
    {"三隣亡 子月 寅", {sb(2, 2), 0, 0, 0, false}, 0, kSanrinbo, true},
    {"三隣亡 丑月 午", {sb(2, 6), 1, 0, 0, false}, 0, kSanrinbo, true},
    {"三隣亡 寅月 寅", {sb(2, 2), 2, 0, 0, false}, 0, kSanrinbo, false},
    // 八専 and its 間日.
    {"八専 壬子", {sb(8, 0), 2, 0, 0, false}, 0, kHassen, true},
    {"八専 癸亥", {sb(9, 11), 2, 0, 0, false}, 0, kHassen, true},
    {"八専 辛亥", {sb(7, 11), 2, 0, 0, false}, 0, kHassen, false},
    {"八専 甲子", {sb(0, 0), 2, 0, 0, false}, 0, kHassen, false},
    {"八専 癸丑 is a 間日", {sb(9, 1), 2, 0, 0, false}, 0, kHassen, false},
    {"八専間日 癸丑", {sb(9, 1), 2, 0, 0, false}, 0, kHassenMabi, true},
    {"八専間日 丙辰", {sb(2, 4), 2, 0, 0, false}, 0, kHassenMabi, true},
    {"八専間日 戊午", {sb(4, 6), 2, 0, 0, false}, 0, kHassenMabi, true},
    {"八専間日 壬戌", {sb(8, 10), 2, 0, 0, false}, 0, kHassenMabi, true},
    {"八専間日 乙卯", {sb(1, 3), 2, 0, 0, false}, 0, kHassenMabi, false},
    // 十方暮, with the reading of 8 days.
    {"十方暮 甲申", {sb(0, 8), 2, 0, 0, false}, 0, kJippogure, true},
    {"十方暮 癸巳", {sb(9, 5), 2, 0, 0, false}, 0, kJippogure, true},
    {"十方暮 甲午", {sb(0, 6), 2, 0, 0, false}, 0, kJippogure, false},
    {"十方暮 丙戌", {sb(2, 10), 2, 0, 0, false}, 0, kJippogure, true},
    {"8 days 丙戌", {sb(2, 10), 2, 0, 0, false}, kJippogure8, kJippogure, false},
    {"8 days 己丑", {sb(5, 1), 2, 0, 0, false}, kJippogure8, kJippogure, false},
    {"8 days 丁亥", {sb(3, 11), 2, 0, 0, false}, kJippogure8, kJippogure, true},
    // 天一天上.
    {"天一天上 癸巳", {sb(9, 5), 2, 0, 0, false}, 0, kTenichiTenjo, true},
    {"天一天上 戊申", {sb(4, 8), 2, 0, 0, false}, 0, kTenichiTenjo, true},
    {"天一天上 己酉", {sb(5, 9), 2, 0, 0, false}, 0, kTenichiTenjo, false},
    {"天一天上 壬辰", {sb(8, 4), 2, 0, 0, false}, 0, kTenichiTenjo, false},
    // 大明日, with the reading of 21 days.
    {"大明日 己巳", {sb(5, 5), 2, 0, 0, false}, 0, kDaimyo, true},
    {"大明日 辛酉", {sb(7, 9), 2, 0, 0, false}, 0, kDaimyo, true},
    {"大明日 丙辰", {sb(2, 4), 2, 0, 0, false}, 0, kDaimyo, true},
    {"大明日 甲子", {sb(0, 0), 2, 0, 0, false}, 0, kDaimyo, false},
    {"21 days 己巳", {sb(5, 5), 2, 0, 0, false}, kDaimyo21, kDaimyo, false},
    {"21 days 戊午", {sb(4, 6), 2, 0, 0, false}, kDaimyo21, kDaimyo, false},
    {"21 days 辛未", {sb(7, 7), 2, 0, 0, false}, kDaimyo21, kDaimyo, true},
    // 母倉日 by 節月; by the season with 巳午 in the 土用.
    {"母倉日 寅月 亥", {sb(1, 11), 2, 0, 0, false}, 0, kBoso, true},
    {"母倉日 巳月 卯", {sb(1, 3), 5, 0, 0, false}, 0, kBoso, true},
    {"母倉日 申月 戌", {sb(0, 10), 8, 0, 0, false}, 0, kBoso, true},
    {"母倉日 子月 申", {sb(0, 8), 0, 0, 0, false}, 0, kBoso, true},
    {"母倉日 辰月 午", {sb(0, 6), 4, 0, 0, false}, 0, kBoso, true},
    {"母倉日 辰月 亥", {sb(1, 11), 4, 0, 0, false}, 0, kBoso, false},
    {"season 辰月 亥", {sb(1, 11), 4, 0, 0, false}, kBosoBySeason, kBoso, true},
    {"season 辰月 午", {sb(0, 6), 4, 0, 0, false}, kBosoBySeason, kBoso, false},
    {"season 辰月 土用 午", {sb(0, 6), 4, 0, 0, true}, kBosoBySeason, kBoso, true},
    {"season 辰月 土用 亥", {sb(1, 11), 4, 0, 0, true}, kBosoBySeason, kBoso, false},
    {"season 丑月 酉", {sb(1, 9), 1, 0, 0, false}, kBosoBySeason, kBoso, true},
    // The days of a branch or of a 干支.
    {"寅の日", {sb(4, 2), 2, 0, 0, false}, 0, kToraNoHi, true},
    {"巳の日 己巳", {sb(5, 5), 2, 0, 0, false}, 0, kMiNoHi, true},
    {"己巳の日", {sb(5, 5), 2, 0, 0, false}, 0, kTsuchinotoMi, true},
    {"己巳の日 not 辛巳", {sb(7, 5), 2, 0, 0, false}, 0, kTsuchinotoMi, false},
    {"甲子の日", {sb(0, 0), 2, 0, 0, false}, 0, kKinoeNe, true},
    {"甲子の日 not 丙子", {sb(2, 0), 2, 0, 0, false}, 0, kKinoeNe, false},
};

TEST(RekichuRules, EachRuleByTable) {
  for (const Case& c : kCases) {
    EXPECT_EQ((senjitsu(c.day, c.readings) >> c.which & 1u) != 0, c.marked) << c.what;
  }
}

// A reading changes its own rule only.
TEST(RekichuRules, ReadingsChangeTheirRuleAlone) {
  const uint32_t own[] = {1u << kIchiryuManbai, 1u << kDaimyo, 1u << kBoso, 1u << kJippogure};
  for (int s = 0; s < 60; ++s) {
    for (int m = 0; m < 12; ++m) {
      for (const bool doyo : {false, true}) {
        const Day d{s, m, 1 + m, 1 + s % 30, doyo};
        const uint32_t base = senjitsu(d, 0);
        for (int r = 0; r < 4; ++r) {
          EXPECT_EQ((senjitsu(d, 1u << r) ^ base) & ~own[r], 0u) << s << " " << m << " " << r;
        }
      }
    }
  }
}

// Values outside their ranges name nothing rather than read past a table.
TEST(RekichuRules, OutOfRangeNamesNothing) {
  EXPECT_EQ(senjitsu({60, 2, 1, 3, false}, 0), 0u);
  EXPECT_EQ(senjitsu({-1, 2, 1, 3, false}, 0), 0u);
  EXPECT_EQ(senjitsu({0, 12, 1, 3, false}, 0), 0u);
  EXPECT_EQ(senjitsu({0, -1, 1, 3, false}, 0), 0u);
  EXPECT_EQ(senjitsu({0, 2, 13, 3, false}, 0) >> kFujoju & 1u, 0u);
}

}  // namespace
