// Hook for tests of the program-file writer: patching a file other than the
// running program (a copy of it), so that no test patches its own binary.
#pragma once

#include "settings/program_file.h"

// As open_program_file, for the program file at path.
ProgramFile* open_program_file_at(const char* path);
