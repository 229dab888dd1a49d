// Lines of the compiled day split at their number fields, and put together
// again from the parts and new field values.
#include "layout/compiled_line.h"

#include <cstring>

#include "layout/compiled_day.h"
#include "output/output.h"
#include "platform/platform.h"

namespace compiled {

namespace {

// Two decimal digits for every value below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

size_t field_text(char* out, int64_t value, int32_t width, bool left) {
  // The digits end in the middle of a buffer twice their room, so that a
  // copy of the whole room from the first digit stays within it.
  constexpr size_t kDigits = 24;
  static_assert(kFieldRoom >= static_cast<size_t>(kMaxFieldWidth) + kDigits);
  char digits[2 * kDigits];
  char* const end = digits + kDigits;
  memset(end, ' ', kDigits);
  char* p = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  while (magnitude >= 100) {
    const size_t pair = static_cast<size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (magnitude >= 10) {
    *--p = kDigitPairs[magnitude * 2 + 1];
    *--p = kDigitPairs[magnitude * 2];
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  const size_t n = static_cast<size_t>(end - p);
  const size_t w = static_cast<size_t>(width < 0 ? 0 : width < kMaxFieldWidth ? width : kMaxFieldWidth);
  const size_t pad = w > n ? w - n : 0;
  if (left) {
    // The digits, then blanks to the width: at most 20 + kMaxFieldWidth.
    memcpy(out, p, kDigits);
    memset(out + n, ' ', kMaxFieldWidth);
  } else {
    // Blanks, then the digits over their end: at most kMaxFieldWidth + 24.
    memset(out, ' ', kMaxFieldWidth);
    memcpy(out + pad, p, kDigits);
  }
  return n + pad;
}

bool plain_line(const char* text, size_t n) {
  if (n == 0 || n >= kCompiledLine || text[n - 1] != '\n') return false;
  return memchr(text, '\n', n - 1) == nullptr && memchr(text, '\0', n) == nullptr && !line_needs_stages(text, n - 1);
}

bool split_line(SplitLine& out, const LineModel& model, const char* tail, size_t tail_len) {
  const char* const format = model.format;
  const FmtArg* const args = model.args;
  const size_t count = model.count;
  const size_t* const field_arg = model.field;
  const size_t fields = model.fields;
  static_assert(LineModel::kFields == kMaxFields);
  DecimalField f[kMaxFields];
  if (fields == 0 || fields > kMaxFields) return false;
  for (size_t k = 0; k < fields; ++k) {
    if (field_arg[k] >= count || (k > 0 && field_arg[k] <= field_arg[k - 1])) return false;
    if (!find_decimal_field(format, field_arg[k], f[k]) || f[k].width > kMaxFieldWidth) return false;
    if (args[field_arg[k]].kind != FmtArg::kInt) return false;
  }

  char whole[kLineBuffer];
  size_t n = format_args(whole, sizeof whole, format, args, count);
  if (n + tail_len >= kCompiledLine) return false;
  memcpy(whole + n, tail, tail_len);
  n += tail_len;
  if (!plain_line(whole, n)) return false;

  // Each part: the format text between two fields, as a format of its
  // own, with the arguments between them; the last one gets the tail.
  size_t plain_n = 0;   // bytes of the whole line matched so far
  size_t parts_n = 0;   // of them in the parts
  size_t text_n = 0;
  size_t format_at = 0;
  size_t arg_at = 0;
  for (size_t k = 0; k <= fields; ++k) {
    const size_t format_end = k < fields ? f[k].offset : strlen(format);
    const size_t arg_end = k < fields ? field_arg[k] : count;
    char part_format[kLineBuffer];
    if (format_end - format_at >= sizeof part_format) return false;
    memcpy(part_format, format + format_at, format_end - format_at);
    part_format[format_end - format_at] = '\0';
    char part[kLineBuffer];
    size_t pn = format_args_once(part, sizeof part, part_format, args + arg_at, arg_end - arg_at);
    if (k == fields) {
      if (pn + tail_len >= sizeof part) return false;
      memcpy(part + pn, tail, tail_len);
      pn += tail_len;
    }
    if (plain_n + pn > n || memcmp(whole + plain_n, part, pn) != 0) return false;
    plain_n += pn;
    parts_n += pn;
    const size_t e = out_encode(part, pn, out.text + text_n, sizeof out.text - text_n);
    if (e == kNotEncoded) return false;
    out.at[k] = text_n;
    out.len[k] = e;
    text_n += e;
    if (k == fields) break;
    char field[kFieldRoom];
    const size_t fn = field_text(field, args[field_arg[k]].i, f[k].width, f[k].left);
    if (plain_n + fn > n || memcmp(whole + plain_n, field, fn) != 0) return false;
    plain_n += fn;
    format_at = f[k].offset + f[k].length;
    arg_at = field_arg[k] + 1;
    out.width[k] = f[k].width;
    out.left[k] = f[k].left;
  }
  if (plain_n != n) return false;

  // Converted apart, the parts must give the line converted whole.
  char converted[kEncodedLine];
  const size_t cn = out_encode(whole, n, converted, sizeof converted);
  if (cn == kNotEncoded) return false;
  size_t at = 0;
  for (size_t k = 0; k <= fields; ++k) {
    if (at + out.len[k] > cn || memcmp(converted + at, out.text + out.at[k], out.len[k]) != 0) return false;
    at += out.len[k];
    if (k == fields) break;
    char field[kFieldRoom];
    const size_t fn = field_text(field, args[field_arg[k]].i, f[k].width, f[k].left);
    if (at + fn > cn || memcmp(converted + at, field, fn) != 0) return false;
    at += fn;
  }
  if (at != cn) return false;
  out.fields = fields;
  out.plain_len = parts_n;
  return true;
}

bool assemble(Line& l, const SplitLine& s, const int64_t* values) {
  char* o = l.bytes;
  l.others_len = 0;
  for (size_t k = 0; k <= s.fields; ++k) {
    memcpy(o, s.text + s.at[k], s.len[k]);
    o += s.len[k];
    if (k == s.fields) break;
    const size_t fn = field_text(o, values[k], s.width[k], s.left[k]);
    if (k + 1 == s.fields) {
      l.last_at = static_cast<size_t>(o - l.bytes);
      l.last_len = fn;
    } else {
      l.others_len += fn;
    }
    o += fn;
  }
  l.len = static_cast<size_t>(o - l.bytes);
  l.split = &s;
  return s.plain_len + l.others_len + l.last_len < kCompiledLine;
}

namespace {

// Copies a few bytes (the digits of a field) by moves of fixed sizes, which
// overlap for lengths between them; a copy of any other length calls the
// C library, which costs more than the copy itself for a day of the month.
void copy_short(char* to, const char* from, size_t n) {
  if (n >= 8) {
    memcpy(to, from, n);
  } else if (n >= 4) {
    memcpy(to, from, 4);
    memcpy(to + n - 4, from + n - 4, 4);
  } else if (n >= 2) {
    memcpy(to, from, 2);
    memcpy(to + n - 2, from + n - 2, 2);
  } else if (n == 1) {
    to[0] = from[0];
  }
}

}  // namespace

// Writes a new value into the last field and sends the line; false
// (nothing sent) when the line would be too long to compile.
bool send_with_last(Line& l, int64_t value) {
  const SplitLine& s = *l.split;
  const size_t k = s.fields - 1;
  char field[kFieldRoom];
  const size_t fn = field_text(field, value, s.width[k], s.left[k]);
  if (fn != l.last_len) {
    if (s.plain_len + l.others_len + fn >= kCompiledLine) return false;
    memcpy(l.bytes + l.last_at + fn, s.text + s.at[s.fields], s.len[s.fields]);
    l.len = l.last_at + fn + s.len[s.fields];
    l.last_len = fn;
  }
  copy_short(l.bytes + l.last_at, field, fn);
  plain_line_out_encoded(l.bytes, l.len);
  ++compiled_lines_printed;
  column_line_printed = true;
  return true;
}

}  // namespace compiled
