// The date expression parser with the condition resolver behind it: as one
// text to split (first byte even) or as a list of words (first byte odd).
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  if (size == 0) return 0;
  // Everything is built before the jump target, so that an end of the
  // program jumping back leaves nothing behind.
  std::vector<std::string> words = fuzz::words_of(data + 1, size - 1, 24);
  std::string text;
  for (const std::string& w : words) text += w + ' ';
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* one_text[] = {buffer.data(), nullptr};
  std::vector<char*> list = {nullptr};
  for (std::string& w : words) list.push_back(w.data());
  if (setjmp(fuzz::landing()) == 0) {
    if (data[0] % 2 == 0) {
      resolve_conditions(parse_date(0, one_text, apply_word));
    } else {
      resolve_conditions(parse_date(static_cast<int16_t>(list.size()), list.data(), apply_word));
    }
  }
  return 0;
}
