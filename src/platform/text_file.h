// Text files the program reads whole: resource files, standard input as a
// resource stream, and the comment file. Names are Shift-JIS; contents come
// back as Shift-JIS, read as text (a carriage return before a line feed is
// dropped). A file in UTF-8 - one that starts with a byte-order mark, or
// that is valid UTF-8 and holds at least one sequence of three or more
// bytes - is converted; anything else is taken as Shift-JIS as it stands.
// Real Shift-JIS text almost never passes the UTF-8 test: its common lead
// bytes 0x81 to 0x9F cannot start a UTF-8 sequence, and a text of two-byte
// sequences alone (half-width katakana pairs such as ﾃｽ, C3 BD, are valid
// UTF-8) stays Shift-JIS. Only regular files are read: a FIFO, a device or
// a directory is refused as if it could not be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The largest text read (256 MiB). A longer file or standard input is not
// read at all: the read fails with a message naming it and the bound.
constexpr size_t kTextFileLimit = size_t{256} << 20;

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

// True when the named file is a regular file that opens for reading.
bool file_readable(const char* sjis_name);

// Reads the whole named file; false when it is no regular file, cannot be
// opened or read, or is longer than kTextFileLimit. identity, when given,
// gets the stamp of the file that was opened.
bool read_text_file(const char* sjis_name, std::string& text, FileStamp* identity = nullptr);

// Reads standard input to its end; nothing when it is longer than
// kTextFileLimit.
void read_standard_input(std::string& text);

// The bytes of a file as Shift-JIS text (the encoding test and the
// conversion above; line ends are left alone).
void file_bytes_to_sjis(std::string& bytes);
