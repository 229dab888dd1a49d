// What every fuzz target shares: output goes to /dev/null, lines for the
// shell are never run, an end of the program (fatal, a stop) jumps back to
// the target instead of exiting, and every input starts from the built-in
// settings and the start-up state.
#pragma once

#include <fcntl.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input.h"
#include "lunisolar/lunisolar.h"
#include "output/output.h"
#include "output/output_stages.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "settings/program_file_test.h"
#include "settings/settings.h"

namespace fuzz {

inline std::jmp_buf& landing() {
  static std::jmp_buf buf;
  return buf;
}

[[noreturn]] inline void trap(int) { std::longjmp(landing(), 1); }

inline SettingsBlock& built_in() {
  static SettingsBlock block;
  return block;
}

inline void start_up() {
  static bool done = false;
  if (done) return;
  done = true;
  platform_init();
  connect_layers();
  platform_set_codeset("CP932");
  const int null_fd = open("/dev/null", O_WRONLY);
  platform_set_fds(null_fd, null_fd);
  platform_set_exit_trap(trap);
  platform_set_no_commands(true);
  program_file_set_refused(true);
  built_in() = settings;
}

// Puts back everything an input may have changed.
inline void reset() {
  settings = built_in();
  formats_changed();
  // The run's state groups at the values they start with.
  line_filter = LineFilter{};
  repeat_state = RepeatState{};
  paging = PagingState{};
  pending = PendingConditions{};
  time_of_day = {255, 0, 0};
  current_calendar = '@';
  rendered_day = kNone;
  column_modes = ColumnModes{};
  form_month = kNoFormMonth;
  form_column = -1;
  current_year_record = LunisolarYear{};
  list_mode = 0;
  // A line the input left pending is dropped: the empty pattern with sense
  // 0 lets no line through.
  if (output_pending()) {
    line_filter.sense = 0;
    outc('\n');
    line_filter.sense = 1;
  }
}

// The input cut into words at line feeds (and NULs), each a writable text.
inline std::vector<std::string> words_of(const uint8_t* data, size_t size, size_t max_words) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') {
      if (words.size() == max_words) break;
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  return words;
}

}  // namespace fuzz
