// Japanese lunisolar calendar and eras: the year table (593 to 1872), the
// four era lists, era lookup by name and era naming of a day. The tables
// are generated at build time from data/lunisolar-years.tsv and
// data/era-entries.tsv. Nothing here prints a column: the era columns live
// in output/, which calls era_name_for_day and the conversions below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar/calendar.h"
#include "lunisolar/era_lookup.h"
#include "settings/settings.h"

// One year of the table: W = bytes 0 and 1 (little-endian), B = byte 2.
// W bits 0-3: the month an intercalary month follows (0: none); bit 3 + i:
// month i has 30 days. B bit 0: the intercalary month has 30 days; bit 1:
// the year has one; bits 2-7: the new-year offset O from 1 January. A
// record with O of 0 or 1 is a solar marker of 365 + O days.
struct LunisolarYear {
  uint8_t bytes[3];

  uint16_t word() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
  int leap_month() const { return word() & 15; }
  bool has_leap() const { return (bytes[2] & 2) != 0; }
  int leap_length() const { return 29 + (bytes[2] & 1); }
  int new_year_offset() const { return bytes[2] >> 2; }
  int month_length(int i) const { return (word() >> (3 + i) & 1) != 0 ? 30 : 29; }
  // The three bytes as one value, B in bits 16 to 23.
  uint32_t value() const { return static_cast<uint32_t>(bytes[2]) << 16 | word(); }
};

// One era entry: W0 bit 0 N (counts from the New Year in the N column),
// bit 1 new era name, bit 2 new emperor, bits 3-15 the year (signed);
// W1 bits 0-4 the month (signed, negative: intercalary), bits 5-9 the day
// (0: not recorded), bits 10-15 F, the era year number of that year.
struct EraEntry {
  uint16_t w0;
  uint16_t w1;
  const char* name;

  int32_t year() const { return static_cast<int16_t>(w0) >> 3; }
  bool n_bit() const { return (w0 & 1) != 0; }
  bool era_bit() const { return (w0 & 2) != 0; }
  bool emperor_bit() const { return (w0 & 4) != 0; }
  int16_t month() const { return static_cast<int16_t>((w1 & 31) >= 16 ? (w1 & 31) - 32 : (w1 & 31)); }
  int16_t day() const { return static_cast<int16_t>(w1 >> 5 & 31); }
  int first_field() const { return w1 >> 10; }
};

struct EraTableDescriptor {
  const LunisolarYear* year_table;
  int16_t first_year;  // first year of the table
  int16_t end_year;    // first year not in it: era dates from here on are Gregorian
  const EraEntry* entries;  // ends with an entry whose name is empty
  int16_t count;            // entries before the terminating one
  uint8_t mark;
};

// The built-in tables, generated from the data files at build time.
constexpr int kEraListCount = 4;
constexpr int kEraListCapacity = 300;  // entries one list may hold, its end not counted
extern const int32_t lunisolar_first_year;  // 593: the first year of the table
extern const int32_t lunisolar_end_year;    // 1873: the first year it does not hold
extern const LunisolarYear lunisolar_table[];
extern const EraTableDescriptor era_tables[kEraListCount];

// Lunisolar year table.
// The year of the last date looked up (lunisolar_to_day, solar_year_record);
// all zero at start. Converting a day to its date (day_to_lunisolar) leaves
// it as it is: the columns keep no lunisolar state from one day to the next.
extern LunisolarYear current_year_record;

struct LunisolarDate {
  int32_t year;
  int16_t month;  // negative: the intercalary month
  int16_t mday;
};

// The marker record of a Gregorian year outside the table (its length:
// 365 or 366 days), and the same as current_year_record.
LunisolarYear solar_year_marker(int32_t year);
void solar_year_record(int32_t year);
int16_t lunisolar_year_length(const LunisolarYear& rec);
// Index counts days from the new year, 0-based; false beyond the year's end.
bool lunisolar_month_day(const LunisolarYear& rec, int32_t index, int16_t& month, int16_t& mday,
                         int16_t& length);
// The 0-based index of a day from the new year, with impossible requests
// corrected (and reported on standard error).
int16_t lunisolar_day_offset(const LunisolarYear& rec, const char* era_name, int32_t message_year,
                             bool intercalary, int16_t month, int16_t day);
DayNumber lunisolar_to_day(int32_t year, const char* era_name, int32_t message_year, bool intercalary,
                           int16_t month, int16_t day);
// False when the day lies before the first new year of the table. From the
// end year on the date is the Gregorian one. step is the run's repeat step;
// step_days gets the days the era column offers it (the length of the
// lunisolar month, or of the year for a repeat by years; within the
// Gregorian dates the Gregorian step). Nothing else is changed.
bool day_to_lunisolar(DayNumber day, const EraTableDescriptor& tables, RepeatStep step, LunisolarDate& out,
                      int32_t& step_days);
// The same where the step is not wanted.
inline bool day_to_lunisolar(DayNumber day, const EraTableDescriptor& tables, LunisolarDate& out) {
  int32_t step_days;
  return day_to_lunisolar(day, tables, RepeatStep{'D', 1}, out, step_days);
}
// Whether day_to_lunisolar gives the day a date: from the first new year
// of the tables on.
bool lunisolar_dates(DayNumber day, const EraTableDescriptor& tables);
// The days after day that keep its month: for n from 1 up to the answer,
// day + n is the date (year, month, mday + n) that day_to_lunisolar gives.
// date is the date it gave for day; the answer is counted again from the
// table, so that the day loop can step through a month without converting.
int32_t lunisolar_days_after(DayNumber day, const EraTableDescriptor& tables, const LunisolarDate& date);
int32_t compare_lunisolar_dates(int32_t year1, int16_t month1, int16_t day1, int32_t year2, int16_t month2,
                                int16_t day2);

// Era tables.
constexpr size_t kEraPart = 40;  // group and emperor state, NUL included
constexpr size_t kEraText = 80;  // an entry's text, NUL included
struct EraScanState {
  char group[kEraPart];
  char emperor[kEraPart];
};
// The entry's text "^group.era,emperor", updating the running state.
void build_era_text(const char* entry_name, EraScanState& state, char* out, size_t cap);
int32_t era_first_number(const EraEntry& entry);

// Era lookup state (one lookup).
extern int16_t match_count;
extern int16_t wanted_match;

DayNumber era_search(const EraTableDescriptor& tables, const char* name, int32_t year, int16_t month,
                     int16_t day);
bool era_match(const char* pattern, const EraEntry& entry, EraScanState& state, char* text, size_t cap);
void resolve_era_date(int32_t& year, int16_t& month, int16_t& day, bool& intercalary, const EraEntry& entry);

// Era naming: the name of a lunisolar date in one list. n_mode counts the
// eras marked N from the New Year of their first year.
struct EraName {
  char text[kEraText];  // without the leading '^'
  int32_t era_year;
  int32_t full_year;
};
bool era_name_for_day(int list, bool n_mode, const LunisolarDate& date, EraName& out);
// The same name found by scanning the list from its first entry: each entry
// whose start the date has reached puts its name in force, the first whose
// start lies after the date stops the scan. era_name_for_day answers from an
// index what this scan answers.
// How many of the next days (year, month, mday + n, for n up to limit) the
// list names as it names the date: the same entry in force, counted the
// same way, so the same text and era year.
int32_t era_name_days_after(int list, bool n_mode, const LunisolarDate& date, int32_t limit);
bool era_name_by_scan(int list, bool n_mode, const LunisolarDate& date, EraName& out);
