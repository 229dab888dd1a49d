// Number widths shared by the date input files.
#pragma once

#include <cstdint>

// The low 16 bits of a 32-bit value, as months, days and weekdays are kept.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFFu); }
