// Option words, one per line, applied in order as the command line does.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  std::vector<std::string> words = fuzz::words_of(data, size, 16);
  if (setjmp(fuzz::landing()) == 0) {
    for (const std::string& w : words) apply_word(w.c_str());
  }
  return 0;
}
