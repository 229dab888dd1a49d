// The usage summary and the version line.
#include "driver/help.h"

#include <cstring>

#include "output/output.h"
#include "platform/fatal.h"
#include "platform/platform.h"

#ifndef ZARNLT_VERSION
// Answers a command line that asks for information instead of a date: the first word is compared
// with the help and version spellings, and the matching constant text is printed through the
// platform and output layers. The boolean result steers the caller: true means the request has
// been served, false means that nothing was printed or initialised and the ordinary start-up can
// go ahead. An unknown long option takes a third path and ends the run with a message. Both texts
// are fixed at compile time; the version falls back to "unknown" when the build defines none.
#define ZARNLT_VERSION "unknown"
#endif

namespace {

// Shift-JIS in the program (this file is compiled with the CP932 execution
// character set); the platform layer writes it in the terminal's encoding.
const char kHelp[] =
    "Usage: zarnlt [option words] [date expression] [per-day words]\n"
    "       zarnlt --help | --version      (also -h; -v, -V)\n"
    "\n"
    "Shows a day, or a repeat of days, in every calendar of the layout.\n"
    "Without a date expression it shows today.\n"
    "\n"
    "Date expressions:\n"
    "  2000 1 1             year month day: Gregorian from 1582-10-15, Julian before\n"
    "  2000-01-01           the same as an ISO date\n"
    "  2000/1/1 20000101    the same, slashed or in eight digits\n"
    "  2000年1月1日         the same in Japanese (西暦 may lead), also 二〇〇〇年一月一日\n"
    "  2000, 2000 3         1 January, 1 March of the year\n"
    "  2000 1 1 18:00       with a time of day\n"
    "  G 2000 1 1           in one calendar: F French Republican, G Gregorian,\n"
    "                       H season-and-week, I Islamic, J Julian\n"
    "  g, J                 a calendar's first (lower case) or last (upper case) day\n"
    "  2000 1 1 7           season-and-week calendar: year, season, week, weekday\n"
    "  D 2451545            a Julian day number\n"
    "  K 2026 8 15          a 旧暦 date (閏8 or -8: the leap month)\n"
    "  旧暦 2026 8 15       the same (旧暦 is K), also 旧暦2026年閏6月1日\n"
    "  9 12 11 5 18, M 13   a Maya long count\n"
    "  R 2000, r 2000       Gregorian or Julian Easter Sunday of the year\n"
    "  甲子/ B 2000 1 1     the first 甲子 year from 2000 (2044), month, day\n"
    "  平成 12 1 1          an era name with year, month and day\n"
    "  令和8年12月20日      an era date in one word, also 令和8年12月, 平成元年\n"
    "  R8.12.20 H31/4/30    the same with the initial of 明治 大正 昭和 平成 令和\n"
    "  寛永 甲子            an era's sexagenary year\n"
    "  2000 Ja 1            a month name, also abbreviated: 2000 皐月 1, 2000 閏5 1\n"
    "\n"
    "Option words (before the date, or after it to apply to every day):\n"
    "  /LETTERS             the layout: one letter per column (- alone: empty)\n"
    "  g\\G  \\TEXT  \\        edit the layout: replace, insert; append; upper-case\n"
    "  !g                   mark columns: only they set the repeat step and pages\n"
    "  ~TEXT  'TEXT         put TEXT before every line (~! runs lines as commands,\n"
    "                       ~* draws them as a month grid, ~^ asks for annotations)\n"
    "  =PAT ==PAT =~PAT     keep lines matching PAT (* any text, ? any byte);\n"
    "                       one '=' stops after the first, ~ keeps the others\n"
    "  *N *NM *NY *N/D      repeat every N days, months or years; N/D days a step\n"
    "  *(N) *(NM) *)S       N steps; N month (Y, D) pages; pauses of S seconds\n"
    "  +NAME[+NAME][$K]     load resource files NAME.rsc (+! echoes, ++ writes into\n"
    "                       the program file, +- reads standard input, $K section K)\n"
    "  NAME=VALUE           set a variable y=1, d=3; leading 0: hex (d=0100 is 256)\n"
    "  place=札幌 place=35.68,139.69  the place of the Moon and Sun columns\n"
    "  Sun/ 日/ 甲子/ 2nd/  cyclic conditions: weekday, stem and branch, lunar\n"
    "  Ahau/4 Pop/3 3/7     mansion, Maya names, n-th occurrence, a congruence\n"
    "  next last next+3     the next or last day that meets the conditions\n"
    "\n"
    "Layout letters (lower case: only within the calendar's range; upper: always):\n"
    "  d D  day number (D with time)  g G  Gregorian          j J  Julian\n"
    "  f F  French Republican         h H  season-and-week    i I  Islamic\n"
    "  m M  Maya                      w W  era name           n N  lunisolar date\n"
    "  k K  旧暦 and 六曜             u U  Unix-style stamp   b B  day count\n"
    "  s S  solar terms and 雑節 (s on their days, S every day with the term)\n"
    "  y Y  national holidays, 祝日 (y on holidays, Y every day: 平日, 休日)\n"
    "  c C  暦注: 十二直 and 選日 (c on days with a 選日, C every day)\n"
    "  l L  Moon: phase and 月齢 (l on phase days; L per line: rise, transit, set)\n"
    "  e E  Sun of the place: rise, transit, set (e on days with a rise or set)\n"
    "  r R  calendar difference       @    big and small months of the 旧暦 year\n"
    "  ( )  compact columns on a line [ ]  titles off, on\n"
    "  Other characters are printed, r times in per-line mode: \\c prints c,\n"
    "  : prints =, +WORD. applies WORD, ! switches the step tracking, ? the banner.\n"
    "\n"
    "Examples:\n"
    "  zarnlt '/(gy)' 2026 '*(365)' '==* Y *'    the holidays (祝日) of 2026\n"
    "  zarnlt '/(gs)' 2026 '*(365)' '==* S *'    its solar terms: 二十四節気, 雑節\n"
    "  zarnlt /gK 2026 '*(7)'                    a week with its 旧暦 and 六曜\n"
    "\n"
    "Output formats (--format=NAME, anywhere on the command line; UTF-8 always):\n"
    "  text                 the columns' lines (the default)\n"
    "  ics                  an iCalendar feed: one all-day event per record\n"
    "  csv                  a header and one row per day and record (xbom=1: a BOM)\n"
    "  json, jsonl          one array of objects; one object a line\n"
    "  html, html-year      a page of each month (a wall calendar); of each year\n"
    "  Records come from the columns K k S s Y y C c L l E e and the comment file's\n"
    "  notes; d g j i f h w n m b add fields to the record's date. No frames,\n"
    "  pages, prefixes.\n"
    "\n"
    "Files:\n"
    "  NAME.rsc             resource files: settings by name, command words\n"
    "  the comment file     named by the setting comment: notes for lines holding ^\n"
    "  the program file     ++NAME stores settings in the executable itself\n"
    "\n"
    "Environment:\n"
    "  ZARNLT               option words read first (named after the program)\n"
    "  ZARNPATH             directories searched after the current one (: between)\n"
    "  COMSPEC              the shell for lines run as commands (/bin/sh when unset)\n"
    "  ZARNLT_DEPTH         set for the commands the program runs (at most 2 deep)\n"
    "  TZ                   zone shown by the Unix-style column (unset: the system's)\n"
    "  LC_ALL, LC_CTYPE, LANG   the terminal's encoding: UTF-8 or Shift-JIS\n"
    "\n"
    "Exit status: 0 at the end, 1 after an error, 2 after an interrupt.\n"
    "The manual page zarnlt(1) has the details, and zarnlt-settings(5) every setting.\n"
    "Messages: the DIAGNOSTICS section of zarnlt(1) says what each one means and what to do.\n";

// The three pieces are adjacent string literals joined at compile time, so a build that defines
// ZARNLT_VERSION has to define it with its quotes; a bare number would not compile. With the
// fallback the line reads "zarnlt unknown". The name in it is fixed and does not follow
// program_name.
const char kVersion[] = "zarnlt " ZARNLT_VERSION "\n";

}  // namespace

// Hands out the same static array that --help prints, so the pointer stays valid for the whole run
// and must not be freed. The bytes are Shift-JIS: strlen gives bytes, not characters, and a second
// byte of a character can equal an ASCII one such as the backslash, which matters to code that
// searches the text.
const char* help_text() { return kHelp; }

// Looks at argument 1 alone and compares it whole and case-sensitively. "--help 2000" prints the
// summary and ignores the date, "2000 --help" is not recognised here, and "-H" returns false like
// an ordinary word. The order of the tests matters: the known spellings come first, so that the
// check for unknown long options can take a still-null text to mean that none of them matched.
bool print_information(int argc, char** argv) {
  // Has to come before the comparisons, since strcmp must not be given a null pointer. The count
  // test also covers an argc of 0, where argv[1] would lie beyond the terminating null entry.
  if (argc < 2 || argv[1] == nullptr) return false;
  const char* text = nullptr;
  // The two spelling tests are independent, but one word can match at most one of them, so the
  // second never overwrites a text chosen by the first.
  if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) text = kHelp;
  // -v and -V are no layout: neither letter is a column.
  if (strcmp(argv[1], "--version") == 0 || strcmp(argv[1], "-v") == 0 || strcmp(argv[1], "-V") == 0)
    text = kVersion;
  // --format=NAME is an option of the run (program.cpp).
  if (text == nullptr && strncmp(argv[1], "--", 2) == 0 && strncmp(argv[1], "--format=", 9) != 0) {
    // Any other long option is a mistake, not a layout word.
    platform_init();
    // "--", "--helpme" and "--format" without its equals sign all end here. "--format=bogus" does
    // not: it passes this test and is refused later by take_format_words, which knows the format
    // names. The word is converted by platform_word first, because the message around it is in the
    // program's own encoding while argv still holds the bytes the shell passed.
    fatal("%s は不明なオプションです (zarnlt --help を参照)\n", platform_word(argv[1], strlen(argv[1])));
  }
  // Reached with a null text by dates, layout words and --format= words. Leaving before
  // platform_init keeps this path free of side effects; run_program does its own initialisation.
  if (text == nullptr) return false;
  platform_init();
  // The length is a byte count without the terminating zero, as the summary holds two-byte
  // characters.
  print_text(text, strlen(text));
  return true;
}
