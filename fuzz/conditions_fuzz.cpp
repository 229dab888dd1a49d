// Cyclic conditions resolved as the day loop resolves them: condition,
// next, last and assignment words (one per line) are applied in order, and
// after every word that is not an option, and at the end, the pending
// conditions are resolved from the day reached so far.
//
// Input: 4 bytes of start day (little-endian), 1 byte whose low bit sets
// year mode, then the words.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  if (size < 5) return 0;
  DayNumber day = static_cast<DayNumber>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                         static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
  pending.year_mode = data[4] & 1;
  std::vector<std::string> words = fuzz::words_of(data + 5, size - 5, 16);
  if (setjmp(fuzz::landing()) == 0) {
    for (const std::string& w : words) {
      if (!apply_word(w.c_str())) day = resolve_conditions(day);
    }
    resolve_conditions(day);
  }
  return 0;
}
