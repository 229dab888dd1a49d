// Text files the program reads whole: resource files, standard input as a
// resource stream, and the comment file. Names are Shift-JIS; contents come
// back as Shift-JIS, read as text (a carriage return before a line feed is
// dropped). A file in UTF-8 - one that starts with a byte-order mark, or
// that is valid UTF-8 and holds at least one multi-byte sequence - is
// converted; anything else is taken as Shift-JIS as it stands. Real
// Shift-JIS text almost never passes the UTF-8 test: its common lead bytes
// 0x81 to 0x9F cannot start a UTF-8 sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file is read up to this many bytes; the rest is left unread.
constexpr size_t kTextFileLimit = 8u << 20;

// What tells one state of a file from another: identity, size and time of
// the last change.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t mtime_sec = 0;
  int64_t mtime_nsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// One stat of the named file; false when it cannot be looked at.
bool file_stamp(const char* sjis_name, FileStamp& stamp);

// True when the named file opens for reading and is not a directory.
bool file_readable(const char* sjis_name);

// Reads the whole named file; false when it cannot be opened or read.
bool read_text_file(const char* sjis_name, std::string& text);

// Reads standard input to its end.
void read_standard_input(std::string& text);

// The bytes of a file as Shift-JIS text (the encoding test and the
// conversion above; line ends are left alone).
void file_bytes_to_sjis(std::string& bytes);
