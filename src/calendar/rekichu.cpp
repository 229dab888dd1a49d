// The rules of the 選日 (rekichu.h), as the almanacs state them.
#include "calendar/rekichu.h"

#include <initializer_list>

namespace rekichu {

namespace {

constexpr uint16_t branches(std::initializer_list<int> list) {
  uint16_t m = 0;
  for (const int b : list) m = static_cast<uint16_t>(m | 1u << b);
  return m;
}
constexpr uint64_t days(std::initializer_list<int> list) {
  uint64_t m = 0;
  for (const int s : list) m |= uint64_t{1} << s;
  return m;
}
// A run of the sexagenary cycle, first to last.
constexpr uint64_t run(int first, int last) {
  uint64_t m = 0;
  for (int s = first; s <= last; ++s) m |= uint64_t{1} << s;
  return m;
}
constexpr bool has(uint64_t set, int k) { return (set >> k & 1u) != 0; }

// The branches 子 ... 亥 and the stems 甲 ... 癸.
enum Branch : int { kNe, kUshi, kTora, kU, kTatsu, kMi, kUma, kHitsuji, kSaru, kTori, kInu, kI };
enum Stem : int { kKinoe, kKinoto, kHinoe, kHinoto, kTsuchinoe, kTsuchinoto, kKanoe, kKanoto, kMizunoe, kMizunoto };
constexpr int at(Stem stem, Branch branch) { return sexagenary_of(stem, branch); }

// 一粒万倍日: the day branches of each 節月, by the month's branch.
constexpr uint16_t kIchiryuBranches[12] = {
    branches({kI, kNe}),                        // 子月
    branches({kU, kNe}),                        // 丑月
    branches({kUshi, kUma}),                    // 寅月
    branches({kTora, kTori}),                   // 卯月
    branches({kNe, kU}),                        // 辰月
    branches({kU, kTatsu}),                     // 巳月
    branches({kMi, kUma}),                      // 午月
    branches({kUma, kTori}),                    // 未月
    branches({kNe, kHitsuji}),                  // 申月
    branches({kU, kSaru}),                      // 酉月
    branches({kUma, kTori}),                    // 戌月
    branches({kTori, kInu}),                    // 亥月
};

// 母倉日: the day branches of each 節月.
constexpr uint16_t kBosoBranches[12] = {
    branches({kSaru, kTori}),                   // 子月
    branches({kMi, kUma}),                      // 丑月
    branches({kI, kNe}),                        // 寅月
    branches({kI, kNe}),                        // 卯月
    branches({kMi, kUma}),                      // 辰月
    branches({kTora, kU}),                      // 巳月
    branches({kTora, kU}),                      // 午月
    branches({kMi, kUma}),                      // 未月
    branches({kUshi, kTatsu, kHitsuji, kInu}),  // 申月
    branches({kUshi, kTatsu, kHitsuji, kInu}),  // 酉月
    branches({kMi, kUma}),                      // 戌月
    branches({kSaru, kTori}),                   // 亥月
};
// By the season of the 節月 (春 寅卯辰 ... 冬 亥子丑).
constexpr uint16_t kBosoSeasonBranches[4] = {branches({kI, kNe}), branches({kTora, kU}),
                                     branches({kUshi, kTatsu, kHitsuji, kInu}), branches({kSaru, kTori})};
constexpr uint16_t kBosoDoyoBranches = branches({kMi, kUma});

// The season of a 節月: 0 春 (寅卯辰) ... 3 冬 (亥子丑).
constexpr int season(int month_branch) { return (month_branch + 10) % 12 / 3; }

// 天赦日 of each season.
constexpr int kTenshaDays[4] = {at(kTsuchinoe, kTora), at(kKinoe, kUma), at(kTsuchinoe, kSaru), at(kKinoe, kNe)};

// 三隣亡: the day branch by the month's branch mod 3 (卯午酉子, 辰未戌丑,
// 寅巳申亥).
constexpr int kSanrinboBranch[3] = {kTora, kUma, kI};

// 八専: 壬子 to 癸亥, its 間日 癸丑 丙辰 戊午 壬戌. 十方暮: 甲申 to 癸巳 (the reading
// of 8 days takes 丙戌 and 己丑 as its 間日). 天一天上: 癸巳 to 戊申.
constexpr uint64_t kHassenDays = run(at(kMizunoe, kNe), at(kMizunoto, kI));
constexpr uint64_t kHassenMabiDays =
    days({at(kMizunoto, kUshi), at(kHinoe, kTatsu), at(kTsuchinoe, kUma), at(kMizunoe, kInu)});
constexpr uint64_t kJippogureDays = run(at(kKinoe, kSaru), at(kMizunoto, kMi));
constexpr uint64_t kJippogureMabiDays = days({at(kHinoe, kInu), at(kTsuchinoto, kUshi)});
constexpr uint64_t kTenichiTenjoDays = run(at(kMizunoto, kMi), at(kTsuchinoe, kSaru));
// 大明日: 己巳 庚午 辛未 壬申 癸酉 丁丑 己卯 壬午 甲申 丁亥 壬辰 乙未 壬寅 甲辰 乙巳 丙午
// 丁未 戊午 己酉 庚戌 辛亥 丙辰 己未 庚申 辛酉; the reading of 21 days leaves out
// 己巳 庚午 丁未 戊午.
constexpr uint64_t kDaimyoDays = days({
    at(kTsuchinoto, kMi), at(kKanoe, kUma),   at(kKanoto, kHitsuji),  at(kMizunoe, kSaru), at(kMizunoto, kTori),
    at(kHinoto, kUshi),   at(kTsuchinoto, kU), at(kMizunoe, kUma),    at(kKinoe, kSaru),   at(kHinoto, kI),
    at(kMizunoe, kTatsu), at(kKinoto, kHitsuji), at(kMizunoe, kTora), at(kKinoe, kTatsu),  at(kKinoto, kMi),
    at(kHinoe, kUma),     at(kHinoto, kHitsuji), at(kTsuchinoe, kUma), at(kTsuchinoto, kTori), at(kKanoe, kInu),
    at(kKanoto, kI),      at(kHinoe, kTatsu),  at(kTsuchinoto, kHitsuji), at(kKanoe, kSaru), at(kKanoto, kTori),
});
constexpr uint64_t kDaimyoOtherDays =
    days({at(kTsuchinoto, kMi), at(kKanoe, kUma), at(kHinoto, kHitsuji), at(kTsuchinoe, kUma)});

static_assert(at(kMizunoto, kMi) == 29 && at(kTsuchinoe, kSaru) == 44);
static_assert(__builtin_popcountll(kDaimyoDays) == 25);
static_assert(__builtin_popcountll(kTenichiTenjoDays) == 16 && __builtin_popcountll(kJippogureDays) == 10);

// 不成就日: the first 不成就日 of each pair of 旧暦 months (1 and 7, 2 and 8,
// ...); the others follow every eight days.
constexpr int kFujojuFirst[6] = {3, 2, 1, 4, 5, 6};

}  // namespace

uint32_t senjitsu(const Day& d, uint32_t readings) {
  const int s = d.sexagenary;
  const int b = branch_of(s);
  const int m = d.month_branch;
  uint32_t out = 0;
  if (s < 0 || s >= 60 || m < 0 || m >= 12) return out;
  const auto mark = [&out](int k) { out |= 1u << k; };

  const bool one_branch = (readings & kIchiryuOneBranch) != 0;
  if (one_branch ? b == (11 - m + 12) % 12 : has(kIchiryuBranches[m], b)) mark(kIchiryuManbai);
  if (s == kTenshaDays[season(m)]) mark(kTensha);
  if (d.lunar_month >= 1 && d.lunar_month <= 12 && d.lunar_day >= 1 &&
      d.lunar_day % 8 == kFujojuFirst[(d.lunar_month - 1) % 6])
    mark(kFujoju);
  if (b == kSanrinboBranch[m % 3]) mark(kSanrinbo);
  if (has(kHassenDays, s)) mark(has(kHassenMabiDays, s) ? kHassenMabi : kHassen);
  if (has(kJippogureDays, s) && !((readings & kJippogure8) != 0 && has(kJippogureMabiDays, s))) mark(kJippogure);
  if (has(kTenichiTenjoDays, s)) mark(kTenichiTenjo);
  if (has(kDaimyoDays, s) && !((readings & kDaimyo21) != 0 && has(kDaimyoOtherDays, s))) mark(kDaimyo);
  const uint16_t boso = (readings & kBosoBySeason) == 0 ? kBosoBranches[m]
                        : d.doyo                           ? kBosoDoyoBranches
                                                           : kBosoSeasonBranches[season(m)];
  if (has(boso, b)) mark(kBoso);
  if (b == kTora) mark(kToraNoHi);
  if (b == kMi) mark(kMiNoHi);
  if (s == at(kTsuchinoto, kMi)) mark(kTsuchinotoMi);
  if (s == at(kKinoe, kNe)) mark(kKinoeNe);
  return out;
}

}  // namespace rekichu
