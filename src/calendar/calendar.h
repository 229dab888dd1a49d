// Calendar arithmetic: floor division and congruences, the parametric solar
// calendar conversions, the Gregorian/Julian choice, Easter and the Maya
// long count. All arithmetic is signed 32-bit and wraps where it overflows.
// These functions are pure: what they need from the run (the hour of the
// day, the repeat step) and from the settings (the SolarContext of a
// conversion) comes in as arguments, and they print nothing.
#pragma once

#include <cstdint>

#include "calendar/cycle.h"
#include "calendar/solar_record.h"

// Faults of calendar parameters that no date gets past: a modulus below 1,
// a record that is not a mean solar calendar, and a year bound that the
// calendar does not have (title: the calendar's title up to its first
// blank). The core reports them here and does not go on; the settings room,
// which owns the parameters, defines how they end the run.
enum class CalendarFault { kModulus, kNotMeanSolar, kNoLastDay, kNoFirstDay };
[[noreturn]] void calendar_fault(CalendarFault fault, const char* title);

// What solar conversions read besides the record, passed in by the caller:
// days before correction_day() in a calendar counted in days (unit 0) move
// back by one, and a year off a record's own month rule reads the month
// table of *alternate. Both are read at each conversion, so that a context
// over changing values gives the conversion of the values of now. The
// settings room keeps one over its block (settings/solar_views.h, which
// also gives the conversions with it).
struct SolarContext {
  int32_t (*correction_day)();
  const SolarCalendar* alternate;
};

struct QuotRem {
  int32_t quot;
  int32_t rem;
};

// Floor division: 0 <= rem < divisor. A divisor below 1 is fatal.
QuotRem floor_divmod(int32_t dividend, int32_t divisor);
// The same of a 64-bit dividend, for counts that reach past 32 bits (the
// days from an epoch, the steps of a long repeat).
struct QuotRem64 {
  int64_t quot;
  int32_t rem;
};
QuotRem64 floor_divmod64(int64_t dividend, int32_t divisor);

QuotRem cycle_split(int32_t offset, int32_t cycle_units, int32_t periods);
int32_t ext_euclid(int32_t p, int32_t q, int32_t& x, int32_t& y);
// 1 with the combined congruence in (residue, modulus), 0 on a contradiction.
int merge_congruence(int32_t r1, int32_t m1, int32_t r2, int32_t m2, int32_t& residue,
                     int32_t& modulus);

// The hour of the day a date is read or shown at: 0 to 23, or 255 when no
// time was given (counted as midnight).
using Hour = uint8_t;
constexpr Hour kNoHour = 255;

// A repeat step: unit 'D', 'Y', 'M', 'A', 'B', 'C' or 'P' and the units per
// step. Years and months are stepped by the low 16 bits of count.
struct RepeatStep {
  uint8_t unit;
  int32_t count;
};

struct SolarDate {
  int32_t year;
  int16_t month;
  int16_t mday;
  int16_t weekday;
};

// Solar date conversion over a SolarCalendar record.
DayNumber solar_to_day(const SolarContext& ctx, const SolarCalendar& rec, int32_t year, int16_t month, int16_t day,
                       int16_t weekday, Hour hour);
SolarDate day_to_solar(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour);
// Whether the day solar_to_day gave for a year (not an infinity) wrapped
// around the 32 bits of a day number, or landed on one of the two numbers
// that mean no day: the year of the day it gave then lies millions of
// years away, while months and days out of range move it by thousands at
// most.
bool solar_day_wrapped(const SolarContext& ctx, const SolarCalendar& rec, int32_t year, DayNumber day, Hour hour);
// The days after day that the conversion puts in the same month, each one
// day of the month further on (0 when it cannot tell).
int64_t solar_days_after(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour);

// The last conversion made through one caller's memo, so that the next day
// of the same month follows without the divisions. It is used only when the
// record's words (and the month table it read), the context and the hour are still the
// same and the day is the same or the next one within the month the last
// full conversion counted: the result is always what the full conversion
// gives.
constexpr int kAltMonthWord = 19;  // the month length words of a record
struct SolarMemo {
  bool known = false;
  Hour hour = 0;
  const SolarCalendar* rec = nullptr;
  const SolarCalendar* alt = nullptr;  // the record whose month table was read
  const SolarContext* context = nullptr;  // of the last full conversion
  DayNumber day = 0;
  int64_t slack = 0;  // further days in the same month
  int32_t dom = 0;    // the day of the month before it is cut to 16 bits
  SolarDate date = {};
  int32_t words[33] = {};
  int32_t alt_months[13] = {};
};
SolarDate day_to_solar(const SolarContext& ctx, DayNumber day, const SolarCalendar& rec, Hour hour,
                       SolarMemo& memo);
// The day after the memo's last one, when it lies in the same month, into
// date; false otherwise. The record and the hour are not compared: only for
// callers that know that neither has changed since the memo was made.
bool solar_memo_next(SolarMemo& memo, DayNumber day, SolarDate& date);
// The days from day (whose date in rec is date) to the same date one repeat
// step later; 30 for steps that are neither years nor months.
int32_t solar_step(const SolarContext& ctx, const SolarCalendar& rec, DayNumber day, const SolarDate& date, RepeatStep step,
                   Hour hour);
// True (with the day in out) when year is plus or minus infinity.
bool year_bound(const SolarCalendar& rec, int32_t year, DayNumber& out);
// Days the date moves by when the hour lies before the calendar's day start.
int32_t day_start_shift(const SolarCalendar& rec, Hour hour);
const SolarCalendar& month_table_record(const SolarContext& ctx, int32_t year, const SolarCalendar& rec);
// 1 when the date lies before the record's new year (its year number is
// then the one before), else 0. Inline: the day loops ask it every day.
inline int before_new_year(const SolarCalendar& rec, int16_t month, int16_t mday) {
  const int m = month < 0 ? -month : month;  // a negative month is a leap month
  const int dd = mday < -rec.day_offset() ? 15 - mday : mday;
  const int ny_month = rec.new_year_month();
  if (ny_month > m) return 1;
  return ny_month == m && rec.new_year_day() > dd ? 1 : 0;
}

// Calendar choice by validity range.
bool valid_on(const SolarCalendar& rec, DayNumber day);
// The western calendars in the order they are tried, each with its letter
// in upper case, and the record used when the list names none.
constexpr int kWesternMax = 16;
struct WesternList {
  const SolarCalendar* records[kWesternMax];
  uint8_t letters[kWesternMax];
  int count;
  const SolarCalendar* fallback;
  uint8_t fallback_letter;
};
// The first calendar of the list valid on day; when none is, the last one
// of the list, and the fallback when the list is empty.
const SolarCalendar& western_record(const WesternList& list, DayNumber day);
// A plain date read by each calendar of the list in turn: the first whose
// range holds the result, else the last one tried, else the fallback; with
// the letter of the calendar that read it.
struct WesternDay {
  DayNumber day;
  uint8_t calendar;
};
WesternDay western_to_day(const SolarContext& ctx, const WesternList& list, int32_t year, int16_t month, int16_t mday, Hour hour);

// The computus: its calendar (Gregorian or Julian), whether the Gregorian
// solar and lunar corrections apply, and its constants in the bytes of two
// words: target weekday, week step, epact addend and year addend; rule,
// day of April, threshold and golden-number modulus.
struct EasterRule {
  const SolarCalendar* calendar;
  bool gregorian;
  int32_t low_bytes;
  int32_t high_bytes;
};
// Easter Sunday of the year of day.
DayNumber easter(const SolarContext& ctx, const EasterRule& rule, DayNumber day, Hour hour);

// Maya long count: numbers most significant first (five or more numbers),
// counted from the correlation day.
DayNumber maya_numbers_to_day(const int32_t* numbers, int count, DayNumber correlation);
// The lettered form: baktun, katun, tun, uinal, kin.
DayNumber maya_lettered_to_day(int32_t baktun, int32_t katun, int32_t tun, int32_t uinal, int32_t kin,
                               DayNumber correlation);

// A day in the Maya calendar: the long count in `count` places, most
// significant first (radix 13 on top, 18 for the second place, 20 for the
// others; the top place shows 13 where every place is 0, at 13.0.0.0.0 and
// the correlation day), with `top` the whole count the top place was taken
// from; then the tzolkin number and name, the lord of the night and the haab
// as positions of their cycles.
constexpr int kMayaMaxPlaces = 8;
struct MayaDate {
  int count;
  int32_t places[kMayaMaxPlaces];
  int32_t top;
  int32_t number, name, lord, haab;
};
// `count` is cut to 1 ... kMayaMaxPlaces. When previous_names is set (the
// hour lies before the day start of the names) the tzolkin and the lord are
// those of the day before; the long count and the haab are not.
MayaDate day_to_maya(DayNumber day, int32_t correlation, int count, const MayaCycles& cycles,
                     bool previous_names);
