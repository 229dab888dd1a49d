// parse_date over a list of words, as the command line hands them over:
// entry 0 is a program name, leading option words go to apply_word.
#pragma once

#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input.h"

inline DayNumber parse_words(std::vector<std::string> words) {
  words.insert(words.begin(), "zarnlt");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return parse_date(static_cast<int16_t>(words.size()), argv.data(), apply_word);
}
