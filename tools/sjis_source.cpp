// Copies a UTF-8 C++ source file and writes every non-ASCII character as
// octal escapes of its Shift-JIS bytes, so that a compiler without a
// Shift-JIS execution character set (clang) builds the same literals as
// -fexec-charset=CP932 does. In comments the escapes are harmless; a
// character without a Shift-JIS form becomes '?'.
#include <iconv.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: sjis_source IN OUT\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == nullptr) {
    perror(argv[1]);
    return 1;
  }
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
  fclose(in);
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    perror("iconv_open");
    return 1;
  }
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len > text.size()) len = text.size() - i;
    char sj[8];
    char* ip = &text[i];
    size_t il = len;
    char* op = sj;
    size_t ol = sizeof sj;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
      out += '?';
    } else {
      for (char* p = sj; p < op; ++p) {
        char esc[8];
        snprintf(esc, sizeof esc, "\\%03o", static_cast<unsigned char>(*p));
        out += esc;
      }
    }
    i += len;
  }
  iconv_close(cd);
  FILE* o = fopen(argv[2], "wb");
  if (o == nullptr || fwrite(out.data(), 1, out.size(), o) != out.size() || fclose(o) != 0) {
    perror(argv[2]);
    return 1;
  }
  return 0;
}
