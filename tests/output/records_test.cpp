// The writers of the record formats on records made by hand: iCalendar
// folding and TEXT escaping, CSV quoting, JSON string escaping, and the
// checks of the fixed stamp and the ISO dates.
#include <string>
#include <vector>

#include "output/records.h"
#include "output_capture.h"
#include "record_output.h"
#include "../support/message_capture.h"

namespace output_test {
namespace {

// The caught bytes pile up in `written`, which SetUp empties only once per test, so a test that
// makes several documents clears it and resets the format before each one.
class Records : public RecordOutputTest {
 protected:
  // The document of one day with one record of the kind and name (Shift-JIS).
  std::string one_day(RecordFormat format, const std::string& name, const char* const* keys = nullptr) {
    static DayRecords day;
    // The block is static and outlives the call, so it is emptied and dated anew before the one
    // record goes in.
    records_clear(day, 2461407);  // 2027-01-01
    Record* r = add_record(day, kKindNote, name.c_str());
    copy_text(r->item, sizeof r->item, "n1");
    record_note_kind(kKindNote);
    copy_text(settings.xstamp, sizeof settings.xstamp, "20270101T000000Z");
    record_format_begin(format, keys);
    record_write_day(day);
    record_format_end();
    return written;
  }
};

// Checks byte patterns only, which is enough to notice a cut character. "注" is E6 B3 A8: a line
// ending after E6 fails because i + n passes the end, and a line going on with B3 fails because B3
// cannot start a character.
bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Splits at CRLF only, so a bare LF stays inside its line. An empty feed gives no lines.
std::vector<std::string> physical_lines(const std::string& feed) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < feed.size()) {
    const size_t end = feed.find("\r\n", at);
    if (end == std::string::npos) {
      // The mark makes an unterminated last line differ from a properly ended one.
      lines.push_back(feed.substr(at) + "<no CRLF>");
      break;
    }
    lines.push_back(feed.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The SUMMARY of a feed, unfolded.
std::string summary(const std::string& feed) {
  std::string unfolded;
  for (const std::string& line : physical_lines(feed)) {
    if (!line.empty() && line[0] == ' ') {
      // Exactly one space belongs to the fold; a second one would be text and stays.
      unfolded += line.substr(1);
    } else {
      // The newline goes in front, so that the search below finds SUMMARY only at the start of a
      // line, the first line included.
      unfolded += "\n" + line;
    }
  }
  const size_t at = unfolded.find("\nSUMMARY:");
  if (at == std::string::npos) return "<none>";
  // 9 is the length of "\nSUMMARY:". With the match at 100 and the next newline at 112, the value
  // is the 3 bytes from 109. Escapes in the value are left as they are.
  return unfolded.substr(at + 9, unfolded.find('\n', at + 1) - at - 9);
}

TEST_F(Records, IcsFoldsAtSeventyFiveOctetsOnCharacterBoundaries) {
  // Japanese after 0 to 3 ASCII bytes puts the 75th octet at every place
  // of a three-byte sequence; half-width katakana are one Shift-JIS byte
  // and three UTF-8 bytes.
  for (const std::string head : {"", "a", "ab", "abc"}) {
    // "SUMMARY:" takes 8 octets and leaves 67, that is 22 three-byte characters and one octet.
    // With no head the 75th octet is a character's first byte, with "a" its last, with "ab" its
    // second.
    for (const std::string body : {"注記の行は文字の途中では決して切られません。", "ｶﾀｶﾅﾉﾒﾓﾃﾞｽ"}) {
      std::string name = head;
      // Six katakana bodies are 60 bytes in Shift-JIS but 180 in UTF-8, so the line needs folding
      // only when its length is counted after conversion.
      for (int k = 0; k < 6; ++k) name += body;
      written.clear();
      record_format_reset();
      const std::string feed = one_day(RecordFormat::kIcs, sj(name));
      for (const std::string& line : physical_lines(feed)) {
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(valid_utf8(line)) << "a fold inside a character: " << line;
      }
      EXPECT_EQ(summary(feed), name);
    }
  }
}

TEST_F(Records, EachFormatEscapesWhatItMust) {
  struct Case {
    RecordFormat format;
    const char* name;  // UTF-8
    const char* shows;
  };
  const Case cases[] = {
      {RecordFormat::kIcs, "a,b;c\\d\ne", "SUMMARY:a\\,b\\;c\\\\d\\ne\r\n"},
      {RecordFormat::kIcs, "ベル\x01タブ\t", "SUMMARY:ベルタブ\t\r\n"},
      {RecordFormat::kJson, "q\"b\\s/\n\t\x01", "\"name\":\"q\\\"b\\\\s/\\n\\t\\u0001\""},
      {RecordFormat::kJsonLines, "元日", "\"name\":\"元日\"}\n"},
      {RecordFormat::kCsv, "a,b", "note,\"a,b\","},
      {RecordFormat::kCsv, "say \"hi\"\nnext", "note,\"say \"\"hi\"\"\nnext\","},
      {RecordFormat::kCsv, "plain 注記", "note,plain 注記,"},
  };
  for (const Case& c : cases) {
    written.clear();
    record_format_reset();
    const std::string out = one_day(c.format, sj(c.name));
    EXPECT_NE(out.find(c.shows), std::string::npos) << c.name << " gave " << out;
  }
}

TEST_F(Records, DocumentsAreWholeAlsoWithoutRecords) {
  struct Case {
    RecordFormat format;
    const char* whole;
  };
  const Case cases[] = {
      {RecordFormat::kJson, "[]\n"},
      {RecordFormat::kJsonLines, ""},
      {RecordFormat::kCsv, "date,kind,name,time,lunar_year\r\n"},
  };
  // The list ends at the null pointer, and the key given twice must make a single CSV column.
  const char* const keys[] = {"lunar_year", "lunar_year", nullptr};
  for (const Case& c : cases) {
    written.clear();
    record_format_reset();
    record_format_begin(c.format, keys);
    record_format_end();
    EXPECT_EQ(written, c.whole);
  }
  written.clear();
  record_format_reset();
  record_format_begin(RecordFormat::kIcs, nullptr);
  record_format_end();
  // rfind from position 0 can match only there, so this tests how the document begins.
  EXPECT_EQ(written.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  EXPECT_NE(written.find("X-WR-CALNAME:zarnlt\r\n"), std::string::npos);
  EXPECT_EQ(written.find("BEGIN:VEVENT"), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 15), "END:VCALENDAR\r\n");
}

TEST_F(Records, OutputIsUtf8WhateverTheLocale) {
  // A Shift-JIS terminal gets the text in Shift-JIS, the records in UTF-8.
  Capture capture;
  // The fixture's catcher is replaced by the real writer, so the bytes arrive in the capture and
  // what one_day returns is of no use here.
  record_output = out_write_encoded;
  one_day(RecordFormat::kJsonLines, sj("元日"));
  EXPECT_EQ(capture.take(), "{\"date\":\"2027-01-01\",\"kind\":\"note\",\"name\":\"元日\"}\n");
  record_format_reset();
  outf("%s\n", sj("元日").c_str());
  EXPECT_EQ(capture.take(), sj("元日") + "\n");
}

TEST_F(Records, TheFixedStampIsAUtcDateTime) {
  const struct {
    const char* stamp;
    bool valid;
  } cases[] = {
      {"20270101T000000Z", true},  {"20280229T235960Z", true},  {"20270229T000000Z", false},
      {"20271232T000000Z", false}, {"20270101T240000Z", false}, {"20270101T000000", false},
      {"2027-01-01", false},       {"20270101 000000Z", false}, {"2027010aT000000Z", false},
      {"", false},
  };
  // Second 60 is accepted as a leap second, but hour 24 is not. 29 February passes in 2028, a leap
  // year, and fails in 2027.
  for (const auto& c : cases) EXPECT_EQ(valid_stamp(c.stamp), c.valid) << c.stamp;
}

// Day 2299160 is 4 October 1582 in the Julian calendar, yet the Gregorian count is carried back
// and gives the 14th. Year 0 exists, so the day before it falls in year -1; years beyond four
// digits take a plus sign.
TEST_F(Records, IsoDatesAreProlepticGregorian) {
  const struct {
    DayNumber day;
    const char* iso;
  } cases[] = {
      {2451545, "2000-01-01"}, {2299160, "1582-10-14"}, {1721060, "0000-01-01"},
      {1721059, "-0001-12-31"}, {5373485, "+10000-01-01"},
  };
  for (const auto& c : cases) {
    char out[24];
    iso_date(out, sizeof out, c.day);
    EXPECT_STREQ(out, c.iso) << c.day;
  }
}

TEST_F(Records, ADayKeepsWhatFitsAndSaysSo) {
  static DayRecords day;
  records_clear(day, 2451545);
  int made = 0;
  MessageCapture messages;
  // The last three calls find the day full and return null, so they add nothing to `made`.
  for (int k = 0; k < kDayRecords + 3; ++k) made += add_record(day, kKindHoliday, "x") != nullptr ? 1 : 0;
  EXPECT_EQ(made, kDayRecords);
  EXPECT_EQ(day.count, kDayRecords);
  EXPECT_EQ(u8(messages.take()), "1日の記録は32件までです\n");  // told once, not for each record
  // A full record takes no more fields; a key given twice is kept once.
  Record* r = &day.records[0];
  // The keys alternate: k = 0 stores "a" and k = 1 stores "b", then each later call repeats a key.
  // The first value wins, so "a" keeps 0 and is not overwritten by 2.
  for (int k = 0; k < kRecordFields + 2; ++k) add_number_field(r, k % 2 == 0 ? "a" : "b", k);
  EXPECT_EQ(r->field_count, 2);
  EXPECT_EQ(r->fields[0].number, 0);
}

}  // namespace
}  // namespace output_test
