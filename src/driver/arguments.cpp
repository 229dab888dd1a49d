// Start-up treatment of the replacement tables: every slot that holds a
// name, a ',' and a replacement word is cut at its ',' so that everything
// that prints the slot shows only the name.
#include <cstring>

#include "driver/driver.h"
#include "input/input.h"
#include "platform/text.h"

namespace {

void cut_slot(char* slot) {
  // The ',' must lie inside the 17-byte name slot (dfmt rows are longer
  // slots whose first 17 bytes serve as a name slot).
  char name[kNameSlot];
  memcpy(name, slot, kNameSlot - 1);
  name[kNameSlot - 1] = '\0';
  if (const char* comma = sjis_strchr(name, ',')) slot[comma - name] = '\0';
}

void cut_table(char (*slots)[kNameSlot], int count) {
  for (int i = 0; i < count; ++i) cut_slot(slots[i]);
}

}  // namespace

void prepare_arguments(int, char**) {
  cut_table(settings.wam, 12);
  cut_table(settings.replace, 7);
  cut_slot(settings.dfmt[10]);
  cut_slot(settings.dfmt[11]);
  for (int i = 0; i < kSolarCount; ++i) cut_slot(settings.calendars[i].names[0]);
  // Rewriting the words themselves by these tables is not done yet: every
  // command-line word is taken as typed.
}
