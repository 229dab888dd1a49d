// The era lookup with any name pattern and any year, month and day (the
// start of an era, stem and branch years, '+' and '!' options), the reading
// of an entry name, the naming of any lunisolar date in every list, and the
// conversion of any day with any `misoka` shift.
//
// Input: 14 bytes of numbers (year 4, month 2, day 2, day number 4, misoka
// 2, little-endian), then the name text.
#include "fuzz_support.h"
#include "lunisolar/lunisolar.h"

namespace {

int32_t read32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int16_t read16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  current_year_record = {{0, 0, 0}};
  if (size < 14) return 0;
  const int32_t year = read32(data);
  const int16_t month = read16(data + 4);
  const int16_t day = read16(data + 6);
  const DayNumber day_number = read32(data + 8);
  settings.misoka = read16(data + 12);
  std::string name(reinterpret_cast<const char*>(data + 14), size - 14);
  name = name.substr(0, name.find('\0'));

  // Reading a name as an entry text, with a running state that overflows.
  EraScanState state{};
  char text[kEraText];
  for (int i = 0; i < 3; ++i) build_era_text(name.c_str(), state, text, sizeof text);

  // Naming any date, and converting any day.
  const LunisolarDate date = {year, month, day};
  EraName era{};
  for (int list = 0; list < kEraListCount; ++list) {
    era_name_for_day(list, false, date, era);
    era_name_for_day(list, true, date, era);
  }
  LunisolarDate converted{};
  int32_t step_days = 0;
  day_to_lunisolar(day_number, era_tables[0], RepeatStep{static_cast<uint8_t>(data[0] % 2 ? 'Y' : 'M'), 1},
                   converted, step_days);
  daisho_line(day_number);  // the 旧暦 year of any day

  // The lookup; a lookup that finds nothing ends the program, which jumps back.
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  if (setjmp(fuzz::landing()) == 0) era_lookup(writable.data(), year, month, day);
  return 0;
}
