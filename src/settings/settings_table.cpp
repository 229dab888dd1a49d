// The settings table in its fixed row order.
#include "settings/settings_table.h"

#include <cstddef>
#include <cstring>

#include "text/format.h"

namespace {

// Rows keep plain byte addresses because the block is packed and its fields need no alignment.
// With a 16-byte signature and 79-byte texts, layout starts at offset 16, comment at 95 and header
// at 174.
unsigned char* block_at(size_t offset) { return reinterpret_cast<unsigned char*>(&settings) + offset; }

// This gives only the start of a field. The type and count written beside it in a row are not
// checked against the field, so a change of the field's size or element type in SettingsBlock
// needs the same change in its row.
#define AT(field) block_at(offsetof(SettingsBlock, field))
// Parameter word k of solar calendar record i.
#define CAL_WORD(i, k) \
  block_at(offsetof(SettingsBlock, calendars) + (i) * sizeof(SolarCalendar) + offsetof(SolarCalendar, words) + 4 * (k))
// The labels are one format slot. The static_assert in settings.h ties kRecordLabels to
// kFormatSlot, so a write of that slot's size stays inside the record.
#define CAL_LABELS(i) \
  block_at(offsetof(SettingsBlock, calendars) + (i) * sizeof(SolarCalendar) + offsetof(SolarCalendar, month_labels))
// The calendar's title comes first and its month names follow. Stepping by kNameSlot from here is
// right only while kRecordName has the same value.
#define CAL_NAMES(i) \
  block_at(offsetof(SettingsBlock, calendars) + (i) * sizeof(SolarCalendar) + offsetof(SolarCalendar, names))

// The ten rows of a solar calendar record: range ends, annotation flags
// (byte 0 and whole word) and the packed word 7 (byte 0 and whole word).
#define CAL_ROWS(i, lo, up)                                                                   \
  {lo "v", kTypeInt32, 1, CAL_WORD(i, 0)}, {up "v", kTypeInt32, 1, CAL_WORD(i, 1)},            \
      {"u" lo "v", kTypeByte, 1, CAL_WORD(i, 6)}, {"u" up "v", kTypeInt32, 1, CAL_WORD(i, 6)}, \
      {"U" lo "v", kTypeByte, 1, CAL_WORD(i, 6)}, {"U" up "v", kTypeInt32, 1, CAL_WORD(i, 6)}, \
      {"d" lo "v", kTypeByte, 1, CAL_WORD(i, 7)}, {"d" up "v", kTypeInt32, 1, CAL_WORD(i, 7)}, \
      {"D" lo "v", kTypeByte, 1, CAL_WORD(i, 7)}, {"D" up "v", kTypeInt32, 1, CAL_WORD(i, 7)}

}  // namespace

// Order matters, because both searches below return the first row that fits. Several names may
// share storage: nv reaches only the first byte of lunisolar_flags while Nv reaches the whole
// word, and Mv is the second number of mepoch. The bttl row points outside the block. The command
// row has no target, so a caller must look at the type before using the address. The last row's
// empty name stops the searches and must stay last.
const SettingEntry setting_table[kSettingRows + 1] = {
    {"command", kTypeCommand, 1, nullptr},
    {"layout", kTypeText, 1, AT(layout)},
    {"comment", kTypeText, 1, AT(comment)},
    {"header", kTypeName, 1, AT(header)},
    {"footer", kTypeName, 1, AT(footer)},
    {"line", kTypeText, 1, AT(line)},
    {"west", kTypeName, 1, AT(west)},
    {"copro", kTypeText, 1, AT(copro)},
    {"replace", kTypeName, 7, AT(replace)},
    {"formf", kTypeText, 3, AT(formf)},
    {"forms", kTypeName, 6, AT(forms)},
    {"formt", kTypeName, 27, AT(formt)},
    {"wam", kTypeName, 12, AT(wam)},
    {"kan", kTypeName, 10, AT(kan)},
    {"shi", kTypeName, 12, AT(shi)},
    {"ten", kTypeInt32, 2, AT(ten)},
    {"dow", kTypeFormat, 1, AT(dow)},
    {"you", kTypeName, 8, AT(you)},
    {"kusei", kTypeName, 9, AT(kusei)},
    {"shuku", kTypeName, 28, AT(shuku)},
    {"tzo", kTypeName, 21, AT(tzo)},
    {"haa", kTypeName, 19, AT(haa)},
    {"bttl", kTypeName, 100, reinterpret_cast<unsigned char*>(bttl)},
    {"bsym", kTypeName, 3, AT(bsym)},
    {"bmod", kTypeInt32, 3, AT(bmod)},
    {"bdiv", kTypeInt32, 3, AT(bdiv)},
    {"mepoch", kTypeInt32, 8, AT(mepoch)},
    {"ufmt", kTypeFormat, 2, AT(ufmt)},
    {"cfmt", kTypeFormat, 2, AT(cfmt)},
    {"bfmt", kTypeFormat, 7, AT(bfmt)},
    {"mfmt", kTypeFormat, 10, AT(mfmt)},
    {"wfmt", kTypeFormat, 1, AT(wfmt)},
    {"vfmt", kTypeFormat, 3, AT(vfmt)},
    {"mnsym", kTypeFormat, 1, AT(mnsym)},
    {"wmsym", kTypeText, 1, AT(wmsym)},
    {"diff", kTypeFormat, 1, AT(diff)},
    {"dfmt", kTypeFormat, 13, AT(dfmt)},
    {"genem0", kTypeName, 15, CAL_NAMES(0)},
    {"genem1", kTypeName, 15, CAL_NAMES(1)},
    {"genem2", kTypeName, 15, CAL_NAMES(2)},
    {"genem3", kTypeName, 15, CAL_NAMES(3)},
    {"genem4", kTypeName, 15, CAL_NAMES(4)},
    {"genes0", kTypeFormat, 1, CAL_LABELS(0)},
    {"genes1", kTypeFormat, 1, CAL_LABELS(1)},
    {"genes2", kTypeFormat, 1, CAL_LABELS(2)},
    {"genes3", kTypeFormat, 1, CAL_LABELS(3)},
    {"genes4", kTypeFormat, 1, CAL_LABELS(4)},
    {"gene0", kTypeInt32, 33, CAL_WORD(0, 0)},
    {"gene1", kTypeInt32, 33, CAL_WORD(1, 0)},
    {"gene2", kTypeInt32, 33, CAL_WORD(2, 0)},
    {"gene3", kTypeInt32, 33, CAL_WORD(3, 0)},
    {"gene4", kTypeInt32, 33, CAL_WORD(4, 0)},
    {"uv", kTypeByte, 1, AT(uv)},
    {"Uv", kTypeByte, 1, AT(uv)},
    {"dv", kTypeInt32, 1, AT(dv)},
    {"Dv", kTypeInt32, 1, AT(dv)},
    {"ddv", kTypeInt32, 1, AT(dv)},
    {"dDv", kTypeInt32, 1, AT(dv)},
    {"Ddv", kTypeInt32, 1, AT(dv)},
    {"DDv", kTypeInt32, 1, AT(dv)},
    {"lv", kTypeInt32, 1, AT(lv)},
    {"Lv", kTypeInt32, 1, AT(lv)},
    {"dlv", kTypeInt32, 1, AT(lv)},
    {"dLv", kTypeInt32, 1, AT(lv)},
    {"Dlv", kTypeInt32, 1, AT(lv)},
    {"DLv", kTypeInt32, 1, AT(lv)},
    {"dmv", kTypeInt32, 1, AT(lv)},
    {"dMv", kTypeInt32, 1, AT(lv)},
    {"Dmv", kTypeInt32, 1, AT(lv)},
    {"DMv", kTypeInt32, 1, AT(lv)},
    {"yv", kTypeInt32, 1, AT(yv)},
    {"Yv", kTypeInt32, 1, AT(yv)},
    {"dyv", kTypeInt32, 1, AT(yv)},
    {"dYv", kTypeInt32, 1, AT(yv)},
    {"Dyv", kTypeInt32, 1, AT(yv)},
    {"DYv", kTypeInt32, 1, AT(yv)},
    CAL_ROWS(0, "f", "F"),
    CAL_ROWS(1, "g", "G"),
    CAL_ROWS(2, "h", "H"),
    CAL_ROWS(3, "i", "I"),
    CAL_ROWS(4, "j", "J"),
    {"wv", kTypeInt32, 1, AT(wv)},
    {"Wv", kTypeInt32, 1, AT(Wv)},
    {"nv", kTypeByte, 1, AT(lunisolar_flags)},
    {"Nv", kTypeInt32, 1, AT(lunisolar_flags)},
    {"unv", kTypeByte, 1, AT(lunisolar_flags)},
    {"uNv", kTypeInt32, 1, AT(lunisolar_flags)},
    {"Unv", kTypeByte, 1, AT(lunisolar_flags)},
    {"UNv", kTypeInt32, 1, AT(lunisolar_flags)},
    {"mv", kTypeInt32, 1, AT(mepoch)},
    {"Mv", kTypeInt32, 1, AT(mepoch) + 4},
    {"bv", kTypeInt32, 1, AT(bv)},
    {"Bv", kTypeInt32, 1, AT(Bv)},
    {"致", kTypeInt32, 1, AT(bv)},
    {"思", kTypeInt32, 1, AT(Bv)},
    {"umv", kTypeInt32, 1, AT(umv)},
    {"uMv", kTypeInt32, 1, AT(umv)},
    {"Umv", kTypeInt32, 1, AT(umv)},
    {"UMv", kTypeInt32, 1, AT(umv)},
    {"vv", kTypeInt32, 1, AT(vv)},
    {"Vv", kTypeInt32, 1, AT(Vv)},
    {"rv", kTypeInt32, 1, AT(rv)},
    {"Rv", kTypeInt32, 1, AT(Rv)},
    {"pv", kTypeInt32, 1, AT(pv)},
    {"Pv", kTypeInt32, 1, AT(pv)},
    {"ov", kTypeInt32, 1, AT(ov)},
    {"Ov", kTypeInt32, 1, AT(ov)},
    {"misoka", kTypeInt32, 1, AT(misoka)},
    {"udv", kTypeInt32, 1, AT(misoka)},
    {"uDv", kTypeInt32, 1, AT(misoka)},
    {"Udv", kTypeInt32, 1, AT(misoka)},
    {"UDv", kTypeInt32, 1, AT(misoka)},
    {"dcv", kTypeByte, 1, AT(dCv)},
    {"dCv", kTypeInt32, 1, AT(dCv)},
    {"Dcv", kTypeByte, 1, AT(DCv)},
    {"DCv", kTypeInt32, 1, AT(DCv)},
    {"drv", kTypeByte, 1, AT(dRv)},
    {"dRv", kTypeInt32, 1, AT(dRv)},
    {"Drv", kTypeByte, 1, AT(DRv)},
    {"DRv", kTypeInt32, 1, AT(DRv)},
    {"kv", kTypeInt32, 1, AT(kv)},
    {"Kv", kTypeInt32, 1, AT(Kv)},
    {"kname", kTypeName, 1, AT(kname)},
    {"rokuyo", kTypeName, 6, AT(rokuyo)},
    {"kfmt", kTypeFormat, 2, AT(kfmt)},
    {"sekki", kTypeName, 24, AT(sekki)},
    {"zatsu", kTypeName, 12, AT(zatsu)},
    {"sfmt", kTypeFormat, 7, AT(sfmt)},
    {"yfmt", kTypeFormat, 4, AT(yfmt)},
    {"syuku", kTypeName, kHolidayNames, AT(syuku)},
    {"choku", kTypeName, 12, AT(choku)},
    {"senjitsu", kTypeName, 14, AT(senjitsu)},
    {"rekifmt", kTypeFormat, 2, AT(rekifmt)},
    {"cv", kTypeInt32, 1, AT(cv)},
    {"yrest", kTypeFormat, 2, AT(yrest)},
    {"xkind", kTypeName, 12, AT(xkind)},
    {"xcal", kTypeText, 1, AT(xcal)},
    {"xstamp", kTypeName, 1, AT(xstamp)},
    {"xbom", kTypeByte, 1, AT(xbom)},
    {"xfmt", kTypeFormat, 3, AT(xfmt)},
    {"coding", kTypeName, 1, AT(coding)},
    {"place", kTypeName, 1, AT(place)},
    {"plat", kTypeInt32, 1, AT(plat)},
    {"plon", kTypeInt32, 1, AT(plon)},
    {"phgt", kTypeInt32, 1, AT(phgt)},
    {"ptz", kTypeInt32, 1, AT(ptz)},
    {"lphase", kTypeName, 4, AT(lphase)},
    {"lfmt", kTypeFormat, 5, AT(lfmt)},
    {"efmt", kTypeFormat, 2, AT(efmt)},
    {"skyt", kTypeFormat, 4, AT(skyt)},
    {"hcol", kTypeName, 9, AT(hcol)},
    {"hfmt", kTypeFormat, 7, AT(hfmt)},
    {"htoday", kTypeInt32, 1, AT(htoday)},
    {"", kTypeInt32, 1, nullptr},
};

// The result is the step between the elements of a row and the size of one slot.
size_t element_size(uint8_t type) {
  // The type code is the index here, so this list must keep the order of the type constants.
  static const size_t sizes[] = {1, 4, 8, kNameSlot, kFormatSlot, kTextSlot, 0};
  // A code beyond the list gives 0 instead of reading past the array; with size 0 every index
  // would fall on the row's first byte.
  return type < sizeof(sizes) / sizeof(sizes[0]) ? sizes[type] : 0;
}

// Finds the number behind a variable letter by comparing a key of one or two characters with the
// start of the row names. The word "g5" gives the key "g" and the row gv, while "uG" gives the row
// uGv.
const SettingEntry* find_variable(const char* word) {
  char key[3] = {word[0], 0, 0};
  // strchr also finds the terminating NUL, so the first test keeps an empty word from counting as
  // a prefix letter and word[1] from being read beyond its end.
  if (key[0] != '\0' && strchr("UuDdSs", key[0]) != nullptr) {
    const char c2 = word[1];
    // Without a letter after it, the prefix stands alone: "d1" has the key "d" and finds dv.
    if ((c2 >= 'A' && c2 <= 'Z') || (c2 >= 'a' && c2 <= 'z')) key[1] = c2;
  }
  const size_t key_len = strlen(key);
  for (const SettingEntry* row = setting_table; row->name[0] != '\0'; ++row) {
    // Only single numbers qualify, so "g" passes over genem0 and gene0 and reaches gv. Among those
    // the earliest wins: "m" finds mv because it stands before misoka, and "p" finds pv before
    // plat. A new single number placed too early would take over such a letter. A double-byte name
    // such as 致 is compared by its first byte alone.
    if ((row->type == kTypeByte || row->type == kTypeInt32) && row->count == 1 &&
        strncmp(row->name, key, key_len) == 0)
      return row;
  }
  return nullptr;
}

// Finds the row whose whole name begins the keyword, with case significant; what follows the name
// is left to the caller.
const SettingEntry* find_setting(const char* keyword) {
  for (const SettingEntry* row = setting_table; row->name[0] != '\0'; ++row) {
    // The length is that of the row's name, so "formf2" finds formf but "form" finds nothing. A
    // new name that begins with the name of an earlier row would never be reached.
    if (strncmp(keyword, row->name, strlen(row->name)) == 0) return row;
  }
  return nullptr;
}

// The row must be of a number type with a target, and index must lie from 0 to count - 1; neither
// is checked here.
int32_t read_number(const SettingEntry& row, int index) {
  unsigned char* p = row.target + static_cast<size_t>(index) * element_size(row.type);
  // The byte is sign-extended, so a stored 0xFF reads as -1.
  if (row.type == kTypeByte) return static_cast<int8_t>(*p);
  int32_t v;
  // Copied bytewise because a packed number may be misaligned: ten, for instance, lies at offset
  // 1878, which is no multiple of 4.
  memcpy(&v, p, sizeof v);
  return v;
}

// Has the same preconditions as read_number. A byte row keeps the low 8 bits without a range
// check: 300 is stored as 44, and 200 reads back as -56. The other bytes of a shared word stay as
// they were.
void write_number(const SettingEntry& row, int index, int32_t value) {
  unsigned char* p = row.target + static_cast<size_t>(index) * element_size(row.type);
  if (row.type == kTypeByte) {
    *p = static_cast<unsigned char>(static_cast<uint32_t>(value) & 0xFF);
  } else {
    memcpy(p, &value, sizeof value);
  }
  // Called for numbers too, since every writer of settings has to move the format version on.
  format_changed(reinterpret_cast<const char*>(p));
}
