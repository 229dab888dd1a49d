// Test helpers for the output subsystem: capture of standard output in
// Shift-JIS, text conversion, and a fixture that restores the settings and
// the output state after every test.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "driver/driver.h"
#include "input/input.h"
#include "lunisolar/lunisolar.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "../support/run_state_guard.h"

namespace output_test {

inline std::string convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<iconv failed>";
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* o = out.data();
  size_t out_left = out.size();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "<not convertible>";
  out.resize(out.size() - out_left);
  return out;
}
// UTF-8 text as the program holds it (Shift-JIS), and back.
inline std::string sj(const std::string& utf8) { return convert(utf8, "CP932", "UTF-8"); }
inline std::string u8(const std::string& sjis) { return convert(sjis, "UTF-8", "CP932"); }

// Sends the program's standard output to a temporary file, bytes unchanged.
class Capture {
 public:
  Capture() : file_(tmpfile()) {
    out_flush();
    platform_set_codeset("CP932");
    platform_set_fds(fileno(file_), 2);
  }
  ~Capture() {
    out_flush();
    platform_set_fds(1, 2);
    platform_init();
    fclose(file_);
  }
  // Everything written since the last call, as Shift-JIS bytes.
  std::string take() {
    out_flush();
    std::string text;
    char buf[4096];
    lseek(fileno(file_), 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fileno(file_), buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    if (ftruncate(fileno(file_), 0) != 0) text += "<truncate failed>";
    lseek(fileno(file_), 0, SEEK_SET);
    return text;
  }
  // The same, as UTF-8 for readable comparisons.
  std::string take_utf8() { return u8(take()); }

 private:
  FILE* file_;
};

// Keeps every test independent: the whole settings block and the output
// state are put back afterwards, and a line left pending is dropped.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_state();
    time_of_day = {0, 0, 0};
  }
  void TearDown() override {
    if (output_pending()) {
      line_filter.sense = 0;  // drop the line: the empty pattern matches it
      line_filter.pattern[0] = '\0';
      line_filter.stop_after_match = 0;
      outc('\n');
    }
    reset_state();
    time_of_day = {255, 0, 0};
  }
  static void reset_state() {
    column_modes.per_line = 1;
    column_modes.title_columns = 1;
    column_modes.tracking = 1;
    list_mode = 0;
    paging.unit = 0;
    paging.key = kNone;
    paging.current_month = 0;
    line_filter.pattern[0] = '\0';
    line_filter.sense = 1;
    line_filter.stop_after_match = 0;
  }
  // Cuts a name slot at its first ',' as start-up does.
  static void cut_at_comma(char* slot) {
    if (char* comma = sjis_strchr(slot, ',')) *comma = '\0';
  }

  Capture capture_;

 private:
  RunStateGuard guard_;
};

}  // namespace output_test
