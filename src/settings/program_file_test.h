// Hook for tests of the program-file writer: patching a file other than the
// running program (a copy of it), so that no test patches its own binary.
#pragma once

#include "settings/program_file.h"

// As open_program_file, for the program file at path.
ProgramFile* open_program_file_at(const char* path);

// While set, write mode is refused as if the program file could not be
// read, so that a harness running arbitrary words never patches a binary.
void program_file_set_refused(bool refused);
