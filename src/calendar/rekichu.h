// The 暦注 that Japanese calendars print beside the 六曜: the 十二直 (中段)
// and the 選日 (雑注) of a day. Each rule is a pure function of what the
// day is in the almanac: its 干支, its 節月 (the month that begins on the
// JST day of a 節), its 旧暦 month and day, and whether it lies in a 土用.
// The columns find those from the day number; the rules here only name.
//
// Branches count 0 子 ... 11 亥, stems 0 甲 ... 9 癸, and a 干支 is its
// place 0 甲子 ... 59 癸亥 in the sexagenary cycle.
#pragma once

#include <cstdint>

#include "calendar/solar_record.h"

namespace rekichu {

constexpr int kChoku = 12;  // 建 除 満 平 定 執 破 危 成 納 開 閉

// The 干支 of a day: (day number + 49) mod 60, so that 2000-01-01 is 戊午.
constexpr int day_sexagenary(DayNumber day) {
  const int r = static_cast<int>((int64_t{day} + 49) % 60);
  return r < 0 ? r + 60 : r;
}
constexpr int stem_of(int sexagenary) { return sexagenary % 10; }
constexpr int branch_of(int sexagenary) { return sexagenary % 12; }
// The place of a stem and branch of the same parity.
constexpr int sexagenary_of(int stem, int branch) { return (6 * stem - 5 * branch + 60) % 60; }

// The branch of the 節月 in force from solar term k (0 = 小寒 ... 23 = 冬至)
// to the next: 小寒 and 大寒 丑月, 立春 and 雨水 寅月, ... 大雪 and 冬至 子月.
constexpr int setsu_month_branch(int term) { return (term / 2 + 1) % 12; }

// The 十二直: (day branch - branch of the 節月) mod 12, 0 = 建.
constexpr int junichoku(int day_branch, int month_branch) { return (day_branch - month_branch + 12) % 12; }

// The 選日, one bit each, in the order they are printed (the setting
// senjitsu holds their names in this order).
enum Senjitsu : int {
  kIchiryuManbai,  // 一粒万倍日
  kTensha,         // 天赦日
  kFujoju,         // 不成就日
  kSanrinbo,       // 三隣亡
  kHassen,         // 八専
  kHassenMabi,     // 八専間日
  kJippogure,      // 十方暮
  kTenichiTenjo,   // 天一天上
  kDaimyo,         // 大明日
  kBoso,           // 母倉日
  kToraNoHi,       // 寅の日
  kMiNoHi,         // 巳の日
  kTsuchinotoMi,   // 己巳の日
  kKinoeNe,        // 甲子の日
  kSenjitsuCount
};

// The readings where almanacs differ, one bit each; 0 is the reading most
// almanacs print.
enum Reading : uint32_t {
  kIchiryuOneBranch = 1,  // 一粒万倍日: the one branch (11 - month branch) mod 12
  kDaimyo21 = 2,          // 大明日: 21 days, without 己巳 庚午 丁未 戊午
  kBosoBySeason = 4,      // 母倉日: by the season, 巳午 in the 土用 days only
  kJippogure8 = 8,        // 十方暮: 8 days, 丙戌 and 己丑 its 間日
};
constexpr uint32_t kReadings = 15;

struct Day {
  int sexagenary;    // 0 甲子 ... 59 癸亥
  int month_branch;  // the 節月
  int lunar_month;   // the 旧暦 month, a leap month as its base month; 0: no 旧暦
  int lunar_day;
  bool doyo;         // from a 土用入り to the day before the next 立 term
};

// The 選日 of a day, bit k for Senjitsu k.
uint32_t senjitsu(const Day& day, uint32_t readings);

}  // namespace rekichu
