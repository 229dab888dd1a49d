// The day number and the parametric solar calendar record, as the calendar
// core computes with them. The record's layout is the settings block's:
// five records of 439 bytes each, patched in place in the program file.
#pragma once

#include <cstdint>

using DayNumber = int32_t;
constexpr DayNumber kNone = INT32_MIN;     // 0x80000000: none / minus infinity
constexpr DayNumber kPlusInf = INT32_MAX;  // 0x7FFFFFFF: plus infinity

// The record's text fields: NUL-terminated Shift-JIS names of 17 bytes and
// a month label line of 52.
constexpr int kRecordName = 17;
constexpr int kRecordLabels = 52;

#pragma pack(push, 1)

// The parametric solar calendar record: 33 parameter words, the month
// label line and 15 name slots (title, then months 1 to 14). 439 bytes.
struct SolarCalendar {
  int32_t words[33];
  char month_labels[kRecordLabels];
  char names[15][kRecordName];

  int32_t valid_from() const { return words[0]; }
  int32_t valid_to() const { return words[1]; }
  int32_t first_day() const { return words[2]; }
  int32_t last_day() const { return words[3]; }
  int32_t epoch() const { return words[4]; }
  int32_t month_offset() const { return words[5]; }
  uint32_t annotation_flags() const { return static_cast<uint32_t>(words[6]); }
  int8_t packed_byte(int k) const { return static_cast<int8_t>(static_cast<uint32_t>(words[7]) >> (8 * k)); }
  int8_t day_start_hour() const { return packed_byte(0); }
  int8_t new_year_day() const { return packed_byte(1); }
  int8_t new_year_month() const { return packed_byte(2); }
  int8_t day_offset() const { return packed_byte(3); }
  int32_t unit_word() const { return words[8]; }
  int16_t unit() const { return low16(words[8]); }
  int16_t levels() const { return low16(words[9]); }
  int16_t year_radix() const { return high16(words[9]); }
  int16_t months_per_year() const { return low16(words[10]); }
  int16_t year_multiplier() const { return high16(words[10]); }
  int32_t cycle_units(int i) const { return words[11 + i]; }
  int16_t cycle_years(int i) const { return low16(words[15 + i]); }
  int16_t cycle_phase(int i) const { return high16(words[15 + i]); }
  int32_t month_length_word(int i) const { return words[19 + i]; }
  uint16_t month_length(int i) const { return static_cast<uint16_t>(words[19 + i]); }
  int32_t alt_modulus() const { return words[31]; }
  int32_t alt_residue() const { return words[32]; }

  static int16_t low16(int32_t w) { return static_cast<int16_t>(static_cast<uint32_t>(w) & 0xFFFF); }
  static int16_t high16(int32_t w) { return static_cast<int16_t>(static_cast<uint32_t>(w) >> 16); }
};
static_assert(sizeof(SolarCalendar) == 439);

#pragma pack(pop)
