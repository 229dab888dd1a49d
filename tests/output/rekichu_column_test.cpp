// The 暦注 column: the days of its almanacs' examples, the counts of whole
// years, and a sweep of 1873 to 2100 that checks every 選日 and 直 of every
// day against a walk of its own: the stem and the branch counted on day by
// day, the 節月 counted on at each 節 day of the sky, and the rules written
// out as the almanacs list them, by name.
#include <string>
#include <vector>

#include "calendar/almanac/almanac.h"
#include "calendar/almanac/rekichu.h"
#include "calendar/sky/sky_table.h"
#include "lunisolar/computed.h"
#include "output_capture.h"
#include "../support/message_capture.h"

namespace output_test {
namespace {

using namespace rekichu;

constexpr char32_t kStems[] = U"甲乙丙丁戊己庚辛壬癸";
constexpr char32_t kBranches[] = U"子丑寅卯辰巳午未申酉戌亥";

int stem_named(char32_t c) { return static_cast<int>(std::u32string_view(kStems).find(c)); }
int branch_named(char32_t c) { return static_cast<int>(std::u32string_view(kBranches).find(c)); }

struct StemBranch {
  int stem, branch;
  bool operator==(const StemBranch&) const = default;
};
StemBranch named(std::u32string_view two) { return {stem_named(two[0]), branch_named(two[1])}; }

// "寅月 丑午": the month's branch, then the days' branches.
struct MonthRule {
  int month;
  std::vector<int> days;
};
std::vector<MonthRule> month_rules(std::initializer_list<std::u32string_view> rows) {
  std::vector<MonthRule> out;
  for (std::u32string_view row : rows) {
    MonthRule r{branch_named(row[0]), {}};
    for (char32_t c : row.substr(row.find(U' ') + 1)) r.days.push_back(branch_named(c));
    out.push_back(r);
  }
  return out;
}
bool in_month_rule(const std::vector<MonthRule>& rules, int month, int branch) {
  for (const MonthRule& r : rules) {
    if (r.month != month) continue;
    for (int b : r.days) {
      if (b == branch) return true;
    }
  }
  return false;
}
// "甲子 乙丑 ...": days by name.
std::vector<StemBranch> day_list(std::u32string_view names) {
  std::vector<StemBranch> out;
  for (size_t i = 0; i + 1 < names.size(); i += 3) out.push_back(named(names.substr(i, 2)));
  return out;
}
// The days of the cycle from the one named, n of them, counted on.
std::vector<StemBranch> day_run(std::u32string_view first, int n) {
  std::vector<StemBranch> out;
  StemBranch d = named(first);
  for (int i = 0; i < n; ++i) {
    out.push_back(d);
    d = {(d.stem + 1) % 10, (d.branch + 1) % 12};
  }
  return out;
}
bool listed(const std::vector<StemBranch>& list, StemBranch d) {
  for (const StemBranch& e : list) {
    if (e == d) return true;
  }
  return false;
}

// The rules as the almanacs list them.
const std::vector<MonthRule> kIchiryuRule =
    month_rules({U"寅月 丑午", U"卯月 寅酉", U"辰月 子卯", U"巳月 卯辰", U"午月 巳午", U"未月 午酉", U"申月 子未",
                 U"酉月 卯申", U"戌月 午酉", U"亥月 酉戌", U"子月 亥子", U"丑月 卯子"});
const std::vector<MonthRule> kIchiryuOneRule =
    month_rules({U"寅月 酉", U"卯月 申", U"辰月 未", U"巳月 午", U"午月 巳", U"未月 辰", U"申月 卯", U"酉月 寅",
                 U"戌月 丑", U"亥月 子", U"子月 亥", U"丑月 戌"});
const std::vector<MonthRule> kTenshaRule = month_rules(
    {U"寅月 寅", U"卯月 寅", U"辰月 寅", U"巳月 午", U"午月 午", U"未月 午", U"申月 申", U"酉月 申", U"戌月 申",
     U"亥月 子", U"子月 子", U"丑月 子"});
const std::vector<StemBranch> kTenshaNames = day_list(U"戊寅 甲午 戊申 甲子");
const std::vector<MonthRule> kSanrinboRule =
    month_rules({U"寅月 亥", U"巳月 亥", U"申月 亥", U"亥月 亥", U"卯月 寅", U"午月 寅", U"酉月 寅", U"子月 寅",
                 U"辰月 午", U"未月 午", U"戌月 午", U"丑月 午"});
const std::vector<MonthRule> kBosoRule =
    month_rules({U"寅月 亥子", U"卯月 亥子", U"巳月 寅卯", U"午月 寅卯", U"申月 丑辰未戌", U"酉月 丑辰未戌",
                 U"亥月 申酉", U"子月 申酉", U"辰月 巳午", U"未月 巳午", U"戌月 巳午", U"丑月 巳午"});
const std::vector<MonthRule> kBosoSeasonRule =
    month_rules({U"寅月 亥子", U"卯月 亥子", U"辰月 亥子", U"巳月 寅卯", U"午月 寅卯", U"未月 寅卯",
                 U"申月 丑辰未戌", U"酉月 丑辰未戌", U"戌月 丑辰未戌", U"亥月 申酉", U"子月 申酉", U"丑月 申酉"});
const std::vector<StemBranch> kHassenRun = day_run(U"壬子", 12);
const std::vector<StemBranch> kHassenMabiNames = day_list(U"癸丑 丙辰 戊午 壬戌");
const std::vector<StemBranch> kJippogureRun = day_run(U"甲申", 10);
const std::vector<StemBranch> kJippogureMabiNames = day_list(U"丙戌 己丑");
const std::vector<StemBranch> kTenichiRun = day_run(U"癸巳", 16);
const std::vector<StemBranch> kDaimyoNames = day_list(
    U"己巳 庚午 辛未 壬申 癸酉 丁丑 己卯 壬午 甲申 丁亥 壬辰 乙未 壬寅 甲辰 乙巳 丙午 丁未 戊午 己酉 庚戌 辛亥 丙辰 "
    U"己未 庚申 辛酉");
const std::vector<StemBranch> kDaimyoLeftOut = day_list(U"己巳 庚午 丁未 戊午");
// 不成就日: months, then days.
struct LunarRule {
  int months[2];
  int days[4];
};
constexpr LunarRule kFujojuRule[] = {
    {{1, 7}, {3, 11, 19, 27}}, {{2, 8}, {2, 10, 18, 26}}, {{3, 9}, {1, 9, 17, 25}},
    {{4, 10}, {4, 12, 20, 28}}, {{5, 11}, {5, 13, 21, 29}}, {{6, 12}, {6, 14, 22, 30}},
};
bool fujoju(int month, int day) {
  for (const LunarRule& r : kFujojuRule) {
    if (month != r.months[0] && month != r.months[1]) continue;
    for (int d : r.days) {
      if (d == day) return true;
    }
  }
  return false;
}

uint32_t expected(StemBranch d, int month, const LunisolarDate* lunar, bool doyo, uint32_t readings) {
  uint32_t out = 0;
  const auto mark = [&out](int k, bool on) {
    if (on) out |= 1u << k;
  };
  mark(kIchiryuManbai, in_month_rule((readings & kIchiryuOneBranch) ? kIchiryuOneRule : kIchiryuRule, month, d.branch));
  mark(kTensha, listed(kTenshaNames, d) && in_month_rule(kTenshaRule, month, d.branch));
  mark(kFujoju, lunar != nullptr && fujoju(lunar->month < 0 ? -lunar->month : lunar->month, lunar->mday));
  mark(kSanrinbo, in_month_rule(kSanrinboRule, month, d.branch));
  mark(kHassen, listed(kHassenRun, d) && !listed(kHassenMabiNames, d));
  mark(kHassenMabi, listed(kHassenMabiNames, d));
  mark(kJippogure, listed(kJippogureRun, d) && !((readings & kJippogure8) && listed(kJippogureMabiNames, d)));
  mark(kTenichiTenjo, listed(kTenichiRun, d));
  mark(kDaimyo, listed(kDaimyoNames, d) && !((readings & kDaimyo21) && listed(kDaimyoLeftOut, d)));
  const bool boso = !(readings & kBosoBySeason) ? in_month_rule(kBosoRule, month, d.branch)
                    : doyo ? (d.branch == branch_named(U'巳') || d.branch == branch_named(U'午'))
                           : in_month_rule(kBosoSeasonRule, month, d.branch);
  mark(kBoso, boso);
  mark(kToraNoHi, d.branch == branch_named(U'寅'));
  mark(kMiNoHi, d.branch == branch_named(U'巳'));
  mark(kTsuchinotoMi, d == named(U"己巳"));
  mark(kKinoeNe, d == named(U"甲子"));
  return out;
}

class RekichuColumn : public OutputTest {};

TEST_F(RekichuColumn, EveryDayOf1873To2100AsTheWalkFindsIt) {
  // The 節 days and the 土用 of the sky, in order, from the year before.
  std::vector<DayNumber> setsu;
  std::vector<std::pair<DayNumber, DayNumber>> doyo;  // first day, the 立 day after it
  const int ri[4] = {kTermRisshun, kTermRikka, kTermRisshu, kTermRitto};
  for (int32_t y = 1872; y <= 2101; ++y) {
    SunYear sun;
    sky_sun_year(y, sun, nullptr);
    for (int k = 0; k < kTerms; k += 2) setsu.push_back(sun.term_day[k + 1]);
    for (int s = 0; s < 4; ++s) doyo.emplace_back(sun.doyo[s], sun.term_day[ri[s] + 1]);
  }
  const DayNumber first = gregorian_day(1873, 1, 1);
  const DayNumber last = gregorian_day(2100, 12, 31);
  // setsu[0] is the 小寒 of 1872, which begins an 丑月.
  size_t next = 0;
  while (setsu[next + 1] <= first) ++next;
  int month = (branch_named(U'丑') + static_cast<int>(next)) % 12;
  ++next;
  // 2000-01-01 is 戊午.
  const int64_t from2000 = int64_t{first} - 2451545;
  StemBranch d{static_cast<int>(((4 + from2000) % 10 + 10) % 10), static_cast<int>(((6 + from2000) % 12 + 12) % 12)};
  int choku = (d.branch - month + 12) % 12;

  int checked = 0;
  for (DayNumber day = first; day <= last; ++day) {
    if (day == setsu[next]) {
      month = (month + 1) % 12;
      ++next;
      // The 節 day repeats the 直 of the day before.
    } else if (day != first) {
      choku = (choku + 1) % 12;
    }
    bool in_doyo = false;
    for (const auto& [from, to] : doyo) in_doyo = in_doyo || (day >= from && day < to);
    LunisolarDate lunar;
    const bool has_lunar = kyureki_date(day, lunar);
    for (const uint32_t readings : {0u, kReadings}) {
      settings.cv = static_cast<int32_t>(readings);
      RekichuOfDay got;
      ASSERT_TRUE(rekichu_of(day, got)) << day;
      const uint32_t want = expected(d, month, has_lunar ? &lunar : nullptr, in_doyo, readings);
      if (got.senjitsu != want || got.choku != choku) {
        ADD_FAILURE() << "day " << day << " readings " << readings << ": 選日 " << std::hex << got.senjitsu
                      << ", the walk " << want << std::dec << "; 直 " << got.choku << ", the walk " << choku;
        return;
      }
      ++checked;
    }
    d = {(d.stem + 1) % 10, (d.branch + 1) % 12};
  }
  EXPECT_EQ(checked, 2 * (last - first + 1));
}

// The counts of whole years, as the almanacs of 2026 and 2027 list them.
TEST_F(RekichuColumn, CountsOfAYear) {
  struct Case {
    int32_t year;
    Senjitsu which;
    int days;
  };
  const Case cases[] = {
      {2026, kIchiryuManbai, 64}, {2027, kIchiryuManbai, 60}, {2026, kTensha, 6},  {2027, kTensha, 6},
      {2026, kFujoju, 49},        {2026, kSanrinbo, 33},      {2026, kDaimyo, 152}, {2026, kBoso, 72},
  };
  for (const Case& c : cases) {
    int n = 0;
    for (DayNumber day = gregorian_day(c.year, 1, 1); day < gregorian_day(c.year + 1, 1, 1); ++day) {
      RekichuOfDay r;
      ASSERT_TRUE(rekichu_of(day, r));
      n += (r.senjitsu >> c.which & 1u) != 0;
    }
    EXPECT_EQ(n, c.days) << c.year << " " << c.which;
  }
}

// The column's lines: the per-line and compact forms, c on a day without a
// 選日, and nothing outside the almanac's years, with one message.
TEST_F(RekichuColumn, ColumnLines) {
  const DayNumber tensha = gregorian_day(2026, 3, 5);
  const DayNumber plain = gregorian_day(2026, 2, 4);  // 危 大明日
  column_modes.per_line = 1;
  rekichu_column('C', tensha);
  EXPECT_EQ(capture_.take_utf8(), "暦注          閉 一粒万倍日 天赦日 三隣亡 寅の日\n");
  column_modes.per_line = 0;
  rekichu_column('c', tensha);
  outc('\n');
  EXPECT_EQ(capture_.take_utf8(), " C 閉 一粒万倍日 天赦日 三隣亡 寅の日\n");
  column_modes.per_line = 1;
  rekichu_column('c', plain);
  EXPECT_EQ(capture_.take_utf8(), "暦注          危 大明日\n");
  // 2026-02-22: 除, and no 選日 at all.
  rekichu_column('c', gregorian_day(2026, 2, 22));
  EXPECT_EQ(capture_.take_utf8(), "");
  rekichu_column('C', gregorian_day(2026, 2, 22));
  EXPECT_EQ(capture_.take_utf8(), "暦注          除\n");
  MessageCapture messages;
  rekichu_column('C', gregorian_day(kAlmanacLastYear + 1, 1, 1));
  rekichu_column('c', gregorian_day(kAlmanacFirstYear - 1, 12, 31));
  EXPECT_EQ(capture_.take_utf8(), "");
  // Days beyond its years are told once.
  EXPECT_EQ(u8(messages.take()), "暦注は -999 年から 2999 年までです\n");
  RekichuOfDay r;
  EXPECT_FALSE(rekichu_of(gregorian_day(kAlmanacLastYear + 1, 1, 1), r));
  EXPECT_TRUE(rekichu_of(gregorian_day(kAlmanacLastYear, 12, 31), r));
  EXPECT_TRUE(rekichu_of(gregorian_day(kAlmanacFirstYear, 1, 1), r));
}

}  // namespace
}  // namespace output_test
