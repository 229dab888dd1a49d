// The start-up rewriting of the command-line words by the replacement
// tables, with any leap prefix and any slots: the input is cut into lines;
// the first sets the leap prefix (dfmt entry 9), the next four slots of
// replace and one of wam, dfmt entry 10 and the Gregorian title, and the
// rest are the words.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  std::vector<std::string> lines = fuzz::words_of(data, size, 40);
  size_t next = 0;
  auto take = [&](char* slot, size_t slot_size) {
    if (next < lines.size()) store_slot(slot, slot_size, lines[next++].c_str());
  };
  take(settings.dfmt[9], kFormatSlot);
  for (int k = 0; k < 4; ++k) take(settings.replace[k], kNameSlot);
  take(settings.wam[0], kNameSlot);
  take(settings.dfmt[10], kFormatSlot);
  take(settings.calendars[kCalG].names[0], kNameSlot);

  std::string program = "zarnlt";
  std::vector<char*> argv = {program.data()};
  const size_t first_word = next;
  for (; next < lines.size(); ++next) argv.push_back(lines[next].data());
  prepare_arguments(static_cast<int>(argv.size()), argv.data());
  for (size_t i = 1; i < argv.size(); ++i) {
    // A rewritten word is never longer than the word or a name slot.
    const size_t len = lines[first_word + i - 1].size();
    if (strlen(argv[i]) > (len > kNameSlot ? len : kNameSlot)) __builtin_trap();
  }
  return 0;
}
