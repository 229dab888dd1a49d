/*
 * Knows which addresses in the settings block start a replacement slot and where a slot's text is
 * cut, which lets patch_program match uncut file bytes with cut memory.
 */
#include "settings/replacement_tables.h"

#include <cstring>

#include "text/sjis.h"
#include "settings/settings.h"

const ReplacementTable replacement_tables[kReplacementTables] = {
    {settings.wam[0], 12},
    {settings.replace[0], 7},
    {settings.dfmt[kLunisolarTitle], 1},
    {settings.dfmt[kSolarMonthTitle], 1},
    {settings.calendars[kCalF].names[0], 1},
    {settings.calendars[kCalG].names[0], 1},
    {settings.calendars[kCalH].names[0], 1},
    {settings.calendars[kCalI].names[0], 1},
    {settings.calendars[kCalJ].names[0], 1},
};

int slot_cut_position(const char* slot) {
  // dfmt entries are longer slots: only their first 17 bytes are a name slot.
  char name[kNameSlot];
  // Reads 16 bytes even past an earlier NUL, so the caller must supply that many.
  memcpy(name, slot, kNameSlot - 1);
  name[kNameSlot - 1] = '\0';
  const char* comma = sjis_strchr(name, ',');
  return comma ? static_cast<int>(comma - name) : -1;
}

bool is_replacement_slot(const void* storage) {
  const char* p = static_cast<const char*>(storage);
  for (const ReplacementTable& table : replacement_tables) {
    for (int k = 0; k < table.count; ++k) {
      // Compares addresses, not contents: a pointer inside a slot does not match.
      if (p == table.first + k * kNameSlot) return true;
    }
  }
  return false;
}
