// The replacement tables of the command-line words: runs of name slots of
// the settings block whose slots hold a name, a ',' and the word that
// replaces a command-line word equal to the name. At start-up every slot of
// them is cut at its ',', so that printing it shows the name only; the
// replacement then follows the name's terminator inside the slot.
#pragma once

#include <cstddef>

struct ReplacementTable {
  char* first;  // slot 0; slot k lies k * kNameSlot bytes after it
  int count;
};

// In the order in which a word is compared with them: wam, replace, dfmt
// entries 10 and 11 (their first 17 bytes), the titles of the solar
// calendars F to J.
constexpr int kReplacementTables = 9;
extern const ReplacementTable replacement_tables[kReplacementTables];

// Where the start-up cut ends the name of a slot: the first ',' among its
// first 16 bytes (a double-byte character is one unit), or -1.
int slot_cut_position(const char* slot);

// True when storage is the start of a slot of a replacement table.
bool is_replacement_slot(const void* storage);
