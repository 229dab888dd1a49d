// Stores of resource values. The program file side is not built yet:
// opening it fails, and values reach memory only.
#include "settings/program_file.h"

#include <cstring>

#include "platform/fatal.h"
#include "settings/settings.h"

struct ProgramFile {};

uint32_t comment_generation = 0;

ProgramFile* open_program_file() { fatal("プログラムを読み込めません\n"); }

void close_program_file(ProgramFile*) {}

void patch_program(ProgramFile*, void* storage, size_t n, const void* bytes) {
  if (storage == static_cast<void*>(settings.comment)) ++comment_generation;
  memcpy(storage, bytes, n);
}
