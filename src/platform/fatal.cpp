// Error exit and warnings on standard error, and the end after a failed
// allocation.
#include "platform/fatal.h"

#include <cstdlib>
#include <new>

#include "platform/platform.h"
#include "text/format.h"

// Errors and warnings are formatted into a 512-byte stack buffer, so a longer message is cut to
// 511 bytes; a fatal one then ends the program, a warning returns.
void err_print_args(const char* format, const FmtArg* args, size_t count) {
  char buf[512];
  size_t n = format_args(buf, sizeof buf, format, args, count);
  err_write(buf, n);
}

void fatal_args(const char* format, const FmtArg* args, size_t count) {
  err_print_args(format, args, count);
  program_exit(1);
}

void warn_args(const char* format, const FmtArg* args, size_t count) {
  err_print_args(format, args, count);
}

namespace {

constexpr const char* kNoMemory = "メモリが足りません: %s\n";

const char* task_what = "処理中";
const char* task_name = "";
// Given back when an allocation fails, so that the end (a line completed,
// the output flushed) has some memory to work with.
void* spare = nullptr;

void out_of_memory() {
  static bool ending = false;
  // An allocation that fails while the program ends: nothing more is tried.
  if (ending) _Exit(1);
  ending = true;
  free(spare);
  spare = nullptr;
  char task[400];
  const FmtArg parts[] = {fmt_arg(task_what), fmt_arg(task_name)};
  format_args(task, sizeof task, task_name[0] != '\0' ? "%s: %s" : "%s", parts, 2);
  fatal(kNoMemory, static_cast<const char*>(task));
}

}  // namespace

void install_memory_handler() {
  if (spare == nullptr) spare = malloc(size_t{256} << 10);
  std::set_new_handler(out_of_memory);
}

MemoryTask::MemoryTask(const char* what, const char* name) : what_(task_what), name_(task_name) {
  task_what = what;
  task_name = name != nullptr ? name : "";
}

MemoryTask::~MemoryTask() {
  task_what = what_;
  task_name = name_;
}
