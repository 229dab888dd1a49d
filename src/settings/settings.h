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
  // The 暦注 column C: the 十二直, the 選日, the formats (long, compact) and
  // the readings (variable c, bits of rekichu::Reading).
  NameSlot choku[12];
  NameSlot senjitsu[14];
  FormatSlot rekifmt[2];
  int32_t cv;
  FormatSlot yrest[2];  // column Y: a Saturday or Sunday that is no holiday, long and compact
  // The record formats (--format=ics, csv, json): the titles of the kinds of
  // records (iCalendar categories and the calendar's name), the calendar's
  // name ("": the titles of the kinds it holds), a fixed DTSTAMP
  // (YYYYMMDDTHHMMSSZ; "": the clock), the byte-order mark of CSV, and the
  // summaries of the records as a calendar shows them.
  NameSlot xkind[12];
  TextSlot xcal;
  NameSlot xstamp;
  int8_t xbom;
  FormatSlot xfmt[3];
  NameSlot coding;     // the encoding of the files read that do not declare one; "": by the rule
  // The sky columns L (the Moon) and E (the Sun) and their place.
  NameSlot place;       // the place's name
  int32_t plat;         // its latitude, millionths of a degree north
  int32_t plon;         // its longitude, millionths of a degree east
  int32_t phgt;         // its height above sea level, metres
  int32_t ptz;          // its civil time less UT, minutes (rise and set are shown in it)
  NameSlot lphase[4];   // 新月 上弦 満月 下弦
  FormatSlot lfmt[5];   // column L: the age (long, compact), the phase (long, compact), rise and set
  FormatSlot efmt[2];   // column E: long, compact
  FormatSlot skyt[4];   // a time, an event that does not happen, polar day, polar night
  // The pages of --format=html: the colours (CSS colours: #rgb, #rrggbb,
  // a name, or rgb()/hsl() of numbers), the titles and the cell texts, and
  // the day marked as today (none: the clock's date).
  NameSlot hcol[9];
  FormatSlot hfmt[7];
  int32_t htoday;
};

#pragma pack(pop)

// The entries of the tables of formats and numbers, by what they hold.
enum DateFormat {  // dfmt
  kDayNumberLong = 0,      // the day-number column, per line
  kDayNumberShort = 1,     // the day-number column, compact
  kLineShortGroup = 2,     // a date line whose title group has at most 4 bytes
  kLineLongGroup = 3,      // a date line with a longer title group
  kLineNoName = 4,         // a date line whose title has no name
  kLineNoTitleColumns = 5, // a date line while title columns are off
  kLineCompact = 6,        // a date line in compact mode
  kTimeOfDay = 7,
  kMonthPrefix = 8,        // before the name of a month
  kLeapMonthPrefix = 9,    // before the name of a leap month
  kLunisolarTitle = 10,
  kSolarMonthTitle = 11,
  kShortSolarTitle = 12,   // " G " in compact mode
};
enum MayaEpoch {  // mepoch
  kMayaFirstDay = 0,        // the range of the letter m
  kMayaLastDay = 1,
  kMayaCorrelation = 2,     // the day of long count 0.0.0.0.0
  kTzolkinNumberOffset = 3,
  kTzolkinNameOffset = 4,
  kLordOffset = 5,
  kHaabOffset = 6,
  kMayaNamesHour = 7,       // before this hour the tzolkin and lord are the day before's
};
enum MayaFormat {  // mfmt
  kMayaTitleLong = 0, kMayaTitleShort = 1, kMayaPlace = 2, kMayaTopPlace = 3, kTzolkinLong = 4,
  kTzolkinShort = 5, kLordLong = 6, kLordShort = 7, kHaabLong = 8, kHaabShort = 9,
};
enum DayCountFormat {  // bfmt
  kCountLong = 0, kCountShort = 1, kCountLineEnd = 2,
  kCountCycle = 3,  // 3 to 5, one for each cycle of bsym
  kCountSexagenary = 6,
};
enum MonthFormText { kFormMonthTitle = 0, kFormWeekdays = 1, kFormPageHeading = 2 };  // formf
enum MonthFormName {  // forms
  kFormMarkPattern = 0,  // a line matching it is a marked day
  kFormMarkedBefore = 1, kFormMarkedAfter = 2, kFormOtherBefore = 3, kFormOtherAfter = 4,
  kFormPageName = 5,
};
enum DaishoFormat { kDaishoLong = 0, kDaishoShort = 1 };  // cfmt
enum UnixFormat { kUnixStamp = 0 };                         // ufmt
enum EraListFormat { kEraListLine = 0 };                    // wfmt
enum EraMarker { kEraMarkerAll = 0, kEraMarkerChosen = 2 };  // vfmt
enum DayCorrection { kCorrectionBefore = 0, kCorrectionFrom = 1 };  // ten
enum KyurekiFormat { kKyurekiLong = 0, kKyurekiShort = 1 };  // kfmt
enum SolarTermFormat {  // sfmt: three long, then the same three compact
  kTermOfTheDay = 0, kTermInForce = 1, kTermTitle = 2, kTermsCompact = 3, kSeasonalDay = 6,
};
enum RecordKindTitle {  // xkind
  kKindTitleKyureki = 0, kKindTitleSolarTerm = 1, kKindTitleSeasonalDay = 2, kKindTitleHoliday = 3,
  kKindTitleWorkingDay = 4, kKindTitleNote = 5, kKindTitleRekichu = 6,
  kKindTitleMoonPhase = 7, kKindTitleMoonAge = 8, kKindTitleSun = 9,
};
enum RecordSummary {  // xfmt
  kSummaryKyureki = 0,     // 六曜, title, leap prefix, month, day
  kSummaryTermOfTheDay = 1, // term, hour, minute
  kSummaryTermInForce = 2,  // term, its day
};
enum HtmlColour {  // hcol
  kColourInk = 0, kColourSunday = 1, kColourSaturday = 2, kColourDimmed = 3, kColourToday = 4,
  kColourMark = 5, kColourRule = 6, kColourPaper = 7, kColourHeading = 8,
};
enum HtmlFormat {  // hfmt
  kHtmlMonthTitle = 0,   // year, month
  kHtmlEraYear = 1,      // era, its year
  kHtmlEraFirstYear = 2, // era (its first year)
  kHtmlLunarFirst = 3,   // leap prefix, month, day: the first day of a 旧暦 month
  kHtmlLunarDay = 4,     // day: the other days
  kHtmlYearTitle = 5,    // year
  kHtmlSmallMonth = 6,   // month: the title of a small month of a year page
};
enum HolidayFormat { kHolidayLong = 0, kHolidayShort = 1, kWorkingDayLong = 2, kWorkingDayShort = 3 };  // yfmt
enum RekichuFormat { kRekichuLong = 0, kRekichuShort = 1 };  // rekifmt
enum RestDayFormat { kRestDayLong = 0, kRestDayShort = 1 };  // yrest
enum MoonFormat {  // lfmt
  kMoonAgeLong = 0, kMoonAgeShort = 1, kMoonPhaseLong = 2, kMoonPhaseShort = 3, kMoonRiseSet = 4,
};
enum SunFormat { kSunLong = 0, kSunShort = 1 };  // efmt
enum SkyText { kSkyTime = 0, kSkyNoEvent = 1, kSkyPolarDay = 2, kSkyPolarNight = 3 };  // skyt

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
