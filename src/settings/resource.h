// Resource files: words beginning with '+' load files that set settings by
// their full names and carry command words.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_file.h"

// The tokenizer's buffers hold 88 bytes and a NUL; a longer token is cut at
// a character boundary. Paths built by find_on_path hold what the system
// takes as a path (PATH_MAX, the NUL included); a longer one is not tried.
constexpr size_t kTokenBuffer = 89;
constexpr size_t kPathBuffer = PATH_MAX;

// A resource word: '+', an optional mode character ('!' echo, '+' echo and
// write into the program file), then '-' for standard input or base names
// separated by '+' (none: own_name), and an optional '$' and section key.
void resource_word(const char* word, const char* own_name);

// The command words of resource files go to this, which the driver sets:
// non-zero when the word was applied, 0 for a word that ends the commands.
// Without it a file's commands are not read.
using CommandWordApplier = int16_t (*)(const char* word);
extern CommandWordApplier resource_command_word;
// The echoed text of resource files (mode '!' or '+') goes to this, which
// the driver sets to the output's sink; without it nothing is echoed.
extern void (*resource_echo)(const char* sjis, size_t n);

// The encoding the setting `coding` names for the files the run reads that
// declare none; an unknown name is told once and the rule applies.
FileEncoding run_file_encoding();

// Loads one resource text (Shift-JIS) with the mode character (0, '!' or
// '+') and the section key; name is the file's name for messages.
void load_resource(const std::string& text, char mode, char key, const char* name = "-");

// The next name of a '+'-separated list: with a list, starts there; with
// nullptr, goes on at cursor. The '+' after a name becomes its end.
const char* split_plus(char* list, char*& cursor);

// The first place where the file opens: the current directory, then each
// directory of the colon-separated ZARNPATH, then the installed examples
// directory (share/zarnlt/examples under the install prefix). The name may be followed by a
// blank and more text, which the result keeps. The result stays valid until
// the next call; nullptr when no place has the file or the path does not fit.
const char* find_on_path(const char* name);
