// The usage summary and the version line.
#include "driver/help.h"

#include <cstring>

#include "platform/fatal.h"
#include "platform/platform.h"

#ifndef ZARNLT_VERSION
#define ZARNLT_VERSION "unknown"
#endif

namespace {

// Shift-JIS in the program (this file is compiled with the CP932 execution
// character set); the platform layer writes it in the terminal's encoding.
const char kHelp[] =
    "Usage: zarnlt [option words] [date expression] [per-day words]\n"
    "       zarnlt --help | --version\n"
    "\n"
    "Shows a day, or a repeat of days, in every calendar of the layout.\n"
    "Without a date expression it shows today.\n"
    "\n"
    "Date expressions:\n"
    "  2000 1 1             year month day: Gregorian from 1582-10-15, Julian before\n"
    "  2000, 2000 3         1 January, 1 March of the year\n"
    "  2000 1 1 18:00       with a time of day\n"
    "  G 2000 1 1           in one calendar: F French Republican, G Gregorian,\n"
    "                       H season-and-week, I Islamic, J Julian\n"
    "  g, J                 a calendar's first (lower case) or last (upper case) day\n"
    "  2000 1 1 7           season-and-week calendar: year, season, week, weekday\n"
    "  D 2451545            a Julian day number\n"
    "  K 2026 8 15          a 旧暦 date (閏8 or -8: the leap month)\n"
    "  9 12 11 5 18, M 13   a Maya long count\n"
    "  R 2000, r 2000       Gregorian or Julian Easter Sunday of the year\n"
    "  甲子/ B 2000 1 1     the first 甲子 year from 2000 (2044), month, day\n"
    "  平成 12 1 1          an era name with year, month and day\n"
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
    "  NAME=VALUE           set a variable: y=1 year offset, d=3 day offset ...\n"
    "  place=札幌 place=35.68,139.69  the place of the Moon and Sun columns\n"
    "  Sun/ 日/ 甲子/ 2nd/  cyclic conditions: weekday, stem and branch, lunar\n"
    "  Ahau/4 Pop/3 3/7     mansion, Maya names, n-th occurrence, a congruence\n"
    "  next last next+3     the next or last day that meets the conditions\n"
    "\n"
    "Layout letters (lower case: only within the calendar's range; upper: always):\n"
    "  d D  day number (D with time)  g  Gregorian          j  Julian\n"
    "  f    French Republican         h  season-and-week    i  Islamic\n"
    "  m    Maya                      w  era name           n  lunisolar date\n"
    "  u    Unix-style stamp          b  day count          r  calendar difference\n"
    "  @    big and small months      k  旧暦 and 六曜      ( )  compact columns\n"
    "  l    Moon: phase (L: 月齢, rise and set)  e  Sun: rise, transit, set\n"
    "  Other characters are printed, r times in per-line mode: \\c prints c,\n"
    "  : prints =, +WORD. applies WORD, ! switches the step tracking, ? the banner.\n"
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
    "  TZ                   zone shown by the Unix-style column (JST when unset)\n"
    "  LC_ALL, LC_CTYPE, LANG   the terminal's encoding: UTF-8 or Shift-JIS\n"
    "\n"
    "Exit status: 0 at the end, 1 after an error, 2 after an interrupt.\n"
    "The manual page zarnlt(1) has the details, and zarnlt-settings(5) every setting.\n"
    "Messages: the DIAGNOSTICS section of zarnlt(1) says what each one means and what to do.\n";

const char kVersion[] = "zarnlt " ZARNLT_VERSION "\n";

}  // namespace

bool print_information(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return false;
  const char* text = nullptr;
  if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) text = kHelp;
  if (strcmp(argv[1], "--version") == 0) text = kVersion;
  if (text == nullptr && strncmp(argv[1], "--", 2) == 0) {
    // Any other long option is a mistake, not a layout word.
    platform_init();
    fatal("%s は不明なオプションです (zarnlt --help を参照)\n", platform_word(argv[1], strlen(argv[1])));
  }
  if (text == nullptr) return false;
  platform_init();
  out_write(text, strlen(text));
  return true;
}
