#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "input/input.h"
#include "../output/output_capture.h"
#include "../support/run_state_guard.h"

namespace {

class Conditions : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_state();
  }
  void TearDown() override {
    clear_state();
  }
  static void clear_state() {
    pending.text[0] = '\0';
    pending.residue = 0;
    pending.modulus = 0;
    pending.next_offset = 0;
    pending.year_mode = 0;
  }

  static void expect_cleared() {
    EXPECT_EQ(int32_t{settings.dv}, 0);
    EXPECT_EQ(pending.residue, 0);
    EXPECT_EQ(pending.modulus, 0);
    EXPECT_EQ(pending.next_offset, 0);
    EXPECT_EQ(int32_t{settings.pv}, 1);
    EXPECT_EQ(int32_t{settings.ov}, kNone);
    EXPECT_EQ(pending.year_mode, 0);
    EXPECT_STREQ(pending.text, "");
  }

 private:
  RunStateGuard guard_;
};

TEST_F(Conditions, QueuedEntriesAreRefusedWhole) {
  queue_condition("Sun", "2", ",");
  queue_day_name("\215b\216q" /* 甲子 */);
  EXPECT_STREQ(pending.text, "Sun/2,\215b\216q/");

  // Nineteen entries of four bytes fit the 78 bytes; the next one is refused
  // whole, and so is one that would fit only in part.
  pending.text[0] = '\0';
  for (int i = 0; i < 19; ++i) queue_condition("\215b" /* 甲 */, "", ",");
  EXPECT_EQ(strlen(pending.text), 76u);
  EXPECT_EXIT(queue_condition("x", "", ","), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(queue_condition("Sun", "2", ","), ::testing::ExitedWithCode(1), "");
  queue_day_name("x");  // "x/" fills the text exactly
  EXPECT_EQ(strlen(pending.text), kConditionText - 1);
}

TEST_F(Conditions, NoConditionAddsOffsetsAndClearsState) {
  settings.dv = 3;
  EXPECT_EQ(resolve_conditions(2451545), 2451548);
  expect_cleared();

  pending.next_offset = 1;
  pending.residue = 4;
  pending.year_mode = 1;
  queue_condition("xyz", "", ",");  // names nothing: ignored, and cleared with the text
  EXPECT_EQ(resolve_conditions(2451545), 2451550);
  expect_cleared();
}

TEST_F(Conditions, BaseDayIsSetOnceFromTheStart) {
  settings.bv = kNone;
  pending.next_offset = 2;
  resolve_conditions(2451545);
  EXPECT_EQ(int32_t{settings.bv}, 2451547);
  resolve_conditions(100);
  EXPECT_EQ(int32_t{settings.bv}, 2451547);
}

TEST_F(Conditions, PlainCongruenceWithoutOriginAddsTheResidue) {
  // 4/7 with no origin: the residue alone; later occurrences whole periods on.
  pending.residue = 4;
  pending.modulus = 7;
  EXPECT_EQ(resolve_conditions(2451545), 2451549);
  pending.residue = 4;
  pending.modulus = 7;
  settings.pv = 3;
  EXPECT_EQ(resolve_conditions(2451545), 2451563);
  expect_cleared();
}

// A named condition as the program holds it: Shift-JIS text.
void queue(const std::string& utf8) { copy_text(pending.text + strlen(pending.text), kConditionText - strlen(pending.text), output_test::sj(utf8).c_str()); }

struct Congruence {
  int64_t residue;
  int64_t modulus;
};

// Reference: the first day at or after start that meets every congruence,
// then occurrence - 1 whole periods on, found by walking the solutions of
// the longest cycle. Returns false when no day in one period meets them.
bool first_match(int64_t start, const std::vector<Congruence>& conditions, int64_t occurrence, int64_t& day,
                 int64_t& period) {
  period = 1;
  const Congruence* longest = nullptr;
  for (const Congruence& c : conditions) {
    period = std::lcm(period, c.modulus);
    if (longest == nullptr || c.modulus > longest->modulus) longest = &c;
  }
  if (longest == nullptr) {
    day = start;
    return true;
  }
  const auto rem = [](int64_t v, int64_t m) { return ((v % m) + m) % m; };
  for (int64_t x = start + rem(longest->residue - start, longest->modulus); x < start + period;
       x += longest->modulus) {
    bool all = true;
    for (const Congruence& c : conditions) all = all && rem(x - c.residue, c.modulus) == 0;
    if (all) {
      day = x + (occurrence - 1) * period;
      return true;
    }
  }
  return false;
}

TEST_F(Conditions, NamedConditionsFromTheStart) {
  // Start 2000-01-01, day 2451545, a Saturday, unless said otherwise.
  struct Case {
    const char* text;  // pending conditions, UTF-8
    int32_t start;
    int32_t occurrence;
    int16_t next;
    int16_t years;
    int32_t expected;
    int32_t period;
  } cases[] = {
      {"Sun/,", 2451545, 1, 0, 0, 2451546, 7},
      {"Sat/,", 2451545, 1, 0, 0, 2451545, 7},
      {"Sat/,", 2451545, 1, 1, 0, 2451552, 7},          // one next: strictly after
      {"Sat/,", 2451545, 0, 0, 0, 2451538, 7},          // last: strictly before
      {"Sun/,2nd/,", 2451545, 1, 0, 0, 2451553, 7},     // the second Sunday
      {"2nd/,Sun/,", 2451545, 1, 0, 0, 2451553, 7},     // in either order
      {"Sun/,-1st/,", 2451545, 1, 0, 0, 2451532, 7},    // occurrence -1: two before the first
      {"Sun/", 2451545, 1, 0, 0, 2451546, 7},           // an era date's day name
      {"Monday/,", 2451545, 1, 0, 0, 2451547, 7},       // the rest of the word goes
      {"土/,", 2451545, 1, 0, 0, 2451545, 7},
      {"甲子/,", 2451545, 1, 0, 0, 2451551, 60},
      {"甲子/,", 1984, 1, 0, 1, 1984, 60},              // a 甲子 year
      {"甲子/,", 1985, 1, 0, 1, 2044, 60},
      {"角宿/,", 2000, 1, 0, 1, 2002, 28},
      {"角宿/,", 2451545, 1, 0, 0, 2451557, 28},
      {"Ahau/4,", 2451545, 1, 0, 0, 2451603, 260},      // days = 584283 (mod 260)
      {"Ahau/,", 2451545, 1, 0, 0, 2451563, 20},        // no number: the name alone
      {"Tzolkin/4,", 2451545, 1, 0, 0, 2451551, 13},
      {"Pop/0,", 2451545, 1, 0, 0, 2451640, 365},
      {"Yaxkin/0,", 2451545, 1, 0, 0, 2451760, 365},    // not taken for Yax
      {"Yax/0,", 2451545, 1, 0, 0, 2451820, 365},
      {"Kankin/12,Kan/,", 2451545, 1, 0, 0, 2451547, 1460},  // Kan is found after Kankin goes
  };
  for (const Case& c : cases) {
    queue(c.text);
    settings.pv = c.occurrence;
    pending.next_offset = c.next;
    pending.year_mode = c.years;
    EXPECT_EQ(resolve_conditions(c.start), c.expected) << c.text << " from " << c.start;
    EXPECT_EQ(pending.resolved_modulus, c.period) << c.text;
    expect_cleared();
  }
}

TEST_F(Conditions, NamesMayHoldWildcards) {
  // '?' in a name matches any byte, at its start or after it.
  store_slot(settings.tzo[19], kNameSlot, "?hau");
  queue("Ahau/4,");
  EXPECT_EQ(resolve_conditions(2451545), 2451603);
  store_slot(settings.tzo[19], kNameSlot, "A?au");
  queue("Ahau/4,");
  EXPECT_EQ(resolve_conditions(2451545), 2451603);
}

TEST_F(Conditions, DayCountCycleCountsFromTheBaseDay) {
  settings.bv = 2451545;
  queue("P/0,");
  EXPECT_EQ(resolve_conditions(2451550), 2451568);
  // With no base day the start becomes the base, and stays it.
  settings.bv = kPlusInf;
  queue("I/0,S/3,");
  EXPECT_EQ(resolve_conditions(2451550), 2451550 + 759);  // 759 = 23 * 33 = 27 * 28 + 3
  EXPECT_EQ(int32_t{settings.bv}, 2451550);
  EXPECT_EQ(pending.resolved_modulus, 28 * 33);
}

TEST_F(Conditions, ContradictionsEndTheProgram) {
  const char* const texts[] = {"甲丑/,", "婁宿/,Sat/,", "甲子/,Ahau/,"};
  for (const char* text : texts) {
    EXPECT_EXIT(
        {
          queue(text);
          resolve_conditions(2451545);
        },
        ::testing::ExitedWithCode(1), "")
        << text;
  }
  // A plain congruence counts from the start day once a named condition
  // fixes the origin: four days after a Saturday is never a Sunday.
  EXPECT_EXIT(
      {
        pending.residue = 4;
        pending.modulus = 7;
        queue("Sun/,");
        resolve_conditions(2451545);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(Conditions, ACycleLengthBelowOneEndsTheProgram) {
  settings.bmod[0] = 0;
  EXPECT_EXIT(
      {
        queue("P/0,");
        resolve_conditions(2451545);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(Conditions, EmptyNamesNameNothing) {
  // An emptied name would match every text at its start.
  settings.haa[0][0] = '\0';
  settings.tzo[0][0] = '\0';
  settings.bsym[1][0] = '\0';
  queue("Sun/,");
  EXPECT_EQ(resolve_conditions(2451545), 2451546);
  EXPECT_EQ(pending.resolved_modulus, 7);
}

// Random sets of conditions that one day meets, each resolved from a random
// start and checked against the reference search. The Maya, weekday,
// sexagenary and mansion cycles together with the day-count cycles combine
// to periods of about 10^8 days.
TEST_F(Conditions, CombinationsMatchTheReference) {
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kJapaneseWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  std::mt19937 random(10);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto rem = [](int64_t v, int64_t m) { return static_cast<int>(((v % m) + m) % m); };
  for (int trial = 0; trial < 2000; ++trial) {
    const int64_t target = 2000000 + pick(1000000);
    const int64_t start = target - pick(400000);
    const int32_t base = 2400000 + pick(100000);
    std::vector<Congruence> expected;
    std::vector<std::string> words;  // "name/number,"
    if (pick(2)) {
      const int k = rem(target - 6, 7);
      words.push_back(std::string(pick(2) ? kWeekdays[k] : kJapaneseWeekdays[k]) + "/,");
      expected.push_back({target, 7});
    }
    if (pick(2)) {
      words.push_back(output_test::u8(settings.kan[rem(target - 1, 10)]) + "/,");
      expected.push_back({target, 10});
    }
    if (pick(2)) {
      words.push_back(output_test::u8(settings.shi[rem(target - 11, 12)]) + "/,");
      expected.push_back({target, 12});
    }
    if (pick(2)) {
      words.push_back(output_test::u8(settings.shuku[rem(target - 17, 28)]) + "/,");
      expected.push_back({target, 28});
    }
    const bool tzolkin_name = pick(2), tzolkin_number = pick(2);
    if (tzolkin_name || tzolkin_number) {
      const int number = rem(target - 7, 13);
      words.push_back(std::string(tzolkin_name ? settings.tzo[rem(target - 4, 20)] : "Tzolkin") + "/" +
                      (tzolkin_number ? std::to_string(number == 0 ? 13 : number) : "") + ",");
      if (tzolkin_name) expected.push_back({target, 20});
      if (tzolkin_number) expected.push_back({target, 13});
    }
    if (pick(2)) {
      const int position = rem(target - 300, 365);
      words.push_back(std::string(settings.haa[position / 20]) + "/" + std::to_string(position % 20) + ",");
      expected.push_back({target, 365});
    }
    for (int j = 0; j < 3; ++j) {
      if (pick(3) != 0) continue;
      const int64_t length = settings.bmod[j];
      words.push_back(std::string(settings.bsym[j]) + "/" + std::to_string(rem(target - base, length)) + ",");
      expected.push_back({target, length});
    }
    const int occurrence = 1 + pick(3);
    const int16_t next = static_cast<int16_t>(pick(2));
    int32_t plain = 0;
    if (pick(3) == 0) {
      // A plain congruence counts from the start day. Its modulus shares
      // its factors with the cycles, so that every period is a day count.
      static const int kPlain[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15};
      plain = kPlain[pick(12)];
      pending.residue = rem(target - (start + next), plain);
      pending.modulus = plain;
      expected.push_back({target, plain});
    }
    std::shuffle(words.begin(), words.end(), random);
    std::string text;
    for (const std::string& w : words) text += w;
    queue(text);
    settings.bv = base;
    settings.pv = occurrence;
    pending.next_offset = next;

    int64_t day = 0, period = 0;
    ASSERT_TRUE(first_match(start + next, expected, occurrence, day, period));
    EXPECT_EQ(resolve_conditions(static_cast<int32_t>(start)), day) << text << " plain " << plain << " from " << start;
    EXPECT_EQ(pending.resolved_modulus, expected.empty() ? 0 : period) << text;
  }
}

}  // namespace

