// Test helpers for the lunisolar subsystem: standard output and standard
// error captured as Shift-JIS bytes, and the settings and lunisolar state
// put back after every test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../output/output_capture.h"
#include "lunisolar/lunisolar.h"
#include "../support/run_state_guard.h"

namespace lunisolar_test {

using output_test::sj;
using output_test::u8;

constexpr RepeatStep kDayStep = {'D', 1};

inline std::string drain(FILE* file) {
  std::string text;
  char buf[4096];
  lseek(fileno(file), 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fileno(file), buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  if (ftruncate(fileno(file), 0) != 0) text += "<truncate failed>";
  lseek(fileno(file), 0, SEEK_SET);
  return text;
}

class LunisolarFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = tmpfile();
    err_ = tmpfile();
    out_flush();
    platform_set_codeset("CP932");
    platform_set_fds(fileno(out_), fileno(err_));
    current_year_record = {{0, 0, 0}};
    list_mode = 0;
    column_modes.per_line = 1;
    column_modes.title_columns = 1;
    column_modes.tracking = 1;
  }
  void TearDown() override {
    if (output_pending()) outc('\n');
    out_flush();
    platform_set_fds(1, 2);
    platform_init();
    fclose(out_);
    fclose(err_);
    current_year_record = {{0, 0, 0}};
    list_mode = 0;
  }
  // Everything written since the last call, as UTF-8.
  std::string stdout_text() {
    out_flush();
    return u8(drain(out_));
  }
  std::string stderr_text() { return u8(drain(err_)); }

 private:
  RunStateGuard guard_;
  FILE* out_ = nullptr;
  FILE* err_ = nullptr;
};

}  // namespace lunisolar_test
