// The settings table: binds every setting's name to its storage, element
// type and element count. Rows stand in a fixed order that both lookups
// rely on (the first matching row wins); several rows may share storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/settings.h"

enum SettingType : uint8_t {
  kTypeByte = 0,
  kTypeInt32 = 1,
  kTypeEight = 2,
  kTypeName = 3,
  kTypeFormat = 4,
  kTypeText = 5,
  kTypeCommand = 6,
};

struct SettingEntry {
  const char* name;  // an empty name ends the table
  uint8_t type;
  uint8_t count;
  unsigned char* target;  // first element; element k lies k * size after it
};

constexpr int kSettingRows = 198;
extern const SettingEntry setting_table[kSettingRows + 1];

// Size in bytes of one element of a type (0 for command rows).
size_t element_size(uint8_t type);

// Command-line lookup: the first one-element byte or 32-bit row whose name
// begins with the key of the word (its first byte, or its first two bytes
// when the first is U, u, D, d, S or s and the second an ASCII letter).
const SettingEntry* find_variable(const char* word);

// Resource lookup: the first row whose name the keyword begins with.
const SettingEntry* find_setting(const char* keyword);

// Reads and writes one numeric element of a row (type 0 or 1).
int32_t read_number(const SettingEntry& row, int index);
void write_number(const SettingEntry& row, int index, int32_t value);
