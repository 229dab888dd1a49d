// Whole runs of a built program, as a user starts it: the bulk line, the
// built-in block, the era column and the comment file of
// bench/instructions.sh. The program is $ZARNLT_PROGRAM, else the zarnlt
// built beside this benchmark, so that two builds (before and after a
// change) are measured by the same benchmark: run this binary once with
// each, in turn, and compare the ratios. Output goes to /dev/null; the
// environment holds only LANG=C.UTF-8.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string program() {
  const char* chosen = std::getenv("ZARNLT_PROGRAM");
  return chosen != nullptr && *chosen != '\0' ? chosen : ZARNLT_BINARY;
}

// The comment file and the resource file that names it, as
// bench/instructions.sh writes them, in a directory of their own.
std::string comment_dir() {
  static const std::string dir = [] {
    char name[] = "/tmp/zarnlt-runs-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    const std::string d = name;
    std::FILE* rsc = std::fopen((d + "/n.rsc").c_str(), "w");
    std::FILE* notes = std::fopen((d + "/notes").c_str(), "w");
    if (rsc == nullptr || notes == nullptr) std::abort();
    std::fputs("comment: \"notes\"\n", rsc);
    std::fclose(rsc);
    static const char* const mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const wd[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const int len[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::fputs("Holidays and memos\n$\n", notes);
    for (int m = 1; m <= 12; ++m)
      for (int d2 = 1; d2 <= len[m - 1]; ++d2) std::fprintf(notes, "=*%s %2d*:holiday-%d-%d\n", mon[m - 1], d2, m, d2);
    for (int i = 0; i < 400; ++i) {
      const int y = 1900 + i * 274 / 400;
      std::fprintf(notes, "> %d %d %d&< %d %d %d:memo-%d # a stretch of days\n", y, i % 12 + 1, i % 28 + 1, y,
                   i % 12 + 1, i % 28 + 4 + i % 5, i);
    }
    for (int i = 0; i < 200; ++i) std::fprintf(notes, "=*%s %s*&=*%d*:rule-%d\n", wd[i % 7], mon[i % 12], 1900 + i, i);
    for (int i = 0; i < 24; ++i) std::fprintf(notes, ">7 %s 1&<7 %s 2:teens-%d\n", mon[i % 12], mon[i % 12], i);
    for (int i = 0; i < 10; ++i) std::fprintf(notes, "=*%s*&~*Sun*&~*Sat*:workday-%d\n", mon[i + 1], i);
    std::fclose(notes);
    std::atexit([] {
      const std::string d2 = comment_dir();
      unlink((d2 + "/n.rsc").c_str());
      unlink((d2 + "/notes").c_str());
      rmdir(d2.c_str());
    });
    return d;
  }();
  return dir;
}

void run(benchmark::State& state, std::vector<std::string> words, int64_t lines) {
  const std::string path = program();
  words.insert(words.begin(), path);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string dir = comment_dir();
  // The built-in settings: no ZARNLT or ZARNPATH of the caller's.
  char locale[] = "LANG=C.UTF-8";
  char* env[] = {locale, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), env) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_ProgramLines(benchmark::State& state) { run(state, {"1900", "1", "1", "*(100000)", "/g"}, 100000); }
void BM_ProgramBlock(benchmark::State& state) { run(state, {"2000", "1", "1", "*(10000)"}, 10000); }
void BM_ProgramEraColumn(benchmark::State& state) { run(state, {"1800", "1", "1", "*(100000)", "/w"}, 100000); }
void BM_ProgramMarked(benchmark::State& state) { run(state, {"~^ ", "1900", "1", "1", "*(100000)", "/u"}, 100000); }
void BM_ProgramCommentFile(benchmark::State& state) {
  run(state, {"+n", "~^ ", "1900", "1", "1", "*(100000)", "/u"}, 100000);
}
BENCHMARK(BM_ProgramLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramBlock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramEraColumn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramMarked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramCommentFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
