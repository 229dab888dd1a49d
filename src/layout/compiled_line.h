// Lines of the compiled day kept split at their number fields: the
// converted texts between the fields, and the fields written as the
// formatter writes them. A split line is made by the same code as the
// general path prints with (the formatter, the output converter), and the
// whole line is formatted and converted as well and compared with the
// parts: a line that would not come out the same (a field the split does
// not find, text that the pipeline would treat specially, a conversion that
// depends on its neighbours) is not split, and the general path prints it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/compiled_day.h"
#include "output/output.h"
#include "text/format.h"

namespace compiled {

// A line is compiled only while it is well below the pipeline's line
// buffer, so that it is never cut; converted, a byte becomes at most three.
constexpr size_t kCompiledLine = 200;
constexpr size_t kEncodedLine = 3 * kCompiledLine + 8;
constexpr int32_t kMaxFieldWidth = 64;

// A blank-padded decimal field as the formatter writes %Nd and %-Nd, for
// a width of at most kMaxFieldWidth; returns its length (at most
// kMaxFieldWidth + 20). It writes bytes of fixed counts, which the compiler
// turns into a few moves (copies of the field's own length would be calls
// to the C library on every line), so it may write blanks and digits past
// the field: out must have kFieldRoom bytes, of which the caller takes the
// length returned.
constexpr size_t kFieldRoom = kMaxFieldWidth + 24;
size_t field_text(char* out, int64_t value, int32_t width, bool left);

// Whether the pipeline sends this text (one line and its newline) to
// standard output as it stands: one line that needs none of its stages
// (line_needs_stages), with no NUL, short enough never to be cut.
bool plain_line(const char* text, size_t n);

// A line split at one or two number fields: the converted texts around
// them, one after the other in text.
constexpr size_t kMaxFields = 2;
struct SplitLine {
  size_t fields;
  int32_t width[kMaxFields];
  bool left[kMaxFields];
  char text[kEncodedLine];
  size_t at[kMaxFields + 1];
  size_t len[kMaxFields + 1];
  size_t plain_len;  // the line's bytes before conversion, without the fields
};

// Formats the whole line (the column's line model, then tail) and its
// parts around the model's number fields (each printed by a plain decimal
// field), converts them and checks that the parts with the fields give
// the whole line. False when the line is not to be compiled.
bool split_line(SplitLine& out, const LineModel& model, const char* tail, size_t tail_len);

// A line put together from a split line and its field values, sent whole;
// a new value of the last field is written over the old digits.
struct Line {
  char bytes[kEncodedLine + kMaxFields * kFieldRoom];
  size_t len;
  size_t last_at;      // where the last field begins
  size_t last_len;
  size_t others_len;   // the fields before it
  const SplitLine* split;
};

// Puts the line together; false when it would be too long to compile.
bool assemble(Line& l, const SplitLine& s, const int64_t* values);

// Puts the line together and sends it; false (nothing sent, and the line
// holds no split line) when it would be too long to compile.
inline bool send_line(Line& l, const SplitLine& split, const int64_t* values) {
  if (!assemble(l, split, values)) {
    l.split = nullptr;
    return false;
  }
  plain_line_out_encoded(l.bytes, l.len);
  ++compiled_lines_printed;
  column_line_printed = true;
  return true;
}

// Writes a new value into the last field and sends the line; false
// (nothing sent) when the line would be too long to compile.
bool send_with_last(Line& l, int64_t value);

}  // namespace compiled
