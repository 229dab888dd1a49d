// The compiled day against the walk: the same runs with the compiled day
// and with the walk alone, one after the other. Figures are per line (per
// day for the built-in block).
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>

#include <string>
#include <vector>

#include "layout/compiled_day.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "platform/platform_test.h"

namespace {

const bool quiet_compiled = bench::quiet_output();

// Arguments: 0 walk, 1 compiled day.
void run_both(benchmark::State& state, std::vector<std::string> words, int64_t lines) {
  words.insert(words.begin(), "zarnlt");
  compiled_days_allowed = state.range(0) != 0;
  for (auto _ : state) {
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    run_program(static_cast<int>(copy.size()), argv.data());
  }
  out_flush();
  compiled_days_allowed = true;
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_LinesG(benchmark::State& state) { run_both(state, {"1900", "1", "1", "*(100000)", "/g"}, 100000); }
void BM_LinesW(benchmark::State& state) { run_both(state, {"1800", "1", "1", "*(100000)", "/w"}, 100000); }
void BM_Block(benchmark::State& state) { run_both(state, {"2000", "1", "1", "*(10000)"}, 10000); }
BENCHMARK(BM_LinesG)->ArgName("compiled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesW)->ArgName("compiled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Block)->ArgName("compiled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
