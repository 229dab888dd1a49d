// Text files the program reads whole: resource files, standard input as a
// resource stream, and the comment file. Names are Shift-JIS; contents come
// back as Shift-JIS, read as text (a carriage return before a line feed is
// dropped). A file in UTF-8 is converted; a file in Shift-JIS is taken as it
// stands. Which of the two a file is, in this order:
//  - a byte-order mark at its start makes it UTF-8;
//  - a declaration on its first line, a '#' and then "coding:" or "coding="
//    with the name of the encoding ("# coding: shift_jis", "# coding:
//    utf-8"), says which;
//  - the encoding the caller assumes for the files of the run, when it
//    names one;
//  - else the rule: a file that is valid UTF-8 and holds at least one
//    sequence of three or more bytes is UTF-8, anything else Shift-JIS.
//    Real Shift-JIS text almost never passes the UTF-8 test: its common
//    lead bytes 0x81 to 0x9F cannot start a UTF-8 sequence, and a text of
//    two-byte sequences alone (half-width katakana pairs such as ﾃｽ, C3 BD,
//    are valid UTF-8) stays Shift-JIS. A short Shift-JIS text of level-2
//    kanji can pass it (燿。 is E0 A0 81 42): the declaration or the
//    setting is the way out.
// Only regular files are read: a FIFO, a device or a directory is refused
// as if it could not be opened.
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

// The encoding of a file that has no byte-order mark and no declaration.
enum class FileEncoding : uint8_t { kByRule, kShiftJis, kUtf8 };

// The encoding a name stands for, case and '-' or '_' aside: shift_jis
// (also sjis, cp932, ms932, windows-31j, ms_kanji) or utf-8 (utf8); an
// empty name is kByRule. False for a name that is none of them.
bool encoding_by_name(const char* name, size_t len, FileEncoding& encoding);

// The note for an encoding name that is none of the known ones; where is
// the file of the declaration or the setting that holds the name.
void tell_unknown_encoding(const char* name, const char* where);

// One stat of the named file; false when it cannot be looked at.
bool file_stamp(const char* sjis_name, FileStamp& stamp);

// True when the named file is a regular file that opens for reading.
bool file_readable(const char* sjis_name);

// Reads the whole named file; false when it is no regular file, cannot be
// opened or read, or is longer than kTextFileLimit. identity, when given,
// gets the stamp of the file that was opened. assumed is the encoding of
// the run's files (see above). told, when given, is set when the read
// failed with a message of its own (a file too long), which the caller
// then need not follow with one of its own.
bool read_text_file(const char* sjis_name, std::string& text, FileStamp* identity = nullptr,
                    FileEncoding assumed = FileEncoding::kByRule, bool* told = nullptr);

// Reads standard input to its end; nothing when it is longer than
// kTextFileLimit.
void read_standard_input(std::string& text, FileEncoding assumed = FileEncoding::kByRule);

// The bytes of a file as Shift-JIS text (the choice of the encoding and the
// conversion above; line ends are left alone); shown_name names the file
// in the note on an unknown declared encoding.
void file_bytes_to_sjis(std::string& bytes, FileEncoding assumed = FileEncoding::kByRule,
                        const char* shown_name = "");
