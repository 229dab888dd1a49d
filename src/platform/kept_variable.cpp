// An environment variable read on every line, kept while the environment
// stays as it was (see platform.h).
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

extern char** environ;

namespace {

// Whether the environment is the one the value was found in. Setting a new
// variable adds an entry at the end (or moves the array), removing one moves
// the entries after it down (the last entry changes), and setting a variable
// anew replaces its entry: each shows in one of these comparisons.
bool unchanged(const KeptVariable& k, char** env) {
  if (!k.known || env != k.env) return false;
  if (env == nullptr) return true;
  if (env[k.count] != nullptr) return false;
  if (k.count > 0 && env[k.count - 1] != k.last) return false;
  return k.index < 0 || env[k.index] == k.entry;
}

}  // namespace

const char* platform_getenv_shown_kept(const char* name, KeptVariable& kept) {
  char** const env = environ;
  if (unchanged(kept, env)) return kept.value;
  kept = KeptVariable{};
  kept.known = true;
  kept.env = env;
  if (env != nullptr) {
    while (env[kept.count] != nullptr) ++kept.count;
    if (kept.count > 0) kept.last = env[kept.count - 1];
    // The variable's own entry is the one whose value getenv gives.
    const char* raw = platform_getenv_raw(name);
    for (size_t i = 0; raw != nullptr && i < kept.count; ++i) {
      const char* eq = std::strchr(env[i], '=');
      if (eq != nullptr && eq + 1 == raw) {
        kept.index = static_cast<long>(i);
        kept.entry = env[i];
      }
    }
  }
  kept.value = platform_getenv_shown(name);
  return kept.value;
}
