// Resource files: settings set by their full names, command words, section
// keys and echo, and the search of the current directory, ZARNPATH and the
// installed examples.
#include "settings/resource.h"

#include <cstring>
#include <string>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/sjis.h"
#include "platform/text_file.h"
#include "settings/program_file.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

// The installed directory of the example files, searched last; the build
// names it from the install prefix.
#ifndef ZARNLT_EXAMPLES_DIR
#define ZARNLT_EXAMPLES_DIR ""
#endif

namespace {

constexpr const char* kExamplesDir = ZARNLT_EXAMPLES_DIR;

constexpr const char* kCannotOpen = "ファイルを開けません: %s\n";
constexpr const char* kNoSetting = "変数が見つかりません: %s %d 行目: %s\n";
constexpr const char* kBeingLoaded = "読み込み中のファイルは読み込めません: %s\n";
constexpr const char* kTooDeep = "リソースファイルの入れ子が深すぎます (%d 段まで): %s\n";
constexpr const char* kTooMany = "リソースファイルの読み込みが多すぎます (%d 回まで): %s\n";
constexpr const char* kOpenQuote = "引用符が閉じていません: %s\n";
constexpr const char* kLineFeedInQuote = "引用符の中に改行があります: %s %d 行目\n";

// Resource files may load others through their command words. A file that
// is being loaded on the current chain is refused at once (it would load
// itself without end); the depth of the chain and the number of loads that
// one outermost load sets off are bounded as well, since files that each
// load the next one several times multiply the work at every level.
constexpr int kMaxNesting = 16;
constexpr int kMaxNestedLoads = 1000;
int nesting = 0;
int nested_loads = 0;
FileStamp chain[kMaxNesting];
int chain_length = 0;

bool on_chain(const FileStamp& file) {
  for (int i = 0; i < chain_length; ++i) {
    if (chain[i].device == file.device && chain[i].inode == file.inode) return true;
  }
  return false;
}

// Echoed bytes wait here until they end on a whole character, so that a
// double-byte character split between a skipped byte and a token still
// reaches the terminal as one.
std::string echo_wait;

void echo_flush(bool all) {
  size_t whole = 0;
  for (size_t i = 0; i < echo_wait.size();) {
    const size_t len = is_sjis_lead(static_cast<uint8_t>(echo_wait[i])) ? 2 : 1;
    if (i + len > echo_wait.size()) break;
    i += len;
    whole = i;
  }
  if (all) whole = echo_wait.size();
  if (whole == 0) return;
  if (resource_echo != nullptr) resource_echo(echo_wait.data(), whole);
  echo_wait.erase(0, whole);
}

// One resource text being read: its bytes, the read position and the load
// mode (echo on or off, section key).
struct Reader {
  const std::string* text;
  size_t pos;
  bool echo;
  unsigned char key;
  bool at_end_mark;  // a '$' token was met: nothing after it is read
  int last;          // the last byte consumed, -1 before the first
  bool open_quote;   // the input ended inside a quoted token
  const char* name;  // the file, for messages
  size_t token_at = 0;   // where the last token began
  size_t counted = 0;    // line feeds are counted up to here
  int line = 1;          // the line of `counted`

  // The line of a position at or after the last one asked for.
  int line_at(size_t at) {
    for (; counted < at && counted < text->size(); ++counted) line += (*text)[counted] == '\n';
    return line;
  }

  bool eof() const { return at_end_mark || pos >= text->size(); }
  int peek() const { return eof() ? -1 : static_cast<unsigned char>((*text)[pos]); }
  int get() {
    if (eof()) return -1;
    last = static_cast<unsigned char>((*text)[pos++]);
    return last;
  }
  void show(int c) {
    if (echo) echo_wait.push_back(static_cast<char>(c));
  }
};

// The pending token: the token just read, or one held back for the next
// request. A quoted token keeps its opening '"' in front of its text.
char pending[kTokenBuffer];
bool held = false;
char result[kTokenBuffer];

bool is_token_byte(int c) { return c >= 0x21 && c <= 0x7E && c != ','; }

// Bytes of a token go into the pending buffer while they fit; a token that
// does not fit is cut before the first character that does not.
struct TokenText {
  size_t len = 0;
  bool full = false;
  void put(const char* bytes, size_t n) {
    if (full || len + n > kTokenBuffer - 1) {
      full = true;
      return;
    }
    memcpy(pending + len, bytes, n);
    len += n;
  }
};

// Skips separators and comments. True at the first byte of a token, false
// at the end of the input or at a '$' end mark.
bool skip_to_token(Reader& r) {
  bool copied_lf = false;
  for (;;) {
    const int c = r.peek();
    if (c < 0) return false;
    if (c == '#') {
      r.get();
      // '#' and the section key: the rest of the line is data.
      if (r.peek() == r.key) {
        r.get();
        continue;
      }
      while (r.peek() >= 0 && r.peek() != '\n') r.get();
      continue;
    }
    if (c == '$') {
      r.at_end_mark = true;
      return false;
    }
    if (is_token_byte(c)) return true;
    r.get();
    // Runs of empty lines are echoed as one.
    if (!(c == '\n' && copied_lf)) r.show(c);
    copied_lf = c == '\n';
  }
}

// Whether the rest of the input holds blanks and control bytes alone.
bool only_blanks_after(const Reader& r) {
  for (size_t i = r.pos; i < r.text->size(); ++i) {
    if (static_cast<unsigned char>((*r.text)[i]) > ' ') return false;
  }
  return true;
}

// Reads a plain or quoted token into the pending buffer. False when the
// input ends inside a quoted token, which is then lost.
bool read_token_text(Reader& r) {
  TokenText t;
  r.token_at = r.pos;
  const int first = r.get();
  r.show(first);
  char b = static_cast<char>(first);
  t.put(&b, 1);
  if (first == '"') {
    bool blank_tail = false;  // nothing but blanks after the line feed met
    for (;;) {
      const int c = r.get();
      if (c < 0) return false;
      // A line feed is written \n: a raw one would take the lines after it
      // into the text. One followed by nothing but blanks and line ends is
      // the end of a file whose last quote was left open.
      if (c == '\n' && !blank_tail) {
        if (!only_blanks_after(r)) {
          echo_flush(true);
          fatal(kLineFeedInQuote, r.name, r.line_at(r.token_at));
        }
        blank_tail = true;
      }
      r.show(c);
      if (c == '"') break;
      if (is_sjis_lead(static_cast<uint8_t>(c))) {
        // The second byte of a double-byte character is never an escape.
        const int d = r.get();
        if (d < 0) return false;
        r.show(d);
        const char two[2] = {static_cast<char>(c), static_cast<char>(d)};
        t.put(two, 2);
        continue;
      }
      b = static_cast<char>(c);
      if (c == '\\') {
        const int d = r.get();
        if (d < 0) return false;
        r.show(d);
        b = d == 'n' ? '\n' : d == 't' ? '\t' : static_cast<char>(d);
      }
      t.put(&b, 1);
    }
  } else {
    for (;;) {
      const int c = r.peek();
      if (c < 0) break;
      r.get();
      r.show(c);
      if (is_token_byte(c)) {
        b = static_cast<char>(c);
        t.put(&b, 1);
        continue;
      }
      if (is_sjis_lead(static_cast<uint8_t>(c))) {
        const int d = r.get();
        if (d < 0) break;
        r.show(d);
        const char two[2] = {static_cast<char>(c), static_cast<char>(d)};
        t.put(two, 2);
        continue;
      }
      break;  // any other byte ends the token and goes with it
    }
  }
  pending[t.len] = '\0';
  return true;
}

enum class Request { kKeyword, kNumber, kText, kCommand };

struct Answer {
  bool none;         // only a keyword request answers none
  const char* text;  // valid until the next request
};

// The answers at the end of the input, after a discarded held-back token,
// and after a '$' end mark (where numbers and commands read as empty).
// After a quoted token that the input ended in, every list ends as with
// ';': the setting being read keeps the values it had.
Answer end_answer(Request request, bool end_mark, bool open_quote = false) {
  if (open_quote) return {request == Request::kKeyword, request == Request::kKeyword ? "" : ";"};
  switch (request) {
    case Request::kKeyword: return {true, ""};
    case Request::kNumber: return {false, end_mark ? "" : "0"};
    case Request::kText: return {false, ""};
    case Request::kCommand: return {false, end_mark ? "" : ";"};
  }
  return {true, ""};
}

Answer answer(Reader& r, Request request) {
  if (held) {
    held = false;
    return end_answer(request, r.at_end_mark, r.open_quote);
  }
  if (r.open_quote || !skip_to_token(r)) return end_answer(request, r.at_end_mark, r.open_quote);
  if (!read_token_text(r)) {
    // The quoted token is lost; the setting it was for stays as it was.
    r.open_quote = true;
    echo_flush(true);
    warn(kOpenQuote, r.name);
    return end_answer(request, r.at_end_mark, true);
  }
  const size_t len = strlen(pending);
  const bool quoted = pending[0] == '"';
  switch (request) {
    case Request::kKeyword:
      if (pending[len - 1] == ':') return {false, pending};
      held = true;
      return {false, ":"};
    case Request::kNumber:
      if (quoted || is_letter(static_cast<unsigned char>(pending[0]))) {
        held = true;
        return {false, "0"};
      }
      if (strcmp(pending, "+") == 0) return {false, "2147483647"};
      if (strcmp(pending, "-") == 0) return {false, "-2147483648"};
      return {false, pending};
    case Request::kText:
      memset(result, 0, sizeof result);
      memcpy(result, pending + (quoted ? 1 : 0), len - (quoted ? 1 : 0));
      return {false, result};
    case Request::kCommand: return {false, pending};
  }
  return {true, ""};
}

Answer read_token(Reader& r, Request request) {
  const Answer a = answer(r, request);
  echo_flush(false);
  return a;
}

// Skips the rest of the line of the last token, its line feed included;
// nothing when that token already ended with the line feed.
void skip_line(Reader& r) {
  if (r.last == '\n') return;
  while (!r.eof()) {
    if (r.get() == '\n') return;
  }
}

void store(ProgramFile* file, unsigned char* storage, size_t n, const void* bytes) {
  patch_program(file, storage, n, bytes);
}

void load_numbers(Reader& r, ProgramFile* file, const SettingEntry& row) {
  const size_t size = element_size(row.type);
  for (int i = 0; i < row.count; ++i) {
    const Answer a = read_token(r, Request::kNumber);
    if (strcmp(a.text, ";") == 0) return;
    if (strcmp(a.text, "*") == 0) continue;
    const uint32_t v = static_cast<uint32_t>(parse_long(a.text));
    unsigned char* at = row.target + static_cast<size_t>(i) * size;
    // Type 0 keeps the low byte, type 1 all four, little-endian.
    unsigned char le[4];
    for (int k = 0; k < 4; ++k) le[k] = static_cast<unsigned char>(v >> (8 * k));
    store(file, at, row.type == kTypeByte ? 1 : 4, le);
  }
}

void load_texts(Reader& r, ProgramFile* file, const SettingEntry& row) {
  const size_t size = element_size(row.type);
  for (int i = 0; i < row.count; ++i) {
    const Answer a = read_token(r, Request::kText);
    if (strcmp(a.text, ";") == 0) return;
    if (strcmp(a.text, "*") == 0) continue;
    // The text cut to the slot at a character boundary, then zeros; the
    // slot's last byte, its NUL, is left alone.
    char bytes[kTextSlot] = {};
    memcpy(bytes, a.text, sjis_fit(a.text, strlen(a.text), size - 1));
    store(file, row.target + static_cast<size_t>(i) * size, size - 1, bytes);
  }
}

}  // namespace

CommandWordApplier resource_command_word = nullptr;
void (*resource_echo)(const char* sjis, size_t n) = nullptr;

FileEncoding run_file_encoding() {
  // An unknown name is told once, until the setting holds another.
  static char told[kNameSlot] = {};
  FileEncoding encoding = FileEncoding::kByRule;
  if (encoding_by_name(settings.coding, strlen(settings.coding), encoding)) return encoding;
  if (strcmp(told, settings.coding) != 0) {
    copy_text(told, sizeof told, settings.coding);
    tell_unknown_encoding(settings.coding, "coding");
  }
  return FileEncoding::kByRule;
}

namespace {

void load_commands(Reader& r) {
  for (;;) {
    // A command word may load another resource file, which reuses the
    // token buffers: the word is copied first.
    char word[kTokenBuffer];
    copy_text(word, sizeof word, read_token(r, Request::kCommand).text);
    if (resource_command_word == nullptr || resource_command_word(word) == 0) return;
  }
}

}  // namespace

void load_resource(const std::string& text, char mode, char key, const char* name) {
  const MemoryTask task("リソースファイルの読み込み中", name);
  Reader r{&text, 0, mode == '!' || mode == '+', static_cast<unsigned char>(key), false, -1, false, name};
  ProgramFile* file = mode == '+' ? open_program_file() : nullptr;
  held = false;
  ++nesting;
  for (;;) {
    const Answer k = read_token(r, Request::kKeyword);
    if (k.none) break;
    const SettingEntry* row = find_setting(k.text);
    if (row == nullptr) {
      // The token as read: a keyword, or a word held back that was none.
      warn(kNoSetting, r.name, r.line_at(r.token_at), pending);
      skip_line(r);
      continue;
    }
    switch (row->type) {
      case kTypeCommand: load_commands(r); break;
      case kTypeByte:
      case kTypeInt32: load_numbers(r, file, *row); break;
      case kTypeName:
      case kTypeFormat:
      case kTypeText: load_texts(r, file, *row); break;
      default: break;
    }
  }
  echo_flush(true);
  --nesting;
  if (file != nullptr) close_program_file(file);
}

const char* split_plus(char* list, char*& cursor) {
  char* p = list != nullptr ? list : cursor;
  if (p == nullptr) return nullptr;
  while (*p == '+') ++p;
  cursor = p;
  if (*p == '\0') return nullptr;
  char* name = p;
  while (*p != '\0' && *p != '+') ++p;
  if (*p == '+') *p++ = '\0';
  cursor = p;
  return name;
}

const char* find_on_path(const char* name) {
  static char found[kPathBuffer];
  const size_t name_len = strlen(name);
  if (name_len == 0) return nullptr;
  const char* dirs = platform_getenv("ZARNPATH");
  // The current directory (an empty directory name), then each directory
  // of ZARNPATH (an empty entry there is the current directory again), and
  // last the installed examples.
  const char* next = "";
  bool first = true;
  bool examples = kExamplesDir[0] != '\0';
  while (next != nullptr || examples) {
    const char* dir = first ? "" : next;
    size_t dir_len = 0;
    if (first) {
      first = false;
      next = dirs;
    } else if (next == nullptr) {
      examples = false;
      dir = kExamplesDir;
      dir_len = strlen(dir);
    } else {
      const char* colon = strchr(next, ':');
      dir_len = colon != nullptr ? static_cast<size_t>(colon - next) : strlen(next);
      next = colon != nullptr ? colon + 1 : nullptr;
      if (dir_len == 0) continue;
    }
    const bool slash = dir_len > 0 && dir[dir_len - 1] != '/';
    const size_t n = dir_len + (slash ? 1 : 0);
    if (n + name_len + 1 > sizeof found) continue;  // the path does not fit
    memcpy(found, dir, dir_len);
    if (slash) found[dir_len] = '/';
    memcpy(found + n, name, name_len + 1);
    // The file name ends at its first blank; the rest stays in the result.
    char* blank = sjis_strchr(found + n, ' ');
    if (blank != nullptr) *blank = '\0';
    const bool opens = file_readable(found);
    if (blank != nullptr) *blank = ' ';
    if (opens) return found;
  }
  return nullptr;
}

void resource_word(const char* word, const char* own_name) {
  char copy[kTokenBuffer];
  copy_text(copy, sizeof copy, word);
  char* p = copy + 1;
  char mode = 0;
  if (*p == '!' || *p == '+') mode = *p++;
  if (*p == '-') {
    std::string text;
    read_standard_input(text, run_file_encoding());
    if (nesting < kMaxNesting) {
      load_resource(text, mode, '<', "-");
    } else {
      warn(kTooDeep, kMaxNesting, "-");
    }
    return;
  }
  char key = '<';
  if (char* dollar = sjis_strchr(p, '$')) {
    key = dollar[1] != '\0' ? dollar[1] : '$';
    *dollar = '\0';
  }
  char own[kTokenBuffer];
  if (*p == '\0') {
    copy_text(own, sizeof own, own_name);
    p = own;
  }
  char* cursor = nullptr;
  for (const char* name = split_plus(p, cursor); name != nullptr; name = split_plus(nullptr, cursor)) {
    char file_name[kPathBuffer + 4];
    copy_text(file_name, sizeof file_name, name);
    append_text(file_name, sizeof file_name, ".rsc");
    if (nesting >= kMaxNesting) {
      warn(kTooDeep, kMaxNesting, file_name);
      continue;
    }
    if (nesting > 0 && nested_loads >= kMaxNestedLoads) {
      warn(kTooMany, kMaxNestedLoads, file_name);
      continue;
    }
    std::string text;
    FileStamp identity;
    const char* path = nullptr;
    if (strlen(name) + 4 < kPathBuffer) path = find_on_path(file_name);
    bool told = false;
    if (path == nullptr || !read_text_file(path, text, &identity, run_file_encoding(), &told)) {
      // A file refused with a message of its own (one too long) gets no
      // second one.
      if (!told) warn(kCannotOpen, file_name);
      continue;
    }
    if (on_chain(identity)) {
      warn(kBeingLoaded, file_name);
      continue;
    }
    if (nesting > 0) ++nested_loads;
    // The chain is as deep as the nesting; the test keeps it in its bounds
    // even where a load was left by a jump (the fuzz targets' fatal).
    const bool pushed = chain_length < kMaxNesting;
    if (pushed) chain[chain_length++] = identity;
    load_resource(text, mode, key, file_name);
    if (pushed) --chain_length;
    if (nesting == 0) nested_loads = 0;
  }
}
