// The line pipeline: every line for the user is formatted into the pending
// buffer and, once a newline completes it, gets the line prefix, the
// comment-file annotations and the paging check, passes the filter and goes
// to its sink (standard output, the shell for '!', the month form for '*').
#include <cstdint>
#include <cstring>

#include "output/output.h"
#include "output/output_stages.h"
#include "output/records.h"
#include "platform/platform.h"
#include "text/sjis.h"

LineFilter line_filter;
int16_t list_mode = 0;
bool column_line_printed = false;

namespace {

// Text that no newline has completed yet, and the line being processed.
// A line longer than the buffer is cut: once a character does not fit, the
// rest of that line is dropped up to its newline.
char pending_line[kLineBuffer];
size_t pending_len = 0;
bool pending_cut = false;
char output_line[kLineBuffer];

// The user's command at the start of the pending line (outf_command): its
// length after the '!'. 0 when the line holds no such command.
size_t line_command_len = 0;

// Where the prefix holds this program's own name (the word ~!).
size_t self_at = 0;
size_t self_len = 0;
char self_name[kLineBuffer];

// A line beginning with '!' runs as a command. The user's command is the
// prefix (or the command given to outf_command); the rest of the line is
// data, each of its words passed to the shell as one word.
void run_line(size_t prefix_len, size_t command_len) {
  const bool from_prefix = settings.line[0] == '!';
  const size_t end = from_prefix ? prefix_len : 1 + command_len;
  char command[kLineBuffer];
  copy_text(command, sizeof command, output_line + 1, end - 1);
  size_t at = 0, len = 0;
  if (from_prefix && self_len > 0 && self_at >= 1 && self_at + self_len <= end &&
      memcmp(output_line + self_at, self_name, self_len) == 0) {
    at = self_at - 1;
    len = self_len;
  }
  run_command(command, at, len, output_line + end);
}

void finish_line(int status) {
  // A record format prints no lines: its document ends instead, on a
  // normal end only (a run that failed leaves it unfinished).
  if (record_run) {
    if (status == 0) record_format_end();
    return;
  }
  if (pending_len > 0) outc('\n');
  month_form_end();
}

// One call's formatted text; the program's formats give far less.
constexpr size_t kFormatted = 1024;

// The first byte c in p[0, n), or nullptr. Eight bytes at a time: the lines
// are short, and a library call costs more than the search.
const char* find_byte(const char* p, size_t n, char c) {
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t pattern = ones * static_cast<uint8_t>(c);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    memcpy(&word, p + i, 8);
    const uint64_t x = word ^ pattern;
    if (((x - ones) & ~x & (ones << 7)) != 0) break;
  }
  for (; i < n; ++i)
    if (p[i] == c) return p + i;
  return nullptr;
}

// Copies a line. Eight bytes at a time by hand: the compiler would expand
// a memcpy between the two aligned buffers into a string move, whose
// start-up costs more than a short line.
void copy_line(char* to, const char* from, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    memcpy(&word, from + i, 8);
    memcpy(to + i, &word, 8);
  }
  for (; i < n; ++i) to[i] = from[i];
}

// The comment file's marker '^' as a character of the line (up to n bytes
// or a NUL): '^' may be the trail byte of a double-byte character, so a
// byte search only rules the marker out quickly.
bool marker_character(const char* text, size_t n) {
  for (size_t i = 0; i < n && text[i] != '\0'; ++i) {
    if (is_sjis_lead(static_cast<uint8_t>(text[i]))) {
      if (i + 1 == n || text[i + 1] == '\0') return false;
      ++i;
    } else if (text[i] == '^') {
      return true;
    }
  }
  return false;
}
[[gnu::always_inline]] inline bool holds_marker(const char* text, size_t n) {
  return find_byte(text, n, '^') != nullptr && marker_character(text, n);
}

// Runs the completed pending line through the stages; false when the
// annotation stage discarded it.
bool process_line() {
  // The plain case: a line that needs no stage is sent from where it was
  // built, as the copy below would send it.
  const size_t pending = pending_len;  // below kLineBuffer: the whole line fits
  if (!line_needs_stages(pending_line, pending)) {
    pending_len = 0;
    pending_cut = false;
    line_command_len = 0;
    const char* nul = find_byte(pending_line, pending, '\0');
    const size_t shown = nul != nullptr ? static_cast<size_t>(nul - pending_line) : pending;
    pending_line[shown] = '\n';
    plain_line_out(pending_line, shown + 1);
    if (line_filter.stop_after_match) program_exit(0);
    return true;
  }
  // Prefix and line; what does not fit in the buffer is cut.
  const size_t n =
      settings.line[0] == '\0' ? 0 : sjis_fit(settings.line, strnlen(settings.line, kTextSlot - 1), kLineBuffer - 1);
  copy_line(output_line, settings.line, n);
  const size_t room = sjis_fit(pending_line, pending_len, kLineBuffer - 1 - n);
  copy_line(output_line + n, pending_line, room);
  size_t len = n + room;
  output_line[len] = '\0';
  pending_len = 0;
  pending_cut = false;
  const size_t command_len = n == 0 && line_command_len < room ? line_command_len : 0;
  line_command_len = 0;

  // The notes a line gets count for a record run only if it passes.
  record_line_notes = 0;
  // '^' may be the trail byte of a double-byte character: a byte search
  // only rules the marker out quickly.
  if (!list_mode && find_byte(output_line, len, '^') != nullptr && sjis_strchr(output_line, '^') != nullptr) {
    if (!annotate_line(output_line, kLineBuffer)) return false;
    len = strlen(output_line);
  }
  if (paging.unit != 0) page_check(output_line);
  // The empty pattern matches every line.
  const int matched = line_filter.pattern[0] == '\0' ? 1 : match_pattern(output_line, line_filter.pattern);
  if (matched != line_filter.sense) return true;
  if (record_run) {
    // The line selects its day; the driver writes the day's records at its
    // end (and ends a run that stops after the first match there).
    record_line_passed();
    return true;
  }
  if (output_line[0] == '!') {
    run_line(n, command_len);
  } else if (output_line[0] == '*') {
    month_form(output_line);
  } else {
    // The line is the text up to its first NUL (a %c of 0 can put one
    // inside). It goes out with its newline in one piece: the NUL at its
    // end (at most the last byte of the buffer) stands in for the newline
    // while it is sent.
    len = strnlen(output_line, len);
    const char end = output_line[len];
    output_line[len] = '\n';
    out_write(output_line, len + 1);
    output_line[len] = end;
  }
  if (line_filter.stop_after_match) program_exit(0);
  return true;
}

// Adds the bytes text[0, n), none of them a newline, to the pending line.
// A character that does not fit cuts the line: it and the rest of the line
// up to its newline are dropped. A lead byte at the end of the bytes counts
// as a character of its own.
void add_pending(const char* text, size_t n) {
  if (pending_cut) return;
  if (pending_len + n < kLineBuffer) {
    memcpy(pending_line + pending_len, text, n);
    pending_len += n;
    return;
  }
  size_t i = 0;
  while (i < n) {
    const size_t width = is_sjis_lead(static_cast<uint8_t>(text[i])) && i + 1 < n ? 2 : 1;
    if (pending_len + width >= kLineBuffer) {
      pending_cut = true;
      return;
    }
    memcpy(pending_line + pending_len, text + i, width);
    pending_len += width;
    i += width;
  }
}

}  // namespace

namespace {

// Runs formatted text through the pending line: each newline completes a
// line; a discarded line takes the rest of the text with it.
void add_text(const char* p, const char* end) {
  while (p < end) {
    const char* nl = find_byte(p, static_cast<size_t>(end - p), '\n');
    add_pending(p, static_cast<size_t>((nl != nullptr ? nl : end) - p));
    if (nl == nullptr) return;
    if (!process_line()) return;
    p = nl + 1;
  }
}

}  // namespace

void outf_args(const char* format, const FmtArg* args, size_t count) {
  column_line_printed = true;
  // Usually the text fits behind the pending line: it is formatted there
  // directly, which is what copying it in would give.
  if (!pending_cut) {
    char* const at = pending_line + pending_len;
    const size_t room = kLineBuffer - pending_len;  // the NUL included
    const size_t n = format_args(at, room, format, args, count);
    if (n + 1 < room) {
      const char* nl = find_byte(at, n, '\n');
      if (nl == nullptr) {
        pending_len += n;
        return;
      }
      // The first line is complete; the text after its newline is set
      // aside (processing reuses the pending line) and goes on as usual.
      char rest[kLineBuffer];
      const size_t rest_len = n - static_cast<size_t>(nl + 1 - at);
      memcpy(rest, nl + 1, rest_len);
      pending_len = static_cast<size_t>(nl - pending_line);
      if (!process_line()) return;
      add_text(rest, rest + rest_len);
      return;
    }
    // It may have been cut: formatted again below in full.
  }
  char text[kFormatted];
  const size_t n = format_args(text, sizeof text, format, args, count);
  add_text(text, text + n);
}

// One byte as a format of its own: '%' stands for itself and NUL for
// nothing, as a one-byte format gives them.
int outc(int byte) {
  const char c = static_cast<char>(byte);
  if (c == '\n') {
    process_line();
  } else if (c != '\0') {
    if (!pending_cut && pending_len + 1 < kLineBuffer) {
      pending_line[pending_len++] = c;
    } else {
      pending_cut = true;
    }
  }
  return byte;
}

void outc_repeat(int byte, int32_t count) {
  const char c = static_cast<char>(byte);
  if (count <= 0 || c == '\0') return;
  if (c == '\n') {
    for (int32_t k = 0; k < count; ++k) process_line();
    return;
  }
  if (pending_cut) return;
  const size_t room = kLineBuffer - 1 - pending_len;
  const size_t n = static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room;
  memset(pending_line + pending_len, c, n);
  pending_len += n;
  if (n < static_cast<size_t>(count)) pending_cut = true;
}

bool output_pending() { return pending_len > 0; }

bool line_needs_stages(const char* text, size_t n) {
  if (output_stages_set() || text[0] == '!' || text[0] == '*') return true;
  return !list_mode && holds_marker(text, n);
}

void plain_line_out(const char* sjis, size_t n) { out_write(sjis, n); }

void outf_command_args(const char* command, const char* format, const FmtArg* args, size_t count) {
  const bool at_start = pending_len == 0;
  outc('!');
  const FmtArg name[] = {fmt_arg(command)};
  outf_args("%s", name, 1);
  if (at_start) line_command_len = pending_len - 1;
  outf_args(format, args, count);
}

void note_self_command(size_t at, const char* name) {
  self_at = at;
  self_len = strlen(name) < sizeof self_name ? strlen(name) : 0;
  memcpy(self_name, name, self_len);
}

void output_finish_at_exit() { platform_set_exit_hook(finish_line); }
