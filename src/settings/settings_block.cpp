// Built-in values of every setting. Texts are written in UTF-8 here and
// stored in Shift-JIS: the build compiles this file with a CP932 execution
// character set.
#include "settings/settings.h"

#include <cstdint>

#include "text/format.h"

namespace {
// Holds the built-in value of each setting in one constant-initialised block, with the zero-filled
// cycle names beside it. The initialisers are positional: a value added, dropped or moved shifts
// what follows, so their order must match the fields of SettingsBlock. The settings table reaches
// the same bytes by field offset, and number writes made through it change this block directly.
// Texts go into a slot through store_slot, which also reports the change to the formatter, while
// calendar_record hands out a pointer into the calendar records for direct use. MIN and MAX stand
// for range ends that are left open.
constexpr int32_t MIN = INT32_MIN;
// The G record runs from 2299161 to MAX and the J record from MIN to 2299160, so the two built-in
// ranges meet without a shared day. Moving one end calls for moving the other if they are to keep
// meeting.
constexpr int32_t MAX = INT32_MAX;
}  // namespace

// An empty initialiser makes all 100 names empty strings, 1700 zero bytes. As the array is no
// field of the block, it has no offset there: the settings table points to it directly, and code
// that copies or replaces the whole block leaves these names as they were.
NameSlot bttl[100] = {};

// Constant-initialised, so that the block lies in the program file as data.
constinit SettingsBlock settings = {
    "ZARNLT-SETTINGS",
    "db-wgjifm",  // layout
    "",           // comment
    "=",          // header
    "=",          // footer
    "",           // line
    "GJ",         // west
    "",           // copro
    {"朔,0", "晦,31", "n,v:593", "n1,v:-221", "n2,v:386", "n3,v:1206", "彼岸,O"},
    {"\n\n     [ %0.12s %0.3s ]\n", " Sun Mon Tue Wed Thu Fri Sat\n", ""},  // formf
    {"!", " ", " ", " ", " ", ""},                                            // forms
    {"Sun", "%0.2s", "Mon", "%0.2s", "Tue", "%0.2s", "Wed", "%0.2s", "Thu", "%0.2s",
     "Fri", "%0.2s", "Sat", "%0.2s"},  // formt, then 13 empty
    {"睦月,1", "如月,2", "弥生,3", "卯月,4", "皐月,5", "水無月,6",
     "文月,7", "葉月,8", "長月,9.", "神無月,10", "霜月,11", "師走,12"},
    {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"},
    {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉",
     "戌", "亥"},
    {2397858, 2397949},                        // ten
    "Sun\0Mon\0Tue\0Wed\0Thu\0Fri\0Sat",       // dow: 4-byte cells
    {"無", "日", "月", "火", "水", "木", "金", "土"},
    {"一白", "二黒", "三碧", "四緑", "五黄", "六白", "七赤", "八白",
     "九紫"},
    {"角宿", "亢宿", "氏宿", "房宿", "心宿", "尾宿", "箕宿",
     "斗宿", "牛宿", "女宿", "虚宿", "危宿", "室宿", "壁宿",
     "奎宿", "婁宿", "胃宿", "昴宿", "畢宿", "觜宿", "参宿",
     "井宿", "鬼宿", "柳宿", "星宿", "張宿", "翼宿", "軫宿"},
    {"Imix", "Ik", "Akbal", "Kan", "Chiccan", "Cimi", "Manik", "Lamat", "Muluc", "Oc", "Chuen",
     "Eb", "Ben", "Ix", "Men", "Cib", "Caban", "Eznab", "Cauac", "Ahau", "Tzolkin"},
    {"Pop", "Uo", "Zip", "Zotz", "Tzec", "Xul", "Yaxkin", "Mol", "Chen", "Yax", "Zac", "Ceh",
     "Mac", "Kankin", "Muan", "Pax", "Kayab", "Cumhu", "Uayeb"},
    {"P", "S", "I"},                                      // bsym
    {23, 28, 33},                                         // bmod
    {0, 0, 0},                                            // bdiv
    {584283, 2456283, 584283, 3, 19, -1, -17, 0},         // mepoch
    {"%3.3s %3.3s %2d %2d:%02d:%02d %s %4ld ", ""},       // ufmt
    {"大小暦 %24.24s %3d\n", " @ %24.24s %3d"},       // cfmt
    {"日数計算     %9ld  ", " B %9ld", "\n", "", "", "", ""},  // bfmt
    {"マヤ暦  ", " M ", "%2.2s ", "%6ld(%2.2s) ", " %2.2s%-7s", " %2.2s%-7s", "(%1ld)",
     "(%1ld)", "%2.2s%-6s\n", "%2.2s%-6s"},  // mfmt
    {" %34s %2d %3.3s %2d  %5d%c\n"},        // wfmt
    {"   ", "== ", "!= "},                   // vfmt
    "0001020304050607080910111213141516171819",                                      // mnsym
    "-12-11-10 -9 -8 -7 -6 -5 -4 -3 -2 -1  0  1  2  3  4  5  6  7  8  9 10 11 12",  // wmsym
    "G-J: %17ld",                                                                     // diff
    {"ユリウス通日%10ld  （%s） %s%s", " D %10ld (%s) %s%s",
     "%4s%15s%3ld %3.3s%3d  %s%s%s%s\n", "%-8s%11s%3ld %3.3s%3d  %s%s%s%s\n",
     "%-16s%s%6ld %3.3s%3d  %s%s%s%s\n", "%-16s%s%6ld %3.3s%3d  %s%s%s%s\n",
     "%s%s%6ld %3.3s%3d %s%s%s%s", "%3d:%02d:%02d", "", "閏", "太陰太陽暦,e",
     "節月,O", " %c "},  // dfmt
    {
        solar_record({
            .valid_from = 2375840, .valid_to = 2380687, .first_day = 2375840, .last_day = 2380687,
            .epoch = 2375475, .month_offset = 0,
            .annotation_flags = 0x08000004,  // month name; sexagenary years shifted by 8
            .levels = 1, .months_per_year = 13,
            .cycle_units = {46751}, .cycle_years = {128}, .cycle_phase = {17},
            .month_lengths = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 6},
            .month_labels = "  1  2  3  4  5  6  7  8  9 10 11 12 13",
            .names = {"フランス共和暦,f", "Vendemiaire", "Brumaire", "Frimaire", "Nivose", "Pluviose", "Ventose",
                      "Germinal", "Floreal", "Prairial", "Messidor", "Thermidor", "Fructidor", "Sansculottide"},
        }),
        solar_record({
            .valid_from = 2299161, .valid_to = MAX, .first_day = 2299161, .last_day = MAX,
            .epoch = 1721120, .month_offset = 2,  // the counting year begins in March
            .annotation_flags = 0x00000004,
            .levels = 2,
            .cycle_units = {146097, 36525}, .cycle_years = {4, 100},
            .month_lengths = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 29},
            .month_labels = "  1  2  3  4  5  6  7  8  9 10 11 12",
            .names = {"グレゴリオ暦,g", "January", "February", "March", "April", "May", "June", "July", "August",
                      "September", "October", "November", "December"},
        }),
        solar_record({
            .valid_from = MIN, .valid_to = MAX, .first_day = MIN, .last_day = MAX,
            .epoch = 1723252, .month_offset = 24,
            .annotation_flags = 0x00000080,  // weekday
            .unit = 7,                       // counted in weeks
            .levels = 1, .months_per_year = 4,
            .cycle_units = {20871}, .cycle_years = {400},
            .month_lengths = {13, 13, 13, 14},
            .month_labels = " 冬 春 夏 秋",
            .names = {"季節と週,h", "冬", "春", "夏", "秋"},
        }),
        solar_record({
            .valid_from = 1948440, .valid_to = MAX, .first_day = 1948440, .last_day = MAX,
            .epoch = 1947023, .month_offset = -36,
            .annotation_flags = 0x27000004,  // month name; sexagenary years shifted by 39
            .day_start_hour = -6,  // the day begins at 18:00
            .levels = 1,
            .cycle_units = {10631}, .cycle_years = {30},
            .month_lengths = {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 30},
            .month_labels = "  1  2  3  4  5  6  7  8  9 10 11 12",
            .names = {"イスラム暦,i", "Moharrem", "Safar", "Rebi I", "Rebi II", "Dschemabi I", "Dschemabi II",
                      "Redscheb", "Schaban", "Ramadan", "Schewwal", "Dsul-kade", "Dsul-hedsche"},
        }),
        solar_record({
            .valid_from = MIN, .valid_to = 2299160, .first_day = 1704987, .last_day = 2299160,
            .epoch = 1721118, .month_offset = 2,
            .annotation_flags = 0x00000004,
            .levels = 1,
            .cycle_units = {1461}, .cycle_years = {4},
            .month_lengths = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 29},
            .month_labels = "  1  2  3  4  5  6  7  8  9 10 11 12",
            .names = {"ユリウス暦,j", "January", "February", "March", "April", "May", "June", "July", "August",
                      "September", "October", "November", "December"},
        }),
    },
    4,          // uv
    0,          // dv
    0,          // lv
    0,          // yv
    MIN,        // wv
    2483686,    // Wv
    4,          // lunisolar flags
    MAX,        // bv
    MAX,        // Bv
    -1,         // umv
    MIN,        // vv
    MIN,        // Vv
    44,         // rv
    MAX,        // Rv
    1,          // pv
    MIN,        // ov
    0,          // misoka
    1377545,    // dCv: bytes 9, 5, 21, 0
    262153,     // DCv: bytes 9, 0, 4, 0
    1798,       // dRv: 0x00000706
    319492864,  // DRv: 0x130B1300
    1937689,    // kv: 593-02-07 (Julian), the first new year of the table
    2488434,    // Kv: 2100-12-31
    "旧暦",
    {"大安", "赤口", "先勝", "友引", "先負", "仏滅"},
    {"%-16s%6ld %3.3s%3d  %s%s\n", "%s%6ld %3.3s%3d %s%s"},
    {"小寒", "大寒", "立春", "雨水", "啓蟄", "春分", "清明", "穀雨", "立夏", "小満", "芒種", "夏至",
     "小暑", "大暑", "立秋", "処暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"},  // sekki
    {"節分", "彼岸入り", "彼岸", "彼岸明け", "社日", "八十八夜", "入梅", "半夏生", "土用入り",
     "土用の丑の日", "二百十日", "二百二十日"},  // zatsu
    {"二十四節気    %s %02d:%02d", "二十四節気    %s %d日目", "二十四節気   ", " S %s %02d:%02d",
     " S %s %d日目", " S", " %s"},  // sfmt
    {"祝日・休日    %s\n", " Y %s", "祝日・休日    平日\n", " Y 平日"},  // yfmt
    {
#include "settings/holiday_names.inc"
    },  // syuku: from data/holidays.tsv
    {"建", "除", "満", "平", "定", "執", "破", "危", "成", "納", "開", "閉"},  // choku
    {"一粒万倍日", "天赦日", "不成就日", "三隣亡", "八専", "八専間日", "十方暮", "天一天上", "大明日", "母倉日",
     "寅の日", "巳の日", "己巳の日", "甲子の日"},  // senjitsu
    {"暦注          %s\n", " C %s"},                                           // rekifmt
    0,                                                                            // cv: the usual readings
    {"祝日・休日    休日\n", " Y 休日"},  // yrest
    {"旧暦", "二十四節気", "雑節", "祝日", "平日", "注記", "暦注", "月相", "月齢", "日の出入り"},  // xkind
    "",  // xcal: the titles of the kinds
    "",  // xstamp: the clock
    0,   // xbom
    {"%s (%s%s%d月%d日)", "%s %02d:%02d", "%s %d日目"},  // xfmt
    "",  // coding: by the rule
    "東京",      // place: the observatory's point in Tokyo (data/places.tsv, row 00)
    35657694,    // plat: 35°39′27.7″N
    139741464,   // plon: 139°44′29.27″E
    0,           // phgt
    540,         // ptz: UTC+9
    {"新月", "上弦", "満月", "下弦"},  // lphase
    {"月齢・月相    月齢 %2d.%d%s\n", " L 月齢 %d.%d%s", "  %s %s", " %s %s",
     "月の出入り    月の出 %5s 月南中 %5s 月の入 %5s\n"},  // lfmt
    {"日の出入り    日の出 %5s 南中 %5s 日の入 %5s  %s%s\n", " E 日の出 %s 南中 %s 日の入 %s%s"},  // efmt
    {"%d:%02d", "--:--", "  白夜", "  極夜"},  // skyt
    {"#222222", "#d0021b", "#1a5fb4", "#b4b4b4", "#fff2b8", "#2e8b57", "#8c8c8c", "#ffffff",
     "#f0f0f0"},  // hcol
    {"%ld年%d月", "%s%ld年", "%s元年", "旧%s%d月%d日", "旧%d日", "%ld年", "%d月"},  // hfmt
    MIN,  // htoday: the clock
};

// Both loops share n: the first copies up to the NUL of text or the slot's last byte, the second
// goes on from there with zeros. With size 17 and "Pop", bytes 0 to 2 are copied, 3 to 15 zeroed
// and byte 16 is not written. The zeros matter because the block's bytes are themselves the
// storage format, so nothing of a longer former text may stay behind the new one. An empty text
// clears the slot. The length counts bytes, so a Shift-JIS character of two bytes uses two places.
void store_slot(char* slot, size_t size, const char* text) {
  size_t n = 0;
  // Written as n + 1 < size and not as n < size - 1, because size is unsigned and size - 1 would
  // wrap round to a huge number for 0. With a size of 0 or 1 neither loop runs. The bound is
  // tested before text[n] is read, so text needs no NUL within the first size - 1 bytes.
  while (n + 1 < size && text[n] != '\0') {
    slot[n] = text[n];
    // After the loop n is the number of bytes copied, which is where the zero fill begins. A text
    // that fills the slot leaves n at size - 1, and the fill then has nothing to do.
    ++n;
  }
  while (n + 1 < size) slot[n++] = '\0';
  // The slot may hold a format: its kept parsed form is dropped.
  format_changed(slot);
}

// Folds the letter to upper case, checks it and uses its distance from 'F' as the index: 'h'
// becomes 'H' and gives record 2. The result points into the live settings block, so a write
// through it changes the setting itself, and it stays valid for the whole run. Callers must expect
// nullptr for other letters.
SolarCalendar* calendar_record(int letter) {
  // 'a' - 'A' is 32 in ASCII, so 'j' (106) becomes 'J' (74). Values outside a to z pass unchanged
  // and are judged by the range test below.
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  // This test keeps the index below within 0 to 4. The letter is an int, so negative values and
  // values beyond a character are turned away here too.
  if (letter < 'F' || letter > 'J') return nullptr;
  // Relies on the records standing in the order F, G, H, I, J, the same order as CalendarIndex.
  // Reordering the initialisers would give letters the wrong calendar without a compile error.
  return &settings.calendars[letter - 'F'];
}
