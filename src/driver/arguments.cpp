// Start-up rewriting of the command-line words. The replacement tables are
// cut at their ',' first, so that everything that prints a slot shows only
// its name; then every word equal to a slot's name is replaced by the text
// after the name, a leading leap prefix becomes '-', and '#' becomes ','
// (a comma the shell would otherwise split a word at). Full-width digits
// become ASCII ones before a word is classified, except in the words whose
// text is printed or matched (prefix, layout and filter words).
#include <cstring>
#include <memory>

#include "driver/driver.h"
#include "input/input.h"
#include "text/sjis.h"
#include "settings/replacement_tables.h"

namespace {

// The rewritten words, one after the other. The program rewrites its words
// once, so they live for the rest of the run; a further call (tests) frees
// the words of the one before.
std::unique_ptr<char[]> rewritten;
// The words as typed, beside the start of each rewritten one, so that a
// message about a rewritten word names the word the user typed.
std::unique_ptr<const char*[]> typed;
std::unique_ptr<const char*[]> starts;
int word_count = 0;

const char* typed_form(const char* word) {
  for (int k = 0; k < word_count; ++k) {
    if (word == starts[k]) return typed[k];
  }
  return word;
}

// Words whose text is printed or matched as it is: the line prefix, the
// layout and its edits and marks, the filter.
bool keeps_wide_digits(const char* word) {
  const unsigned char c1 = static_cast<unsigned char>(word[0]);
  return c1 != '\0' && (strchr("~'/\\!=:", c1) != nullptr || (!is_sjis_lead(c1) && word[1] == '\\'));
}

// Room for a rewritten word: never longer than the word, or than a
// replacement (under 17 bytes) after a sign.
size_t room_for(const char* word) {
  const size_t len = strlen(word);
  return (len > kNameSlot ? len : kNameSlot) + 2;
}

// Replaces text in place by the replacement of the first slot whose name is
// the whole text. text has room for kNameSlot bytes at least: a replacement
// is shorter than a name slot.
void replace_word(char* text, const ReplacementTable& table) {
  const size_t len = strlen(text);
  for (int k = 0; k < table.count; ++k) {
    const char* slot = table.first + k * kNameSlot;
    // Name and replacement both lie inside the slot's first 17 bytes; the
    // dfmt entries go on beyond them.
    const size_t name_len = strnlen(slot, kNameSlot - 1);
    if (name_len != len || memcmp(slot, text, len) != 0) continue;
    const size_t rep_len = name_len + 1 < kNameSlot ? strnlen(slot + name_len + 1, kNameSlot - 1 - name_len) : 0;
    memmove(text, slot + name_len + 1, rep_len);
    text[rep_len] = '\0';
    return;
  }
}

void rewrite_word(const char* word, const char leap[2], char* copy) {
  char* part = copy;
  const char* rest = word;
  if (leap[0] != '\0' && word[0] == leap[0] && word[1] == leap[1]) {
    *part++ = '-';
    rest = leap[1] != '\0' ? word + 2 : word + 1;
  }
  memcpy(part, rest, strlen(rest) + 1);
  for (const ReplacementTable& table : replacement_tables) replace_word(part, table);
  for (char* p = sjis_strchr(part, '#'); p != nullptr; p = sjis_strchr(p + 1, '#')) *p = ',';
  if (!keeps_wide_digits(copy)) wide_digits_to_ascii(copy);
}

}  // namespace

void prepare_arguments(int count, char** words) {
  for (const ReplacementTable& table : replacement_tables) {
    for (int k = 0; k < table.count; ++k) {
      char* slot = table.first + k * kNameSlot;
      const int cut = slot_cut_position(slot);
      if (cut >= 0) slot[cut] = '\0';
    }
  }
  const char leap[2] = {settings.dfmt[kLeapMonthPrefix][0], settings.dfmt[kLeapMonthPrefix][0] != '\0' ? settings.dfmt[kLeapMonthPrefix][1] : '\0'};
  size_t total = 0;
  for (int k = 1; k < count; ++k) total += room_for(words[k]);
  rewritten.reset(new char[total > 0 ? total : 1]);
  typed.reset(new const char*[count > 0 ? count : 1]);
  starts.reset(new const char*[count > 0 ? count : 1]);
  word_count = 0;
  char* copy = rewritten.get();
  for (int k = 1; k < count; ++k) {
    const size_t room = room_for(words[k]);
    rewrite_word(words[k], leap, copy);
    if (strcmp(copy, words[k]) != 0) {
      typed[word_count] = words[k];
      starts[word_count++] = copy;
    }
    words[k] = copy;
    copy += room;
  }
  typed_word_lookup = typed_form;
}
