// Writing settings: every value a resource file stores reaches memory through
// patch_program, and, when a program file is open, the program file too, so
// that it becomes a built-in value of the next run.
#pragma once

#include <cstddef>
#include <cstdint>

// An open program file being patched; nullptr means memory only.
struct ProgramFile;

// Opens the running program's file for patching; ends the program with
// "プログラムを読み込めません" when it cannot find or read its settings, and
// with "プログラムに書き込めません" when it cannot write it. Opens nested in
// an open one share it.
ProgramFile* open_program_file();
// Ends the patching: what has been written replaces the program file.
void close_program_file(ProgramFile* file);

// Stores n new bytes into the storage of one setting element. With a file,
// the file's bytes at the element's place must equal the old bytes in
// memory before they are overwritten; a failure ends the program.
void patch_program(ProgramFile* file, void* storage, size_t n, const void* bytes);

