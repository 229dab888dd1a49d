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
        repeat_unit_(repeat_state.unit),
        repeat_count_(repeat_state.count),
        repeat_divisor_(repeat_state.divisor),
        repeat_limit_(repeat_state.limit),
        condition_residue_(pending.residue),
        condition_modulus_(pending.modulus),
        next_offset_(pending.next_offset),
        year_mode_(pending.year_mode),
        per_line_(column_modes.per_line),
        title_columns_(column_modes.title_columns),
        column_tracking_(column_modes.tracking),
        list_mode_(list_mode),
        filter_sense_(line_filter.sense),
        stop_after_match_(line_filter.stop_after_match),
        page_unit_(paging.unit),
        pages_left_(paging.pages_left),
        page_key_(paging.key),
        pause_seconds_(paging.pause_seconds),
        year_record_(current_year_record),
        lunisolar_step_(lunisolar_step) {
    memcpy(condition_text_, pending.text, sizeof condition_text_);
    memcpy(filter_pattern_, line_filter.pattern, sizeof filter_pattern_);
  }
  ~RunStateGuard() {
    settings = settings_;
    time_of_day = time_of_day_;
    current_calendar = current_calendar_;
    rendered_day = rendered_day_;
    repeat_state.unit = repeat_unit_;
    repeat_state.count = repeat_count_;
    repeat_state.divisor = repeat_divisor_;
    repeat_state.limit = repeat_limit_;
    pending.residue = condition_residue_;
    pending.modulus = condition_modulus_;
    pending.next_offset = next_offset_;
    pending.year_mode = year_mode_;
    column_modes.per_line = per_line_;
    column_modes.title_columns = title_columns_;
    column_modes.tracking = column_tracking_;
    list_mode = list_mode_;
    line_filter.sense = filter_sense_;
    line_filter.stop_after_match = stop_after_match_;
    paging.unit = page_unit_;
    paging.pages_left = pages_left_;
    paging.key = page_key_;
    paging.pause_seconds = pause_seconds_;
    current_year_record = year_record_;
    lunisolar_step = lunisolar_step_;
    memcpy(pending.text, condition_text_, sizeof condition_text_);
    memcpy(line_filter.pattern, filter_pattern_, sizeof filter_pattern_);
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
  uint8_t repeat_unit_;
  int32_t repeat_count_, repeat_divisor_, repeat_limit_;
  char condition_text_[kConditionText];
  int32_t condition_residue_, condition_modulus_;
  int16_t next_offset_, year_mode_;
  int16_t per_line_, title_columns_, column_tracking_, list_mode_;
  decltype(line_filter.sense) filter_sense_;
  decltype(line_filter.stop_after_match) stop_after_match_;
  decltype(line_filter.pattern) filter_pattern_;
  decltype(paging.unit) page_unit_;
  decltype(paging.pages_left) pages_left_;
  decltype(paging.key) page_key_;
  decltype(paging.pause_seconds) pause_seconds_;
  decltype(current_year_record) year_record_;
  decltype(lunisolar_step) lunisolar_step_;
};
