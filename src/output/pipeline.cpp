// The line pipeline: every line for the user is formatted into the pending
// buffer and, once a newline completes it, gets the line prefix, the
// comment-file annotations and the paging check, passes the filter and goes
// to its sink (standard output, the shell for '!', the month form for '*').
#include <cstring>

#include "output/output.h"
#include "output/output_stages.h"
#include "platform/platform.h"
#include "platform/text.h"

char filter_pattern[kFilterPattern] = {};
int16_t filter_sense = 1;
int16_t stop_after_match = 0;
int16_t list_mode = 0;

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

void finish_line() {
  if (pending_len > 0) outc('\n');
}

// One call's formatted text; the program's formats give far less.
constexpr size_t kFormatted = 1024;

// Runs the completed pending line through the stages; false when the
// annotation stage discarded it.
bool process_line() {
  // Prefix and line; what does not fit in the buffer is cut.
  const size_t n = sjis_fit(settings.line, strnlen(settings.line, kTextSlot - 1), kLineBuffer - 1);
  memcpy(output_line, settings.line, n);
  const size_t room = sjis_fit(pending_line, pending_len, kLineBuffer - 1 - n);
  memcpy(output_line + n, pending_line, room);
  output_line[n + room] = '\0';
  pending_len = 0;
  pending_cut = false;
  const size_t command_len = n == 0 && line_command_len < room ? line_command_len : 0;
  line_command_len = 0;

  if (!list_mode && sjis_strchr(output_line, '^') != nullptr) {
    if (!annotate_line(output_line, kLineBuffer)) return false;
  }
  if (page_unit != 0) page_check(output_line);
  if (match_pattern(output_line, filter_pattern) != filter_sense) return true;
  if (output_line[0] == '!') {
    run_line(n, command_len);
  } else if (output_line[0] == '*') {
    month_form(output_line);
  } else {
    out_write(output_line, strlen(output_line));
    out_write("\n", 1);
  }
  if (stop_after_match) program_exit(0);
  return true;
}

}  // namespace

void outf_args(const char* format, const FmtArg* args, size_t count) {
  char text[kFormatted];
  const size_t n = format_args(text, sizeof text, format, args, count);
  size_t i = 0;
  while (i < n) {
    if (text[i] == '\n') {
      // A discarded line takes the rest of the text with it.
      if (!process_line()) return;
      ++i;
      continue;
    }
    const size_t width =
        is_sjis_lead(static_cast<uint8_t>(text[i])) && i + 1 < n && text[i + 1] != '\n' ? 2 : 1;
    if (!pending_cut && pending_len + width < kLineBuffer) {
      memcpy(pending_line + pending_len, text + i, width);
      pending_len += width;
    } else {
      pending_cut = true;
    }
    i += width;
  }
}

int outc(int byte) {
  char format[3] = {static_cast<char>(byte), '\0', '\0'};
  if (byte == '%') format[1] = '%';
  outf_args(format, nullptr, 0);
  return byte;
}

bool output_pending() { return pending_len > 0; }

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
