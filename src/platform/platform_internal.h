// What the files of the platform layer share with each other, and with no
// one else.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "text/encode.h"

namespace platform_internal {

// Initialises the platform on first use.
void ensure_init();
// Ends the program without writing more standard output.
[[noreturn]] void end_now(int status);
// A fixed buffer as a sink: text that does not fit is noted as overflow.
ByteSink fixed_sink(char* buf, size_t cap, size_t* len);

// A command being run, so that a break reaches it as well.
extern volatile pid_t command_pid;
// Depth of commands run by commands: the marker in the environment, and
// the deepest level at which this program still runs commands.
inline constexpr char kDepthVariable[] = "ZARNLT_DEPTH";
inline constexpr int kMaxCommandDepth = 2;
extern int command_depth;
// The program's own file, for commands that run this same program.
extern char self_path[4096];
// Commands are not run (tests and fuzz targets).
extern bool no_commands;

}  // namespace platform_internal
