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

#include "calendar/solar_record.h"

constexpr size_t kNameSlot = 17;
constexpr size_t kFormatSlot = 52;
constexpr size_t kTextSlot = 79;

using NameSlot = char[kNameSlot];
using FormatSlot = char[kFormatSlot];
using TextSlot = char[kTextSlot];
static_assert(kNameSlot == kRecordName && kFormatSlot == kRecordLabels);

// Writes text into a fixed slot: at most size - 1 bytes, the rest zeroed,
// the last byte left as it is (always NUL in a well-formed slot).
// It drops the formatter's kept parsed form of the slot and moves the
// format version on (format_changed in text/format.h, which every other
// writer of settings calls as well). Code that overwrites the block as a
// whole calls formats_changed.
void store_slot(char* slot, size_t size, const char* text);

#pragma pack(push, 1)


constexpr int kHolidayNames = 32;  // slots of syuku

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
  int32_t kv;      // the range of the lower-case 旧暦 column k
  int32_t Kv;
  NameSlot kname;      // the 旧暦 column's title
  NameSlot rokuyo[6];  // 大安 赤口 先勝 友引 先負 仏滅
  FormatSlot kfmt[2];  // the 旧暦 column: per line, compact
  // The almanac columns S (solar terms, seasonal days) and Y (holidays).
  NameSlot sekki[24];  // the solar terms, 小寒 first
  NameSlot zatsu[12];  // the seasonal days
  FormatSlot sfmt[7];  // column S: term of the day, term in force, title alone (long, then compact); seasonal day
  FormatSlot yfmt[4];  // column Y: holiday and working day, long and compact
  NameSlot syuku[32];  // holiday names, slots as data/holidays.tsv numbers them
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

// Views of the settings block for the calendar core.
struct WesternList;
struct EasterRule;
// The western calendars of `west`, letters that name no solar calendar
// left out; Gregorian when the list names none.
WesternList western_list();
// The computus of Easter letter 'R' (Gregorian) or any other (Julian).
EasterRule easter_rule(int letter);
