// Shift-JIS text into the locale's encoding: by the built-in table to
// UTF-8, unchanged for a Shift-JIS locale, or through iconv for any other.
// Bytes that are not Shift-JIS, and characters the locale cannot show,
// become '?'.
#include "text/encode.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "text/converters.h"
#include "text/sjis.h"

namespace {

OutputCodeset output = OutputCodeset::kUtf8;

// kSjisSingle and kSjisDouble, written at build time from iconv's CP932.
#include "text/sjis_utf8_table.inc"

// The UTF-8 form of the Shift-JIS character at s (cl bytes, 1 or 2), as
// the table holds it: length in the low byte (0: none), the bytes above.
uint32_t utf8_of(const unsigned char* s, size_t cl) {
  if (cl == 1) return kSjisSingle[s[0]];
  const unsigned row = s[0] <= 0x9F ? s[0] - 0x81u : s[0] - 0xE0u + 31u;
  return kSjisDouble[row * 189u + (s[1] - 0x40u)];
}

// Shift-JIS onto sink as UTF-8 (the built-in table) or unchanged (a
// Shift-JIS locale); bytes that are not Shift-JIS, and characters with no
// UTF-8 form, become '?'. The same bytes as iconv gives.
void emit_direct(ByteSink& sink, const unsigned char* s, size_t len, bool utf8) {
  size_t i = 0;
  while (i < len) {
    // No byte grows to more than three: while the buffer has room for
    // three times what is left, bytes are stored without further checks.
    if (sink.cap - *sink.len >= 3 * (len - i)) {
      char* o = sink.buf + *sink.len;
      while (i < len) {
        // Eight ASCII bytes at a time.
        if (len - i >= 8) {
          uint64_t word;
          memcpy(&word, s + i, 8);
          if ((word & 0x8080808080808080ull) == 0) {
            memcpy(o, &word, 8);
            o += 8;
            i += 8;
            continue;
          }
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
          *o++ = static_cast<char>(b);
          ++i;
          continue;
        }
        const size_t cl = sjis_char_length(s + i, len - i);
        if (cl == 0) {
          *o++ = '?';
          ++i;
          continue;
        }
        if (!utf8) {
          memcpy(o, s + i, cl);
          o += cl;
        } else if (const uint32_t v = utf8_of(s + i, cl); (v & 0xFF) == 0) {
          *o++ = '?';
        } else if (std::endian::native == std::endian::little && cl == 2) {
          // Four bytes stored at once (two input bytes left room for six);
          // the length says how many count.
          const uint32_t bytes = v >> 8;
          memcpy(o, &bytes, 4);
          o += v & 0xFF;
        } else {
          o[0] = static_cast<char>(v >> 8);
          o[1] = static_cast<char>(v >> 16);
          o[2] = static_cast<char>(v >> 24);
          o += v & 0xFF;
        }
        i += cl;
      }
      *sink.len = static_cast<size_t>(o - sink.buf);
      return;
    }
    // Near the end of the buffer: one character at a time, so that the
    // buffer is written only when it is full.
    const size_t cl = s[i] < 0x80 ? 1 : sjis_char_length(s + i, len - i);
    if (cl == 0) {
      sink.put('?');
      ++i;
      continue;
    }
    if (!utf8 || s[i] < 0x80) {
      sink.put(reinterpret_cast<const char*>(s + i), cl);
    } else if (const uint32_t v = utf8_of(s + i, cl); (v & 0xFF) == 0) {
      sink.put('?');
    } else {
      const char bytes[3] = {static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
      sink.put(bytes, v & 0xFF);
    }
    i += cl;
  }
}

// Converts Shift-JIS into the locale encoding onto sink; bytes that are not
// Shift-JIS, or characters the locale cannot show, become '?'.
}  // namespace

void set_output_codeset(OutputCodeset codeset) { output = codeset; }
OutputCodeset output_codeset() { return output; }

void encode_sjis_utf8(ByteSink& sink, const char* sjis, size_t len) {
  emit_direct(sink, reinterpret_cast<const unsigned char*>(sjis), len, true);
}

void encode_sjis(ByteSink& sink, const char* sjis, size_t len) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(sjis);
  iconv_t from_sjis = cp932_to_locale();
  if (output != OutputCodeset::kOther || from_sjis == kNoConverter) {
    emit_direct(sink, s, len, output != OutputCodeset::kShiftJis);
    return;
  }
  size_t i = 0;
  while (i < len) {
    if (s[i] < 0x80) {
      sink.put(static_cast<char>(s[i++]));
      continue;
    }
    // A run of well-formed non-ASCII characters goes through iconv at once.
    size_t j = i;
    while (j < len && s[j] >= 0x80) {
      size_t cl = sjis_char_length(s + j, len - j);
      if (cl == 0) break;
      j += cl;
    }
    if (j == i) {
      sink.put('?');
      ++i;
      continue;
    }
    char* in = const_cast<char*>(sjis + i);
    size_t in_left = j - i;
    while (in_left > 0) {
      if (*sink.len >= sink.cap) sink.flush();
      char* o = sink.buf + *sink.len;
      size_t o_left = sink.cap - *sink.len;
      size_t r = iconv(from_sjis, &in, &in_left, &o, &o_left);
      *sink.len = static_cast<size_t>(o - sink.buf);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        sink.flush();
        continue;
      }
      // A character with no form in the locale (or unassigned in CP932).
      iconv(from_sjis, nullptr, nullptr, nullptr, nullptr);
      size_t cl = sjis_char_length(reinterpret_cast<unsigned char*>(in), in_left);
      if (cl == 0) cl = 1;
      sink.put('?');
      in += cl;
      in_left -= cl;
    }
    i = j;
  }
}
