// Whether a queued condition entry names anything the condition resolver
// knows: a haab or tzolkin name, a weekday, a lunar mansion, a branch, a
// stem, an n-th suffix or a day-count symbol. The resolver searches the
// same tables in the same way (names found anywhere, '?' any byte), so an
// entry that holds none of them would be dropped without effect. The
// day-count symbols are single letters (P, S, I), which nearly every word
// holds; they count only as the whole name, with a position after it
// (P/0, P3/), as they are written.
#include <cstring>

#include "input/input.h"
#include "text/sjis.h"

namespace {

bool holds(const char* entry, const char* name) {
  return name[0] != '\0' && find_pattern(entry, name) != nullptr;
}

bool holds_any(const char* entry, const NameSlot* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (holds(entry, table[i])) return true;
  }
  return false;
}

// The name part (up to the first '/') is a day-count symbol, alone or with
// its position.
bool names_day_count(const char* entry) {
  const char* end = strchr(entry, '/');
  const size_t len = end != nullptr ? static_cast<size_t>(end - entry) : strlen(entry);
  for (const NameSlot& symbol : settings.bsym) {
    const size_t n = strnlen(symbol, kNameSlot);
    if (n == 0 || n > len || memcmp(entry, symbol, n) != 0) continue;
    size_t i = n;
    if (i < len && (entry[i] == '+' || entry[i] == '-')) ++i;
    while (i < len && is_digit(static_cast<uint8_t>(entry[i]))) ++i;
    if (i == len) return true;
  }
  return false;
}

}  // namespace

bool condition_names_something(const char* entry) {
  static const char* const kSuffixes[] = {"st/,", "nd/,", "rd/,", "th/,", "ST/,", "ND/,", "RD/,", "TH/,"};
  for (const char* suffix : kSuffixes) {
    if (holds(entry, suffix)) return true;
  }
  for (int k = 0; k < 7; ++k) {
    if (holds(entry, settings.dow + 4 * k)) return true;
  }
  return holds_any(entry, settings.you + 1, 7) || holds_any(entry, settings.haa, 19) ||
         holds_any(entry, settings.tzo, 21) || holds_any(entry, settings.shuku, 28) ||
         holds_any(entry, settings.shi, 12) || holds_any(entry, settings.kan, 10) || names_day_count(entry);
}
