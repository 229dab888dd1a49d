// Outside text taken in (command-line words, environment values): whatever
// the bytes, the Shift-JIS text stays within its buffer, an ASCII byte comes
// only from the same ASCII byte, and a shown text holds no control
// character.
#include <cstdint>
#include <cstring>
#include <string>

#include "text/converters.h"
#include "text/intake.h"

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kCodesets[] = {"UTF-8", "ISO-8859-1", "EUC-JP", "CP932"};
  const int which = data[0] % 4;
  // Latin-1 and EUC-JP are read through their converter to UTF-8.
  open_locale_converters(which == 1 || which == 2 ? kCodesets[which] : nullptr);
  intake_set_codeset(which == 3);
  const size_t cap = data[1];
  const char* text = reinterpret_cast<const char*>(data + 2);
  // Outside texts are C strings: they end at their first NUL.
  const size_t len = strnlen(text, size - 2);
  for (const bool shown : {false, true}) {
    std::string out(cap + 1, '#');
    const Intake r = intake_convert(text, len, cap == 0 ? nullptr : out.data(), cap, shown);
    if (cap == 0) {
      if (r != Intake::kTooLong) __builtin_trap();
      continue;
    }
    if (out[cap] != '#') __builtin_trap();
    const size_t n = strnlen(out.data(), cap);
    if (n >= cap) __builtin_trap();
    if (r != Intake::kOk) continue;
    if (which == 3) {
      // A Shift-JIS locale: bytes as they are (controls shown as '?').
      if (!shown && memcmp(out.data(), text, n) != 0) __builtin_trap();
      continue;
    }
    // ASCII bytes other than '?' are exactly the input's (ASCII is the same
    // in every one of these codesets), less its controls when shown.
    std::string in_ascii, out_ascii;
    for (size_t i = 0; i < len; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x80 && c != '?' && !(shown && is_control(c))) in_ascii += static_cast<char>(c);
    }
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(out[i]);
      if (shown && is_control(c)) __builtin_trap();
      // Skip the second byte of a double-byte character.
      if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
        ++i;
        continue;
      }
      if (c < 0x80 && c != '?') out_ascii += static_cast<char>(c);
    }
    if (in_ascii != out_ascii) __builtin_trap();
  }
  return 0;
}
