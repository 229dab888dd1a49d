// Whole runs of the program's day loop for the columns the line compiler
// serves, and the comment file with many entries limited to ranges of
// days. Standard output goes to /dev/null; figures are per line.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "settings/program_file.h"

namespace {

const bool quiet_runs = bench::quiet_output();

// Runs the program on the words (after the program name) per iteration.
void run_words(benchmark::State& state, std::vector<std::string> words, int64_t lines) {
  for (auto _ : state) bench::run_once(words);
  out_flush();
  state.SetItemsProcessed(state.iterations() * lines);
}

// The era column over 100,000 days from 1800, and the Gregorian column
// over the same days, for the ratio of the two.
void BM_EraColumnRun(benchmark::State& state) { run_words(state, {"1800", "1", "1", "*(100000)", "/w"}, 100000); }
void BM_GregorianColumnRun(benchmark::State& state) {
  run_words(state, {"1800", "1", "1", "*(100000)", "/g"}, 100000);
}
BENCHMARK(BM_EraColumnRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GregorianColumnRun)->Unit(benchmark::kMillisecond);

// 200,000 entries "> D n & < D m:note", each over a few days, on 200,000
// marked lines of the Unix-style column.
void BM_RangeEntries(benchmark::State& state) {
  char path[] = "/tmp/zarnlt-bench-ranges-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  {
    std::ofstream file(path, std::ios::binary);
    file << "$\n";
    char line[96];
    for (int i = 0; i < 200000; ++i) {
      snprintf(line, sizeof line, "> D %d & < D %d:r%d\n", 2400000 + i, 2400001 + i + i % 7, i);
      file << line;
    }
  }
  char slot[kTextSlot - 1] = {};
  strncpy(slot, path, sizeof slot - 1);
  patch_program(nullptr, settings.comment, sizeof slot, slot);
  run_words(state, {"~^ ", "D", "2400000", "*(200000)", "/u"}, 200000);
  char empty[kTextSlot - 1] = {};
  patch_program(nullptr, settings.comment, sizeof empty, empty);
  store_slot(settings.line, kTextSlot, "");
  unlink(path);
}
BENCHMARK(BM_RangeEntries)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
