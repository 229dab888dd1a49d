// Floor division, period location inside a cycle, the extended Euclidean
// algorithm and the merging of two congruences.
#include "calendar/calendar.h"
#include "calendar/wrap.h"

namespace {

[[noreturn]] void bad_modulus() { calendar_fault(CalendarFault::kModulus, ""); }

}  // namespace

namespace cal {

int32_t trunc_div(int32_t a, int32_t b) {
  if (b < 1) bad_modulus();
  return a / b;
}

}  // namespace cal

QuotRem floor_divmod(int32_t dividend, int32_t divisor) {
  if (divisor < 1) bad_modulus();
  int32_t q = dividend / divisor;
  int32_t r = dividend - q * divisor;  // |q * divisor| <= |dividend|: no overflow
  if (r < 0) {
    q -= 1;
    r += divisor;
  }
  return {q, r};
}

QuotRem64 floor_divmod64(int64_t dividend, int32_t divisor) {
  if (divisor < 1) bad_modulus();
  int64_t q = dividend / divisor;
  int64_t r = dividend - q * divisor;
  if (r < 0) {
    q -= 1;
    r += divisor;
  }
  return {q, static_cast<int32_t>(r)};
}

// Period k of the cycle begins at floor(k * cycle_units / periods).
QuotRem cycle_split(int32_t offset, int32_t cycle_units, int32_t periods) {
  const int32_t q = cal::trunc_div(cal::sub(cal::mul(periods, cal::add(offset, 1)), 1), cycle_units);
  const int32_t r = cal::sub(offset, cal::trunc_div(cal::mul(cycle_units, q), periods));
  return {q, r};
}

// Continued fraction of p / q; the last two convergents give p*x - q*y = +-g.
int32_t ext_euclid(int32_t p, int32_t q, int32_t& x, int32_t& y) {
  if (q < 1) bad_modulus();
  int32_t a = p;
  int32_t b = q;
  int32_t h_prev = 1;
  int32_t h = a / b;
  int32_t k_prev = 0;
  int32_t k = 1;
  for (;;) {
    const int32_t r = a % b;
    if (r == 0) break;
    const int32_t t = b / r;
    const int32_t h_new = cal::add(cal::mul(t, h), h_prev);
    const int32_t k_new = cal::add(cal::mul(t, k), k_prev);
    a = b;
    b = r;
    h_prev = h;
    h = h_new;
    k_prev = k;
    k = k_new;
  }
  x = k_prev;
  y = h_prev;
  return b;
}

int merge_congruence(int32_t r1, int32_t m1, int32_t r2, int32_t m2, int32_t& residue,
                     int32_t& modulus) {
  if (!(m1 > m2)) {
    const int32_t tr = r1, tm = m1;
    r1 = r2;
    m1 = m2;
    r2 = tr;
    m2 = tm;
  }
  if (m2 < 0) bad_modulus();
  if (m2 == 0) {  // the second congruence is absent
    residue = r1;
    modulus = m1;
    return 1;
  }
  int32_t x = 0;
  int32_t y = 0;
  const int32_t g = ext_euclid(m1, m2, x, y);
  using cal::mul;
  using cal::sub;
  if (g == 1) {
    // m1*x - m2*y is +1 or -1 and fixes the sign ext_euclid leaves open.
    // The products are formed wide: in 32 bits they overflow as soon as the
    // moduli of several conditions are combined (a day-count cycle with the
    // Maya cycles, say), and the residue would no longer solve either
    // congruence. A combined modulus beyond 32 bits cannot be kept at all.
    using Wide = __int128;
    const int64_t product = int64_t{m1} * m2;
    if (product > INT32_MAX) bad_modulus();
    const Wide value = (Wide{m1} * r2 * x - Wide{m2} * r1 * y) * (Wide{m1} * x - Wide{m2} * y);
    Wide rem = value % product;
    if (rem < 0) rem += product;
    modulus = static_cast<int32_t>(product);
    residue = static_cast<int32_t>(rem);
    return 1;
  }
  const int32_t s1 = floor_divmod(r1, g).rem;
  const int32_t s2 = floor_divmod(r2, g).rem;
  if (s1 != s2) return 0;
  if (!merge_congruence(sub(r1, s1) / g, m1 / g, sub(r2, s2) / g, m2 / g, residue, modulus)) return 0;
  if (int64_t{modulus} * g > INT32_MAX) bad_modulus();
  residue = cal::add(mul(residue, g), s1);
  modulus = mul(modulus, g);
  return 1;
}
