// Saves the settings block and the run state that tests change (repeat,
// conditions, time of day, output modes, filter, paging, the lunisolar
// year record) and puts all of it back when it goes out of scope. A test
// fixture holds one as a member, so that every test starts from what the
// one before it found.
#pragma once

#include "driver/driver.h"
#include "input/input.h"
#include "lunisolar/lunisolar.h"
#include "output/output.h"
#include "text/format.h"
#include "platform/platform.h"
#include "settings/settings.h"

class RunStateGuard {
 public:
  RunStateGuard()
      : settings_(settings),
        time_of_day_(time_of_day),
        current_calendar_(current_calendar),
        rendered_day_(rendered_day),
        repeat_state_(repeat_state),
        pending_(pending),
        column_modes_(column_modes),
        list_mode_(list_mode),
        line_filter_(line_filter),
        paging_(paging),
        year_record_(current_year_record) {}
  ~RunStateGuard() {
    settings = settings_;
    time_of_day = time_of_day_;
    current_calendar = current_calendar_;
    rendered_day = rendered_day_;
    repeat_state = repeat_state_;
    pending = pending_;
    column_modes = column_modes_;
    list_mode = list_mode_;
    line_filter = line_filter_;
    paging = paging_;
    current_year_record = year_record_;
    // The block was written whole: kept formats are checked again.
    formats_changed();
  }
  RunStateGuard(const RunStateGuard&) = delete;
  RunStateGuard& operator=(const RunStateGuard&) = delete;

 private:
  SettingsBlock settings_;
  TimeOfDay time_of_day_;
  uint8_t current_calendar_;
  DayNumber rendered_day_;
  RepeatState repeat_state_;
  PendingConditions pending_;
  ColumnModes column_modes_;
  decltype(list_mode) list_mode_;
  LineFilter line_filter_;
  PagingState paging_;
  decltype(current_year_record) year_record_;
};
