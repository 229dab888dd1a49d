// What the benchmarks share: the program's output goes to /dev/null, and a
// whole run of the program on a command line.
#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"
#include "platform/platform_test.h"

namespace bench {

// Once per benchmark binary, before the first run.
inline bool quiet_output() {
  static const bool done = [] {
    platform_init();
    platform_set_fds(open("/dev/null", O_WRONLY), 2);
    return true;
  }();
  return done;
}

// Runs the program once on the words that follow the program name.
inline void run_once(const std::vector<std::string>& words) {
  std::vector<std::string> copy = words;
  copy.insert(copy.begin(), "zarnlt");
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  run_program(static_cast<int>(copy.size()), argv.data());
}

}  // namespace bench
