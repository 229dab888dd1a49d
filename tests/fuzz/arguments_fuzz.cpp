// Fuzz target: the start-up rewriting of command-line words. The input is
// split at NUL bytes: the first piece is the leap prefix setting, the next
// ones fill the slots of the replacement tables (wam and replace, cut at
// the slot size), and the rest are the words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "settings/settings.h"

SettingsBlock settings;

namespace {
void fill(char* slot, size_t size, const std::string& text) {
  memset(slot, 0, size);
  memcpy(slot, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memset(&settings, 0, sizeof settings);
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(data[i]));
    }
  }
  size_t next = 0;
  fill(settings.dfmt[9], kFormatSlot, pieces[next++]);
  // Ten slots of the tables; the dfmt entries and a title as long texts.
  for (int k = 0; k < 4 && next < pieces.size(); ++k) fill(settings.wam[k], kNameSlot, pieces[next++]);
  for (int k = 0; k < 4 && next < pieces.size(); ++k) fill(settings.replace[k], kNameSlot, pieces[next++]);
  if (next < pieces.size()) fill(settings.dfmt[10], kFormatSlot, pieces[next++]);
  if (next < pieces.size()) fill(settings.calendars[kCalG].names[0], kNameSlot, pieces[next++]);

  std::vector<char*> argv;
  std::string program = "zarnlt";
  argv.push_back(program.data());
  const size_t first_word = next;
  for (; next < pieces.size(); ++next) argv.push_back(pieces[next].data());
  prepare_arguments(static_cast<int>(argv.size()), argv.data());
  for (size_t i = 1; i < argv.size(); ++i) {
    // A rewritten word never grows beyond its length or a name slot.
    const size_t len = pieces[first_word + i - 1].size();
    if (strlen(argv[i]) > (len > kNameSlot ? len : kNameSlot)) __builtin_trap();
  }
  return 0;
}
