// Applying one command word, as a resource file's command entries do. This
// is the one call from the settings subsystem up into the driver.
#pragma once

#include <cstdint>

// 1 when the word was an option, setting, filter, repeat, resource or
// condition word and has been applied; 0 for a date word.
int16_t apply_word(const char* word);
