// The bytes of an HTML document (see html_document.cpp): the pages of
// --format=html write through these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/records.h"

namespace html_document {

// Shift-JIS text as escaped UTF-8 takes at most this many bytes.
constexpr size_t kEscaped = 6 * kRecordNameSize + 1;

// Forgets the document of an earlier run (its head, its buffer, its notes).
void html_document_begin();
// Bytes into the document's buffer, which goes out in blocks.
void put(const char* text, size_t n);
void put(const char* text);
void put_number(int64_t v);
void flush();
// UTF-8 text escaped for HTML text and attribute values into out (cap
// bytes, NUL-terminated); what does not fit is cut at a character.
size_t escape_into(char* out, size_t cap, const char* utf8);
// Shift-JIS text as escaped UTF-8 in out (kEscaped bytes).
const char* escaped(const char* sjis, char* out);
void put_text(const char* sjis);
// The document's head, once: its title and the style sheet.
void head(const char* title_sjis);

}  // namespace html_document
