// Signed 32-bit arithmetic that wraps instead of overflowing, as the
// calendar formulas expect.
#pragma once

#include <cstdint>

namespace cal {

inline int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// A value formed in 64 bits, taken modulo 2^32.
inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Truncating division; a divisor below 1 ends the program with the modulus
// message, so broken parameters never divide by zero.
int32_t trunc_div(int32_t a, int32_t b);

}  // namespace cal
