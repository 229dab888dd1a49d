// The HTML document's bytes: a buffer that the record writers' output
// takes in blocks, text escaped for HTML, and the document's head with its
// style sheet, whose colours come from the setting hcol and are let in only
// in forms that can say nothing but a colour.
#include "output/html_document.h"

#include <cstring>

#include "output/output.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/format.h"

namespace html_document {

namespace {

// -- Bytes out ----------------------------------------------------------------

char out_bytes[8192];
size_t out_len = 0;

// -- Colours --------------------------------------------------------------------

// A colour of hcol is put into the style sheet only in a form that can say
// nothing but a colour: '#' and 3, 4, 6 or 8 hexadecimal digits, a name of
// letters, or rgb(), rgba(), hsl(), hsla() of numbers.
bool valid_colour(const char* c) {
  const size_t n = strlen(c);
  if (c[0] == '#') {
    if (n != 4 && n != 5 && n != 7 && n != 9) return false;
    for (size_t i = 1; i < n; ++i)
      if (strchr("0123456789abcdefABCDEF", c[i]) == nullptr) return false;
    return true;
  }
  size_t i = 0;
  while (i < n && ((c[i] >= 'a' && c[i] <= 'z') || (c[i] >= 'A' && c[i] <= 'Z'))) ++i;
  if (i == n) return true;
  static const char* const kFunctions[] = {"rgb", "rgba", "hsl", "hsla"};
  bool function = false;
  for (const char* f : kFunctions) function = function || (i == strlen(f) && strncmp(c, f, i) == 0);
  if (!function || c[i] != '(' || c[n - 1] != ')') return false;
  for (size_t k = i + 1; k + 1 < n; ++k)
    if (strchr("0123456789., %/", c[k]) == nullptr) return false;
  return true;
}

// -- The style sheet ----------------------------------------------------------

const char* const kColourNames[] = {"ink", "sun", "sat", "dim", "today", "mark", "rule", "paper", "head"};
static_assert(sizeof kColourNames / sizeof kColourNames[0] == sizeof settings.hcol / sizeof settings.hcol[0]);

const char kStyle[] =
    "*{box-sizing:border-box}\n"
    "body{margin:0;padding:12px;background:var(--paper);color:var(--ink);"
    "font-family:\"Noto Sans CJK JP\",\"Noto Sans JP\",\"Hiragino Sans\",\"Yu Gothic\",\"Meiryo\",sans-serif}\n"
    "section{max-width:1000px;margin:0 auto 28px}\n"
    "h1{font-size:26px;font-weight:700;margin:0 0 8px}\n"
    "h1 .era{font-size:18px;font-weight:400;margin-left:12px}\n"
    "table{width:100%;border-collapse:collapse;table-layout:fixed}\n"
    "th{background:var(--head);border:1px solid var(--rule);padding:3px;font-weight:700}\n"
    "td{border:1px solid var(--rule);vertical-align:top;padding:0}\n"
    ".c{min-height:84px;padding:3px 5px;overflow:hidden}\n"
    ".n{font-size:22px;font-weight:700;line-height:1.15}\n"
    ".t{font-size:11.5px;line-height:1.3;color:var(--ink);overflow-wrap:anywhere}\n"
    ".sat{color:var(--sat)}\n"
    ".sun,.hol{color:var(--sun)}\n"
    ".t.hol{color:var(--sun);font-weight:700}\n"
    "td.other,td.out{color:var(--dim)}\n"
    "td.other .n,td.out .n{font-weight:400}\n"
    "td.today .c{background:var(--today)}\n"
    "td.mark .c{box-shadow:inset 0 0 0 3px var(--mark)}\n"
    ".months{display:grid;grid-template-columns:repeat(4,1fr);gap:14px 18px}\n"
    ".small h2{font-size:15px;margin:0 0 3px}\n"
    ".small th,.small td{border:none;text-align:center;font-size:12px;padding:1px;font-weight:400}\n"
    ".small th{background:none}\n"
    ".small td.today{background:var(--today)}\n"
    ".small td.mark{box-shadow:inset 0 0 0 2px var(--mark)}\n"
    "@page{size:A4 landscape;margin:9mm}\n"
    "@media print{\n"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
    "body{padding:0}\n"
    "section{max-width:none;margin:0;height:190mm;overflow:hidden;break-inside:avoid;page-break-inside:avoid}\n"
    "section+section{break-before:page;page-break-before:always}\n"
    "h1{font-size:20pt;height:12mm;margin:0}\n"
    "h1 .era{font-size:13pt}\n"
    "th{height:7mm;font-size:10pt;padding:0}\n"
    "tr{break-inside:avoid;page-break-inside:avoid}\n"
    ".c{min-height:0}\n"
    ".w4 .c{height:40mm}.w5 .c{height:32mm}.w6 .c{height:26.5mm}\n"
    ".n{font-size:17pt}\n"
    ".t{font-size:8.5pt}\n"
    ".small .c{height:auto}\n"
    ".small h2{font-size:11pt}\n"
    ".small th,.small td{font-size:9pt;height:6mm}\n"
    "}\n";

// -- The document -------------------------------------------------------------

bool head_written = false;
bool told_colour[sizeof settings.hcol / sizeof settings.hcol[0]] = {};

}  // namespace

void flush() {
  if (out_len > 0) record_output(out_bytes, out_len);
  out_len = 0;
}
void put(const char* text, size_t n) {
  while (n > 0) {
    if (out_len == sizeof out_bytes) flush();
    const size_t room = sizeof out_bytes - out_len;
    const size_t k = n < room ? n : room;
    memcpy(out_bytes + out_len, text, k);
    out_len += k;
    text += k;
    n -= k;
  }
}
void put(const char* text) { put(text, strlen(text)); }
void put_number(int64_t v) {
  char digits[24];
  record_decimal(digits, v, 1);
  put(digits);
}

// UTF-8 text escaped for HTML text and attribute values into out (cap
// bytes, NUL-terminated); what does not fit is cut at a character.
size_t escape_into(char* out, size_t cap, const char* utf8) {
  size_t o = 0;
  for (const char* p = utf8; *p;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const char* e = nullptr;
    switch (c) {
      case '&': e = "&amp;"; break;
      case '<': e = "&lt;"; break;
      case '>': e = "&gt;"; break;
      case '"': e = "&quot;"; break;
      case '\'': e = "&#39;"; break;
      default: break;
    }
    const size_t n = e != nullptr ? strlen(e) : c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (o + n + 1 > cap) break;
    if (e != nullptr) {
      memcpy(out + o, e, n);
    } else if (c < 0x20 && c != '\t') {
      out[o] = ' ';  // control bytes are no text of HTML
    } else {
      memcpy(out + o, p, n);
    }
    o += n;
    p += e != nullptr ? 1 : n;
  }
  out[o] = '\0';
  return o;
}

// Shift-JIS text as escaped UTF-8 (kEscaped bytes at most).
const char* escaped(const char* sjis, char* out) {
  char utf8[3 * kRecordNameSize + 1];
  record_utf8(sjis, utf8, sizeof utf8);
  escape_into(out, kEscaped, utf8);
  return out;
}
void put_text(const char* sjis) {
  static char buf[kEscaped];
  put(escaped(sjis, buf));
}

void head(const char* title_sjis) {
  if (head_written) return;
  head_written = true;
  put("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"zarnlt\">\n<title>");
  put_text(title_sjis);
  put("</title>\n<style>\n:root{");
  for (size_t k = 0; k < sizeof kColourNames / sizeof kColourNames[0]; ++k) {
    const char* colour = settings.hcol[k];
    if (colour[0] == '\0') continue;  // not set: the browser's own colour
    if (!valid_colour(colour)) {
      // A colour that could say more than a colour is left out (the
      // browser's own colour stands), and told once.
      if (!told_colour[k]) {
        told_colour[k] = true;
        warn("hcol %d の色が不正です: %s\n", static_cast<int>(k), colour);
      }
      continue;
    }
    put("--");
    put(kColourNames[k]);
    put(":");
    put(colour);
    put(";");
  }
  put("}\n");
  put(kStyle);
  put("</style>\n</head>\n<body>\n");
}

void html_document_begin() {
  head_written = false;
  for (bool& t : told_colour) t = false;
  out_len = 0;
}

}  // namespace html_document
