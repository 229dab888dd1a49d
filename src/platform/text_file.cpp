// Whole text files in Shift-JIS: reading, the UTF-8 test and conversion,
// and the stat that tells whether a file has changed.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstring>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

constexpr size_t kNameCap = PATH_MAX;  // a name in the locale's encoding, as the system takes it

bool system_name(const char* sjis_name, char* out) {
  return sjis_name[0] != '\0' && sjis_to_locale(sjis_name, out, kNameCap);
}

// The comment file's name is looked at for every marked line: its last
// conversion is kept.
const char* kept_system_name(const char* sjis_name) {
  static char sjis[kNameCap];
  static char system[kNameCap];
  static bool valid = false;
  if (valid && strcmp(sjis, sjis_name) == 0) return system;
  valid = false;
  if (strlen(sjis_name) >= sizeof sjis || !system_name(sjis_name, system)) return nullptr;
  strcpy(sjis, sjis_name);
  valid = true;
  return system;
}

// Text mode: a carriage return directly before a line feed is dropped.
void drop_carriage_returns(std::string& text) {
  size_t w = 0;
  for (size_t r = 0; r < text.size(); ++r) {
    if (text[r] == '\r' && r + 1 < text.size() && text[r + 1] == '\n') continue;
    text[w++] = text[r];
  }
  text.resize(w);
}

constexpr const char* kTooLarge = "ファイルが大きすぎます (%d MiB まで): %s\n";
constexpr const char* kUnknownEncoding = "不明な文字コードです: %s: %s\n";

// The letters of a name folded for comparison: lower case, '_' as '-'.
bool same_name(const char* name, size_t len, const char* known) {
  size_t i = 0;
  for (; i < len && known[i] != '\0'; ++i) {
    char c = static_cast<char>(ascii_lower(static_cast<unsigned char>(name[i])));
    if (c == '_') c = '-';
    if (c != known[i]) return false;
  }
  return i == len && known[i] == '\0';
}

bool is_name_byte(unsigned char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '_' || c == '.'; }

// The declaration on the first line: blanks, a '#', then anywhere on the
// line "coding:" or "coding=", blanks and the name. False when the first
// line has none; name and len are then left alone.
bool declared_encoding(const std::string& bytes, const char*& name, size_t& len) {
  const size_t end = std::min(bytes.find('\n'), bytes.size());
  size_t i = 0;
  while (i < end && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\f')) ++i;
  if (i >= end || bytes[i] != '#') return false;
  for (size_t at = bytes.find("coding", i); at != std::string::npos && at + 7 <= end; at = bytes.find("coding", at + 1)) {
    size_t p = at + 6;
    if (bytes[p] != ':' && bytes[p] != '=') continue;
    ++p;
    while (p < end && (bytes[p] == ' ' || bytes[p] == '\t')) ++p;
    size_t q = p;
    while (q < end && is_name_byte(static_cast<unsigned char>(bytes[q]))) ++q;
    if (q == p) continue;
    name = bytes.data() + p;
    len = q - p;
    return true;
  }
  return false;
}

// Reads to the end of the descriptor. A text longer than kTextFileLimit is
// not read at all: false, with a message naming it and the bound, and told
// set.
void to_sjis(std::string& bytes, FileEncoding assumed, const char* shown_name, const FileStamp* state);

void stamp_of(const struct stat& st, FileStamp& stamp) {
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.mtime_sec = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.mtime_nsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
}

// Reads to the end of the descriptor; state is the file's stamp (none for
// standard input).
bool read_descriptor(int fd, std::string& text, const char* shown_name, FileEncoding assumed, bool& told,
                     const FileStamp* state = nullptr) {
  told = false;
  text.clear();
  char buf[65536];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      text.clear();
      return false;
    }
    if (got == 0) break;
    if (static_cast<size_t>(got) > kTextFileLimit - text.size()) {
      text.clear();
      text.shrink_to_fit();
      warn(kTooLarge, static_cast<int>(kTextFileLimit >> 20), shown_name);
      told = true;
      return false;
    }
    text.append(buf, static_cast<size_t>(got));
  }
  to_sjis(text, assumed, shown_name, state);
  drop_carriage_returns(text);
  return true;
}

// Opens a file for reading when it is a regular file. O_NONBLOCK keeps the
// open of a FIFO from waiting for a writer; a regular file ignores it.
int open_regular(const char* sjis_name, struct stat& st) {
  char name[kNameCap];
  if (!system_name(sjis_name, name)) return -1;
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool encoding_by_name(const char* name, size_t len, FileEncoding& encoding) {
  static const char* const kShiftJisNames[] = {"shift-jis", "sjis", "cp932", "ms932", "windows-31j", "ms-kanji"};
  static const char* const kUtf8Names[] = {"utf-8", "utf8"};
  if (len == 0) {
    encoding = FileEncoding::kByRule;
    return true;
  }
  for (const char* known : kShiftJisNames) {
    if (same_name(name, len, known)) {
      encoding = FileEncoding::kShiftJis;
      return true;
    }
  }
  for (const char* known : kUtf8Names) {
    if (same_name(name, len, known)) {
      encoding = FileEncoding::kUtf8;
      return true;
    }
  }
  return false;
}

void tell_unknown_encoding(const char* name, const char* where) { warn(kUnknownEncoding, name, where); }

namespace {

// The file last told to declare an unknown encoding, and its state then:
// the same file read again as it was is not told again.
std::string told_name;
FileStamp told_state;

void to_sjis(std::string& bytes, FileEncoding assumed, const char* shown_name, const FileStamp* state) {
  if (bytes.size() >= 3 && memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
    bytes = utf8_to_sjis(bytes.data() + 3, bytes.size() - 3);
    return;
  }
  FileEncoding encoding = assumed;
  const char* name = nullptr;
  size_t len = 0;
  if (declared_encoding(bytes, name, len) && !encoding_by_name(name, len, encoding)) {
    encoding = assumed;
    if (state == nullptr || !(*state == told_state && told_name == shown_name)) {
      // The name is shown as it stands: it is of the bytes the test allows.
      tell_unknown_encoding(std::string(name, len).c_str(), shown_name);
      told_name = shown_name;
      told_state = state != nullptr ? *state : FileStamp{};
    }
  }
  const bool utf8 = encoding == FileEncoding::kUtf8 || (encoding == FileEncoding::kByRule && looks_utf8(bytes));
  if (utf8) bytes = utf8_to_sjis(bytes.data(), bytes.size());
}

}  // namespace

void file_bytes_to_sjis(std::string& bytes, FileEncoding assumed, const char* shown_name) {
  to_sjis(bytes, assumed, shown_name, nullptr);
}

bool file_stamp(const char* sjis_name, FileStamp& stamp) {
  const char* name = kept_system_name(sjis_name);
  struct stat st;
  if (name == nullptr || stat(name, &st) != 0) return false;
  stamp_of(st, stamp);
  return true;
}

bool file_readable(const char* sjis_name) {
  struct stat st;
  const int fd = open_regular(sjis_name, st);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool read_text_file(const char* sjis_name, std::string& text, FileStamp* identity, FileEncoding assumed,
                    bool* told) {
  if (told != nullptr) *told = false;
  const MemoryTask task("ファイルの読み込み中", sjis_name);
  struct stat st;
  const int fd = open_regular(sjis_name, st);
  if (fd < 0) return false;
  if (identity != nullptr) stamp_of(st, *identity);
  bool ok;
  if (static_cast<uint64_t>(st.st_size) > kTextFileLimit) {
    warn(kTooLarge, static_cast<int>(kTextFileLimit >> 20), sjis_name);
    text.clear();
    ok = false;
    if (told != nullptr) *told = true;
  } else {
    text.reserve(static_cast<size_t>(st.st_size));
    // A file that grew past the bound while it was read is told as well.
    bool too_long = false;
    FileStamp state;
    stamp_of(st, state);
    ok = read_descriptor(fd, text, sjis_name, assumed, too_long, &state);
    if (told != nullptr) *told = too_long;
  }
  close(fd);
  return ok;
}

void read_standard_input(std::string& text, FileEncoding assumed) {
  bool told = false;
  const MemoryTask task("ファイルの読み込み中", "標準入力");
  if (!read_descriptor(0, text, "標準入力", assumed, told)) text.clear();
}
