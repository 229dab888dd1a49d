/*
 * Pins the integer helpers for cyclic counts: division rounded toward minus infinity, location of
 * a period inside a cycle, Euclid's algorithm with coefficients, and the merging of two
 * congruences into one. Small tables fix exact results, a brute-force search confirms the merge,
 * and larger moduli are checked by the properties a correct answer must have. The brute-force test
 * relies on floor_divmod, so a fault there can show up as a merge failure. Unusable divisors and
 * moduli must end the process with exit code 1 and the shared message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "calendar/calendar.h"
#include "platform/platform_test.h"

namespace {

// The modulus message as it reaches standard error with Shift-JIS output.
constexpr const char* kModulusMessage =
    "^\226\100\202\315\216\251\221\122\220\224\202\305\202\310\202\257\202\352\202\316\202\310\202\350\202\334\202\271\202\361\n$" /* 法は自然数でなければなりません */;

// Built-in division truncates toward zero, so -8 / 7 would give -1 remainder -1; here it must give
// -2 remainder 6. The remainder stays in [0, b) even for INT32_MIN, where -306783379 * 7 + 5 =
// -2147483648.
TEST(CalendarFloorDivmod, RoundsTowardMinusInfinity) {
  struct Case {
    int32_t a, b, q, r;
  } cases[] = {
      {-1, 7, -1, 6},     {-7, 7, -1, 0},         {7, 7, 1, 0},  {0, 7, 0, 0},
      {-8, 7, -2, 6},     {13, 5, 2, 3},          {5, 1, 5, 0},  {INT32_MIN, 1, INT32_MIN, 0},
      {INT32_MIN, 7, -306783379, 5}, {INT32_MAX, 2, 1073741823, 1},
  };
  for (const Case& c : cases) {
    const QuotRem qr = floor_divmod(c.a, c.b);
    EXPECT_EQ(qr.quot, c.q) << c.a << " / " << c.b;
    EXPECT_EQ(qr.rem, c.r) << c.a << " / " << c.b;
  }
}

TEST(CalendarFloorDivmodDeathTest, DivisorBelowOneIsFatal) {
  for (int32_t divisor : {0, -3, INT32_MIN}) {
    // The codeset is set inside the death-test statement, which runs in a child process, so the
    // parent keeps its own setting. The pattern is anchored at both ends: the message must be all
    // that reaches standard error.
    EXPECT_EXIT((platform_set_codeset("CP932"), floor_divmod(5, divisor)), ::testing::ExitedWithCode(1),
                kModulusMessage)
        << divisor;
  }
  // Broken cycle parameters reach the same message instead of a crash.
  EXPECT_EXIT((platform_set_codeset("CP932"), cycle_split(5, 0, 4)), ::testing::ExitedWithCode(1), kModulusMessage);
  EXPECT_EXIT((platform_set_codeset("CP932"), cycle_split(5, 1461, 0)), ::testing::ExitedWithCode(1), kModulusMessage);
  int32_t r = 0, m = 0;
  // A negative modulus is fatal in either position, unlike 0, which marks an absent congruence.
  EXPECT_EXIT((platform_set_codeset("CP932"), merge_congruence(1, 7, 2, -3, r, m)), ::testing::ExitedWithCode(1),
              kModulusMessage);
  EXPECT_EXIT((platform_set_codeset("CP932"), merge_congruence(1, -7, 2, 3, r, m)), ::testing::ExitedWithCode(1),
              kModulusMessage);
}

// The expected values put the start of period q at floor(q * units / periods). With 1461 days in 4
// years the starts are 0, 365, 730 and 1095, so offset 1460 is day 365 of period 3, the one long
// year.
TEST(CalendarCycleSplit, LocatesPeriodInsideCycle) {
  struct Case {
    int32_t offset, units, periods, q, r;
  } cases[] = {
      {0, 1461, 4, 0, 0},     {364, 1461, 4, 0, 364}, {365, 1461, 4, 1, 0},
      {1095, 1461, 4, 3, 0},  {1460, 1461, 4, 3, 365},
      // Islamic cycle: 30 years in 10631 days, the year 2 begins on day 354.
      {353, 10631, 30, 0, 353}, {354, 10631, 30, 1, 0},   {10630, 10631, 30, 29, 354},
  };
  for (const Case& c : cases) {
    const QuotRem qr = cycle_split(c.offset, c.units, c.periods);
    EXPECT_EQ(qr.quot, c.q) << c.offset << " in " << c.units << "/" << c.periods;
    EXPECT_EQ(qr.rem, c.r) << c.offset << " in " << c.units << "/" << c.periods;
  }
}

TEST(CalendarExtEuclid, GcdWithConvergentCoefficients) {
  struct Case {
    int32_t p, q, g, x, y;
  } cases[] = {
      {5, 3, 1, 1, 2}, {3, 2, 1, 1, 1}, {12, 8, 4, 1, 1}, {7, 7, 7, 0, 1}, {60, 12, 12, 0, 1}, {365, 28, 1, 1, 13},
  };
  for (const Case& c : cases) {
    // Starting values that no case expects, so an output left unwritten fails.
    int32_t x = -99, y = -99;
    EXPECT_EQ(ext_euclid(c.p, c.q, x, y), c.g) << c.p << "," << c.q;
    EXPECT_EQ(x, c.x) << c.p << "," << c.q;
    EXPECT_EQ(y, c.y) << c.p << "," << c.q;
    // The second coefficient is subtracted and the sign may go either way: 5 * 1 - 3 * 2 = -1, but
    // 3 * 1 - 2 * 1 = 1.
    const int64_t identity = int64_t{c.p} * x - int64_t{c.q} * y;
    EXPECT_TRUE(identity == c.g || identity == -c.g) << c.p << "," << c.q;
  }
}

TEST(CalendarMergeCongruence, CombinesOrRejects) {
  struct Case {
    int32_t r1, m1, r2, m2;
    int ok;
    int32_t residue, modulus;
  } cases[] = {
      {6, 7, 3, 10, 1, 13, 70},
      {3, 10, 6, 7, 1, 13, 70},  // order does not matter
      {3, 4, 1, 6, 1, 7, 12},
      {2, 4, 1, 6, 0, 0, 0},
      {9, 7, 2, 0, 1, 9, 7},  // absent second congruence: residue left unreduced
      {5, 0, 3, 7, 1, 3, 7},
      {5, 0, 3, 0, 1, 3, 0},
      {-1, 7, 5, 12, 1, 41, 84},  // negative residue
      {3, 7, 10, 7, 1, 3, 7},     // equal moduli, same class
      {3, 7, 4, 7, 0, 0, 0},
      {1, 60, 6, 365, 1, 4021, 4380},  // not coprime: gcd 5
      {1, 60, 4, 365, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t residue = -99, modulus = -99;
    const int ok = merge_congruence(c.r1, c.m1, c.r2, c.m2, residue, modulus);
    EXPECT_EQ(ok, c.ok) << c.r1 << "/" << c.m1 << " " << c.r2 << "/" << c.m2;
    // Residue and modulus are compared only after a successful merge; what a rejected merge leaves
    // in them is not pinned.
    if (ok && c.ok) {
      EXPECT_EQ(residue, c.residue) << c.r1 << "/" << c.m1 << " " << c.r2 << "/" << c.m2;
      EXPECT_EQ(modulus, c.modulus) << c.r1 << "/" << c.m1 << " " << c.r2 << "/" << c.m2;
    }
  }
}

// The merged congruence holds exactly the common solutions.
TEST(CalendarMergeCongruence, MatchesBruteForce) {
  const int32_t moduli[] = {4, 6, 7, 10, 12, 13, 20, 28, 60};
  for (int32_t m1 : moduli) {
    for (int32_t m2 : moduli) {
      for (int32_t r1 = -3; r1 < m1; r1 += 5) {
        for (int32_t r2 = 0; r2 < m2; r2 += 3) {
          int32_t residue = 0, modulus = 0;
          const int ok = merge_congruence(r1, m1, r2, m2, residue, modulus);
          int32_t first = -1;
          // One full product of the moduli covers at least one common period, so finding nothing
          // proves there is no solution, and the first hit is the least non-negative one.
          for (int32_t x = 0; x < m1 * m2 && first < 0; ++x) {
            if (floor_divmod(x - r1, m1).rem == 0 && floor_divmod(x - r2, m2).rem == 0) first = x;
          }
          ASSERT_EQ(ok, first >= 0 ? 1 : 0) << r1 << "/" << m1 << " " << r2 << "/" << m2;
          if (ok) {
            EXPECT_EQ(residue, first) << r1 << "/" << m1 << " " << r2 << "/" << m2;
            // The least common multiple, not the product: 4 and 6 merge to 12.
            EXPECT_EQ(modulus, std::lcm(m1, m2));
          }
        }
      }
    }
  }
}

// The moduli of many conditions together: the merge must still solve both
// congruences when the products of its formula leave 32 bits.
TEST(CalendarMergeCongruence, LargeCombinedModuli) {
  struct Case {
    int32_t r1, m1, r2, m2;
  } cases[] = {
      {292155, 398580, 2, 23},          // Maya, weekday, sexagenary, mansion with a 23-day cycle
      {354395, 398580, 29, 33},         // ... with a 33-day cycle (shared factor 3)
      {41461, 56940, 6, 23},
      {9167339, 9167340, 27, 28},       // shared factor 28
      {100840739, 100840740, 20, 21},   // the all-cycles period with a factor 21
      {-5, 1000003, 7, 1999},           // negative residue, two primes
  };
  for (const Case& c : cases) {
    int32_t residue = 0, modulus = 0;
    ASSERT_EQ(merge_congruence(c.r1, c.m1, c.r2, c.m2, residue, modulus), 1) << c.r1 << "/" << c.m1;
    // Taken in 64 bits, so a wrapped 32-bit modulus cannot match it.
    const int64_t lcm = std::lcm(int64_t{c.m1}, int64_t{c.m2});
    EXPECT_EQ(modulus, lcm) << c.r1 << "/" << c.m1;
    EXPECT_GE(residue, 0);
    EXPECT_LT(residue, lcm);
    // The difference is widened before subtracting, and adding the modulus before the second %
    // folds a negative remainder into [0, m). Together with the range checks this admits just one
    // residue.
    EXPECT_EQ(((int64_t{residue} - c.r1) % c.m1 + c.m1) % c.m1, 0) << c.r1 << "/" << c.m1;
    EXPECT_EQ(((int64_t{residue} - c.r2) % c.m2 + c.m2) % c.m2, 0) << c.r2 << "/" << c.m2;
  }
}

// A combined modulus that 32 bits cannot hold is refused, not wrapped.
TEST(CalendarMergeCongruence, CombinedModulusBeyondRangeIsFatal) {
  int32_t r = 0, m = 0;
  EXPECT_EXIT((platform_set_codeset("CP932"), merge_congruence(1, 1000003, 2, 99991, r, m)),
              ::testing::ExitedWithCode(1), kModulusMessage);
  // Both residues are odd and the shared factor is 2, so a solution exists; only the size of the
  // combined modulus, 199982599946, stands in the way.
  EXPECT_EXIT((platform_set_codeset("CP932"), merge_congruence(1, 2 * 1000003, 1, 2 * 99991, r, m)),
              ::testing::ExitedWithCode(1), kModulusMessage);
}

}  // namespace
