// The checked formatter: a user-editable format with arguments of every
// kind, into buffers of every size; the output never runs past its buffer.
// A format is kept parsed by its address: formatting it again (from the
// kept form), after format_changed, from a copy at another address and
// without keeping it must give the same text. The format's buffers are
// reused from input to input, so each new text is announced, as every
// writer of a format does.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: buffer size; byte 1: which arguments, two bits each; then the
  // format up to a NUL, then the text of the string arguments.
  const size_t cap = data[0];
  const uint8_t kinds = data[1];
  const char* rest = reinterpret_cast<const char*>(data + 2);
  const size_t rest_len = size - 2;
  const size_t format_len = strnlen(rest, rest_len);
  const std::string format(rest, format_len);
  const std::string text = format_len < rest_len ? std::string(rest + format_len + 1, rest_len - format_len - 1) : "";
  const int64_t numbers[] = {0, -1, INT32_MIN, INT64_MAX};
  FmtArg args[4];
  for (size_t i = 0; i < 4; ++i) {
    const int kind = (kinds >> (2 * i)) & 3;
    args[i] = kind == 0 ? fmt_arg(text.c_str()) : FmtArg{FmtArg::kInt, numbers[(kind + i) % 4], nullptr};
  }
  std::vector<char> out(cap + 1, '#');
  format_changed(format.c_str());
  const size_t n = format_args(cap == 0 ? nullptr : out.data(), cap, format.c_str(), args, kinds % 5);
  if (cap > 0 && (n >= cap || out[n] != '\0')) __builtin_trap();
  if (out[cap] != '#') __builtin_trap();
  if (cap == 0) return 0;
  // The same n bytes (a %c of 0 may put NULs among them) each time.
  auto same = [&](const char* f) {
    std::vector<char> again(cap + 1, '#');
    return format_args(again.data(), cap, f, args, kinds % 5) == n && memcmp(again.data(), out.data(), n + 1) == 0;
  };
  if (!same(format.c_str())) __builtin_trap();
  format_changed(format.c_str());
  if (!same(format.c_str())) __builtin_trap();
  const std::string copy = format;
  format_changed(copy.c_str());
  if (!same(copy.c_str())) __builtin_trap();
  std::vector<char> once(cap + 1, '#');
  if (format_args_once(once.data(), cap, format.c_str(), args, kinds % 5) != n ||
      memcmp(once.data(), out.data(), n + 1) != 0)
    __builtin_trap();
  return 0;
}
