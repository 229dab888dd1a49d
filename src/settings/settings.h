// Settings storage: every value a user may change without rebuilding.
//
// All settings live in one plain block of initialised data (`settings`),
// laid out field by field in the order of the settings table, with the
// storage types of its rows. The block is packed so that its bytes are
// exactly the storage format that resource files and the program-file
// writer patch in place. Texts are Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

using DayNumber = int32_t;
constexpr DayNumber kNone = INT32_MIN;     // 0x80000000: none / minus infinity
constexpr DayNumber kPlusInf = INT32_MAX;  // 0x7FFFFFFF: plus infinity

constexpr size_t kNameSlot = 17;
constexpr size_t kFormatSlot = 52;
constexpr size_t kTextSlot = 79;

using NameSlot = char[kNameSlot];
using FormatSlot = char[kFormatSlot];
using TextSlot = char[kTextSlot];

// Writes text into a fixed slot: at most size - 1 bytes, the rest zeroed,
// the last byte left as it is (always NUL in a well-formed slot).
// It drops the formatter's kept parsed form of the slot and moves the
// format version on (format_changed in platform/format.h, which every other
// writer of settings calls as well). Code that overwrites the block as a
// whole calls formats_changed.
void store_slot(char* slot, size_t size, const char* text);

#pragma pack(push, 1)

// The parametric solar calendar record: 33 parameter words, the month
// label line and 15 name slots (title, then months 1 to 14). 439 bytes.
struct SolarCalendar {
  int32_t words[33];
  char month_labels[kFormatSlot];
  char names[15][kNameSlot];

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

enum CalendarIndex { kCalF = 0, kCalG = 1, kCalH = 2, kCalI = 3, kCalJ = 4, kSolarCount = 5 };

// The settings block. Field order follows the settings table; rows that
// share storage point into the same field.
struct SettingsBlock {
  char signature[16];  // marks the block inside the program file

  TextSlot layout;
  TextSlot comment;
  NameSlot header;
  NameSlot footer;
  TextSlot line;
  NameSlot west;
  TextSlot copro;
  NameSlot replace[7];
  TextSlot formf[3];
  NameSlot forms[6];
  NameSlot formt[27];
  NameSlot wam[12];
  NameSlot kan[10];
  NameSlot shi[12];
  int32_t ten[2];
  FormatSlot dow;
  NameSlot you[8];
  NameSlot kusei[9];
  NameSlot shuku[28];
  NameSlot tzo[21];
  NameSlot haa[19];
  NameSlot bsym[3];
  int32_t bmod[3];
  int32_t bdiv[3];
  int32_t mepoch[8];
  FormatSlot ufmt[2];
  FormatSlot cfmt[2];
  FormatSlot bfmt[7];
  FormatSlot mfmt[10];
  FormatSlot wfmt[1];
  FormatSlot vfmt[3];
  FormatSlot mnsym;
  TextSlot wmsym;
  FormatSlot diff;
  FormatSlot dfmt[13];
  SolarCalendar calendars[kSolarCount];  // genem0-4, genes0-4, gene0-4, fv ... DJv
  uint8_t uv;                            // uv, Uv
  int32_t dv;                            // dv, Dv, ddv, dDv, Ddv, DDv
  int32_t lv;                            // lv ... DMv
  int32_t yv;                            // yv ... DYv
  int32_t wv;
  int32_t Wv;
  int32_t lunisolar_flags;  // nv, unv, Unv (byte 0); Nv, uNv, UNv
  int32_t bv;               // bv, 致
  int32_t Bv;               // Bv, 思
  int32_t umv;              // umv, uMv, Umv, UMv
  int32_t vv;
  int32_t Vv;
  int32_t rv;
  int32_t Rv;
  int32_t pv;      // pv, Pv
  int32_t ov;      // ov, Ov
  int32_t misoka;  // misoka, udv, uDv, Udv, UDv
  int32_t dCv;     // dcv (byte 0), dCv: month form bytes 0 to 3
  int32_t DCv;     // Dcv (byte 0), DCv: month form bytes 4 to 7
  int32_t dRv;     // drv (byte 0), dRv: Easter bytes 0 to 3
  int32_t DRv;     // Drv (byte 0), DRv: Easter bytes 4 to 7
};

#pragma pack(pop)

extern SettingsBlock settings;
// Names of the day-count cycle divisions: zero-filled, outside the block.
extern NameSlot bttl[100];

// The record of a calendar letter F ... J (either case), or nullptr.
SolarCalendar* calendar_record(int letter);
inline SolarCalendar& calendar_at(int index) { return settings.calendars[index]; }

// Byte k (0 = low) of a 32-bit setting, as a signed 8-bit value.
inline int8_t setting_byte(int32_t word, int k) {
  return static_cast<int8_t>(static_cast<uint32_t>(word) >> (8 * k));
}
