// apply_word: the one interpreter of option words. The first byte of a word
// (and for some forms a character inside it) decides what the word does:
// line prefix, resource files, layout replacement or edit, layout mark,
// filter, repeat, cyclic condition, variable assignment, next and last.
// A word it does not take is a date word.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "driver/driver.h"
#include "platform/fatal.h"
#include "input/input.h"
#include "output/output.h"
#include "text/sjis.h"
#include "settings/resource.h"
#include "settings/settings_table.h"

namespace {

constexpr size_t kWordBuffer = 80;

bool is_decimal(int c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(int c) { return is_decimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// '~' and ''' words: the prefix of every output line grows by the word.
void prefix_word(const char* word) {
  append_text(settings.line, kTextSlot, word + 1);
  const char* rest = word;
  while (*rest == '~' || *rest == '\'') ++rest;
  if (strcmp(rest, "!") == 0) {
    // The command is this program: it runs by its own path.
    note_self_command(strnlen(settings.line, kTextSlot), program_name);
    append_text(settings.line, kTextSlot, program_name);
  }
  append_text(settings.line, kTextSlot, " ");
}

// Layout edit: "\" upper-cases the layout, "\text" appends, "e\text" puts
// the text before the last e of the layout (replacing it when the text is
// empty or starts with e in either case).
void edit_layout(const char* word) {
  char* layout = settings.layout;
  if (strcmp(word, "\\") == 0) {
    for (char* p = layout; *p; ++p) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
    }
    return;
  }
  if (word[0] == '\\') {
    append_text(layout, kTextSlot, word + 1);
    return;
  }
  const char e = word[0] == ':' ? '=' : word[0];
  const char* text = word + 2;
  const char* at = strrchr(layout, e);
  if (at == nullptr || e == '\0') return;
  const bool drop = text[0] == '\0' || ascii_upper(static_cast<unsigned char>(text[0])) ==
                                           ascii_upper(static_cast<unsigned char>(e));
  char edited[kTextSlot] = {};
  append_text(edited, kTextSlot, layout, static_cast<size_t>(at - layout));
  append_text(edited, kTextSlot, text);
  append_text(edited, kTextSlot, drop ? at + 1 : at);
  store_slot(layout, kTextSlot, edited);
}

// Layout mark: the first match of the pattern is put between '!' marks so
// that only the marked columns set the repeat step and the page key.
void mark_layout(const char* pattern) {
  char* layout = settings.layout;
  const char* at = find_pattern(layout, pattern);
  if (at == nullptr) return;
  char marked[kTextSlot] = {};
  if (layout[0] != '!') append_text(marked, kTextSlot, "!");
  append_text(marked, kTextSlot, layout, static_cast<size_t>(at - layout));
  // The matched text itself is marked: a '?' of the pattern keeps the
  // layout's own letter.
  const size_t len = strlen(pattern);
  append_text(marked, kTextSlot, "!");
  append_text(marked, kTextSlot, at, len);
  append_text(marked, kTextSlot, "!");
  append_text(marked, kTextSlot, at + len);
  store_slot(layout, kTextSlot, marked);
}

void filter_word(const char* word) {
  const char f = word[0];
  const char* p = word + 1;
  if (*p == f) {
    line_filter.stop_after_match = 0;
    ++p;
  } else {
    line_filter.stop_after_match = 1;
  }
  if (*p == '~') {
    line_filter.sense = 0;
    ++p;
  } else {
    line_filter.sense = 1;
  }
  store_slot(line_filter.pattern, kFilterPattern, p);
}

// The first of the listed bytes (in list order) that occurs in text.
char first_listed(const char* text, const char* list) {
  for (const char* c = list; *c; ++c) {
    if (strchr(text, *c) != nullptr) return *c;
  }
  return 0;
}

// The number at p as parse_long reads it (a lone sign is an infinity):
// returns the first byte after it.
const char* skip_long(const char* p) {
  if ((*p == '+' || *p == '-') && !is_hex_digit(static_cast<unsigned char>(p[1]))) return p + 1;
  if (*p == '0') {
    while (is_hex_digit(static_cast<unsigned char>(*p))) ++p;
    return p;
  }
  if (*p == '+' || *p == '-') ++p;
  while (is_decimal(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Whether the text is one number, perhaps with one '.' after it (9. is 9,
// as the built-in month name 長月 writes it).
bool whole_number(const char* text) {
  const char* end = skip_long(text);
  return end != text && (end[0] == '\0' || (end[0] == '.' && end[1] == '\0'));
}

// Whether a number stands at p (a lone sign is an infinity).
bool number_at(const char* p) { return skip_long(p) != p; }

// Whether the repeat grammar reads the whole text after the '*': a head
// [sign][count][unit], then parts in any order, each at most once: '/'
// divisor, '(' pages [unit] ')', and the pause after the first ')' (the
// reader finds each by its mark). The divisor and the pages need their
// number, a '(' its ')'.
bool whole_repeat(const char* b) {
  const char* p = b;
  if (*p == '+' || *p == '-') ++p;
  while (is_decimal(static_cast<unsigned char>(*p))) ++p;
  if (*p != '\0' && strchr("YMPABCDympabcd", *p) != nullptr) ++p;
  bool divisor = false, pages = false, pause = false;
  while (*p == '/' || *p == '(' || *p == ')') {
    const char mark = *p++;
    if (mark == '/') {
      if (divisor || !number_at(p)) return false;
      divisor = true;
      p = skip_long(p);
      continue;
    }
    if (mark == '(') {
      if (pages || !number_at(p)) return false;
      pages = true;
      p = skip_long(p);
      if (*p != '\0' && strchr("YMDymd", *p) != nullptr) ++p;
      if (*p++ != ')') return false;
      if (pause) continue;
    } else if (pause) {
      return false;
    }
    // The first ')', of the pages or alone, is followed by the pause.
    pause = true;
    if (number_at(p)) p = skip_long(p);
  }
  return *p == '\0';
}

// Repeat word: *[count][unit][/divisor][(pages[unit])][)pause]
void repeat_word(char* b) {
  // Text the grammar does not read would be dropped: *M3 would repeat
  // monthly without end.
  if (!whole_repeat(b)) fatal("繰り返し指定が不正です: *%s\n", b);
  // Every number of it fits its 32 bits.
  for (const char* p = b; *p != '\0'; ++p) {
    const bool starts = is_hex_digit(static_cast<unsigned char>(*p)) &&
                        (p == b || !is_hex_digit(static_cast<unsigned char>(p[-1])));
    if (starts && !number_fits(p)) fatal("数が大きすぎます: %s\n", b - 1);
  }
  if (char* close = strchr(b, ')')) paging.pause_seconds = parse_long(close + 1);
  if (char* slash = strchr(b, '/')) {
    repeat_state.divisor = parse_long(slash + 1);
    if (repeat_state.divisor == 0) repeat_state.divisor = 1;
  }
  repeat_state.limit = kPlusInf;
  char* open = strchr(b, '(');
  if (open != nullptr) {
    *open = '\0';
    int32_t n = parse_long(open + 1);
    if (n == 0) n = 1;
    if (n < 0) n = kPlusInf;
    paging.pages_left = n;
    const char unit = first_listed(open + 1, "YMDymd");
    paging.unit = static_cast<uint8_t>(ascii_upper(static_cast<unsigned char>(unit)));
    if (unit == 0) repeat_state.limit = n;
  }
  const char unit = first_listed(b, "YMPABCDympabcd");
  repeat_state.unit = unit == 0 ? 'D' : static_cast<uint8_t>(ascii_upper(static_cast<unsigned char>(unit)));
  repeat_state.count = parse_decimal(b);
  if (repeat_state.count == 0) repeat_state.count = b[0] == '-' ? -1 : 1;
  // The columns step years and months by the count's low 16 bits: a count
  // beyond them would wrap (65536 years a step of none, 32768 backwards).
  if ((repeat_state.unit == 'Y' || repeat_state.unit == 'M') &&
      (repeat_state.count < INT16_MIN || repeat_state.count > INT16_MAX)) {
    if (open != nullptr) *open = '(';
    fatal("数が大きすぎます: %s\n", b - 1);
  }
}

// A condition that names nothing in the condition tables would be dropped
// without effect: refused with the word. Per-day words come again every
// day, so the entry last found good is not searched again.
// The word, cut at its first '/', is made whole again for the message.
void check_condition_names(const char* name, const char* other, char* word, char* slash) {
  static char good[kConditionText] = {};
  char entry[kConditionText];
  const size_t name_len = strlen(name);
  const size_t other_len = strlen(other);
  // An entry beyond the pending text's room is refused when it is queued.
  if (name_len + other_len + 3 > sizeof entry) return;
  memcpy(entry, name, name_len);
  entry[name_len] = '/';
  memcpy(entry + name_len + 1, other, other_len);
  memcpy(entry + name_len + 1 + other_len, ",", 2);
  if (strcmp(entry, good) == 0) return;
  if (!condition_names_something(entry)) {
    *slash = '/';
    fatal("不明な条件です: %s\n", word);
  }
  memcpy(good, entry, sizeof entry);
}

// Condition word: a numeric a/m merges at once; anything else is queued as
// "name/other," for the condition resolver.
void condition_word(char* word, char* slash) {
  *slash = '\0';
  const char* left = word;
  const char* right = slash + 1;
  const size_t left_len = strlen(left);
  const bool left_numeric = is_digit_or_sign(static_cast<unsigned char>(word[0])) && left_len > 0 &&
                            is_digit_or_sign(static_cast<unsigned char>(left[left_len - 1]));
  if (left_numeric && (right[0] == '\0' || is_digit_or_sign(static_cast<unsigned char>(right[0])))) {
    // Both parts are read whole: 2027/2/1/5 or 3/7x would drop their rest.
    if (*skip_long(left) != '\0' || *skip_long(right) != '\0' || !number_fits(left) || !number_fits(right)) {
      *slash = '/';
      fatal("不明な条件です: %s\n", as_typed(word));
    }
    int32_t residue = 0;
    int32_t modulus = 0;
    if (!merge_congruence(pending.residue, pending.modulus, parse_long(left), parse_long(right),
                          residue, modulus))
      fatal("解がありません\n");
    pending.residue = residue;
    pending.modulus = modulus;
    return;
  }
  const char* name = left_numeric ? right : left;
  const char* other = left_numeric ? left : right;
  check_condition_names(name, other, word, slash);
  queue_condition(name, other, ",");
}

// name=value or name:value sets a one-element numeric setting.
void assignment(const char* word, char* sep) {
  *sep = '\0';
  char* value = sep + 1;
  const SettingEntry* row = find_variable(word);
  if (row == nullptr) {
    warn("%s は未定義変数です\n",
         word);
    return;
  }
  const unsigned char c1 = static_cast<unsigned char>(word[0]);
  int32_t v;
  const unsigned char v0 = static_cast<unsigned char>(value[0]);
  if (v0 == '\0') {
    v = (c1 >= 'A' && c1 <= 'Z') ? kPlusInf : kNone;
  } else if (v0 == ' ' || v0 == '\t' || !is_digit_or_sign(v0) || !whole_number(value)) {
    // A date expression; also a value that is more than a number, as the
    // dates 2026-12-25 and 令和8年12月25日 (the parser refuses what is
    // neither, such as 100日).
    char* text[1] = {value};
    v = parse_date(0, text, apply_word);
  } else {
    if (!number_fits(value)) fatal("数が大きすぎます: %s\n", as_typed(value));
    v = parse_long(value);
  }
  write_number(*row, 0, v);
}

void next_or_last(const char* word) {
  int32_t n = 1;
  if (const char* plus = strchr(word, '+')) {
    while (*plus == '+') {
      ++n;
      ++plus;
    }
    if (*plus != '\0') {
      // The count after the '+' is read whole.
      if (!whole_number(plus) || !number_fits(plus)) fatal("不明な条件です: %s\n", as_typed(word));
      n = cal::add(n, cal::sub(parse_long(plus), 1));
    }
  }
  if (starts_with_nocase(word, "last")) {
    settings.pv = cal::sub(settings.pv, n);
  } else {
    settings.pv = cal::sub(cal::add(cal::add(settings.pv, n), pending.next_offset), 1);
    pending.next_offset = 1;
  }
}

// How deep the words being applied lie in resource and comment files.
int16_t file_word_depth = 0;

// A layout word of the command line (or of the environment variable named
// after the program): the layout it leaves is the command line's.
void note_layout_word() {
  if (file_word_depth == 0) memcpy(command_line_layout, settings.layout, sizeof command_line_layout);
}

// The word forms from the resource word on; word is a writable copy.
int16_t apply_form(char* word) {
  const unsigned char c1 = static_cast<unsigned char>(word[0]);
  const unsigned char c2 = c1 ? static_cast<unsigned char>(word[1]) : 0;
  if (c1 == '\0') return 0;
  if (c1 == '+' && !is_decimal(c2)) {
    resource_word(word, program_name);
    return 1;
  }
  if (c1 == '/' || (c1 == '-' && !is_decimal(c2))) {
    store_slot(settings.layout, kTextSlot, word + 1);
    note_layout_word();
    return 1;
  }
  if (c1 == '\\' || (!is_sjis_lead(c1) && c2 == '\\')) {
    edit_layout(word);
    note_layout_word();
    return 1;
  }
  if (c1 == '!' && c2 != '\0') {
    mark_layout(word + 1);
    note_layout_word();
    return 1;
  }
  if (c1 == '=' || c1 == ':') {
    filter_word(word);
    return 1;
  }
  if (c1 == '*') {
    repeat_word(word + 1);
    return 1;
  }
  if (is_place_word(word)) {
    place_word(word);
    return 1;
  }
  // R8/12/20, 2027/2/1 and the like are dates, not conditions.
  if (is_slashed_date(word)) return 0;
  if (char* slash = sjis_strchr(word, '/')) {
    condition_word(word, slash);
    return 1;
  }
  char* sep = sjis_strchr(word, ':');
  if (sep == nullptr) sep = sjis_strchr(word, '=');
  if (sep != nullptr) {
    if (is_digit_or_sign(c1)) return 0;
    assignment(word, sep);
    return 1;
  }
  if (starts_with_nocase(word, "last") || starts_with_nocase(word, "next")) {
    next_or_last(word);
    return 1;
  }
  return 0;
}

}  // namespace

char command_line_layout[kTextSlot] = "";

int16_t apply_file_word(const char* word) {
  ++file_word_depth;
  const int16_t applied = apply_word(word);
  --file_word_depth;
  return applied;
}

int16_t apply_word(const char* word) {
  char copy[kWordBuffer];
  copy_text(copy, sizeof copy, word);
  if (copy[0] == '~' || copy[0] == '\'') {
    prefix_word(copy);
    if (copy[0] == '~') return 1;
    char* rest = copy;
    while (*rest == '~' || *rest == '\'') ++rest;
    return apply_form(rest);
  }
  return apply_form(copy);
}
