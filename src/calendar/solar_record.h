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

// The parameters of a record by name, for writing records down: a record
// is built from them word by word, the 16-bit pairs and the bytes of word 7
// packed as the record keeps them.
struct SolarParameters {
  int32_t valid_from, valid_to;  // the range in which the calendar is the one shown
  int32_t first_day, last_day;   // the days of the years minus and plus infinity
  int32_t epoch;                 // the day number of day 1 of counting year 0
  int32_t month_offset;          // the counting year begins with month month_offset + 1
  uint32_t annotation_flags;
  int8_t day_start_hour = 0, new_year_day = 0, new_year_month = 0, day_offset = 0;
  int32_t unit = 1;  // days per unit of the month table (the whole word)
  int16_t levels = 0, year_radix = 0, months_per_year = 12, year_multiplier = 0;
  int32_t cycle_units[4] = {};
  int16_t cycle_years[4] = {}, cycle_phase[4] = {};
  // Entry 12 is also the modulus of the alternate month rule.
  int32_t month_lengths[13] = {};
  int32_t alt_residue = 0;
  const char* month_labels = "";
  const char* names[15] = {};
};

constexpr SolarCalendar solar_record(const SolarParameters& p) {
  SolarCalendar r = {};
  auto pair = [](int16_t low, int16_t high) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                                static_cast<uint16_t>(low));
  };
  auto byte = [](int8_t b, int k) { return static_cast<uint32_t>(static_cast<uint8_t>(b)) << (8 * k); };
  r.words[0] = p.valid_from;
  r.words[1] = p.valid_to;
  r.words[2] = p.first_day;
  r.words[3] = p.last_day;
  r.words[4] = p.epoch;
  r.words[5] = p.month_offset;
  r.words[6] = static_cast<int32_t>(p.annotation_flags);
  r.words[7] = static_cast<int32_t>(byte(p.day_start_hour, 0) | byte(p.new_year_day, 1) |
                                    byte(p.new_year_month, 2) | byte(p.day_offset, 3));
  r.words[8] = p.unit;
  r.words[9] = pair(p.levels, p.year_radix);
  r.words[10] = pair(p.months_per_year, p.year_multiplier);
  for (int i = 0; i < 4; ++i) {
    r.words[11 + i] = p.cycle_units[i];
    r.words[15 + i] = pair(p.cycle_years[i], p.cycle_phase[i]);
  }
  for (int i = 0; i < 13; ++i) r.words[19 + i] = p.month_lengths[i];
  r.words[32] = p.alt_residue;
  auto copy = [](char* to, int size, const char* from) {
    for (int i = 0; from != nullptr && i < size - 1 && from[i] != '\0'; ++i) to[i] = from[i];
  };
  copy(r.month_labels, kRecordLabels, p.month_labels);
  for (int i = 0; i < 15; ++i) copy(r.names[i], kRecordName, p.names[i]);
  return r;
}
