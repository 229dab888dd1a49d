// Cost per day of the era column against the Gregorian column: 100,000
// consecutive days through the layout letter, as the day loop renders them,
// starting once in 600 and once in 1800. Naming a day searches each era
// list instead of walking it from its first entry, so both starts cost the
// same per day. Standard output goes to /dev/null.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>

#include "calendar/calendar.h"
#include "driver/driver.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "text/sjis.h"

namespace {

constexpr int kDays = 100000;

struct QuietEraOutput {
  QuietEraOutput() {
    bench::quiet_output();
    // Month names are cut at their ',' at start-up, as the program does.
    for (auto& slot : settings.wam) {
      if (char* comma = sjis_strchr(slot, ',')) *comma = '\0';
    }
  }
};
const QuietEraOutput quiet_era;

// Arguments: the layout letter and the Gregorian year the days start in.
void BM_ColumnDays(benchmark::State& state) {
  const char letter[2] = {static_cast<char>(state.range(0)), '\0'};
  const DayNumber first = solar_to_day(calendar_at(kCalG), static_cast<int32_t>(state.range(1)), 1, 1, 1, kNoHour);
  const RepeatStep step = {'D', 1};
  for (auto _ : state) {
    for (DayNumber day = first; day < first + kDays; ++day) render_letter(letter, day, step);
    out_flush();
  }
  state.counters["per_day"] =
      benchmark::Counter(kDays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColumnDays)
    ->ArgNames({"letter", "year"})
    ->Args({'w', 600})
    ->Args({'w', 1800})
    ->Args({'n', 600})
    ->Args({'n', 1800})
    ->Args({'g', 1800})
    ->Args({'G', 600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
