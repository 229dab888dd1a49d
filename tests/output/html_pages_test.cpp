// The HTML pages on records made by hand: a run without days is a whole
// document, every text is escaped, a colour that could say more than a
// colour stays out of the style sheet, and a day cell keeps its bound.
#include <cstring>
#include <string>

#include "output/records.h"
#include "output_capture.h"
#include "record_output.h"
#include "../support/message_capture.h"

namespace output_test {
namespace {

class HtmlPages : public RecordOutputTest {
 protected:
  // The page of one day (2027-02-11) with notes of these names (Shift-JIS).
  std::string page(RecordFormat format, std::initializer_list<std::string> notes) {
    static DayRecords day;
    records_clear(day, 2461448);
    int n = 0;
    for (const std::string& name : notes) {
      Record* r = add_record(day, kKindNote, name.c_str());
      if (r != nullptr) copy_text(r->item, sizeof r->item, std::to_string(n++).c_str());
    }
    record_format_begin(format, nullptr);
    record_write_day(day);
    record_format_end();
    return written;
  }
  static size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(HtmlPages, ARunWithoutDaysIsAWholeDocument) {
  for (RecordFormat format : {RecordFormat::kHtml, RecordFormat::kHtmlYear}) {
    written.clear();
    record_format_reset();
    record_format_begin(format, nullptr);
    record_format_end();
    EXPECT_EQ(written.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n", 0), 0u) << written;
    EXPECT_NE(written.find("<title>zarnlt</title>"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 16), "</body>\n</html>\n");
    EXPECT_EQ(written.find("<section"), std::string::npos);
  }
}

TEST_F(HtmlPages, TextsAreEscaped) {
  const std::string out = page(RecordFormat::kHtml, {"<script>a&b</script> \"q\" 'x'"});
  EXPECT_EQ(out.find("<script"), std::string::npos);
  EXPECT_NE(out.find("<div class=\"t note\">&lt;script&gt;a&amp;b&lt;/script&gt; &quot;q&quot; &#39;x&#39;</div>"),
            std::string::npos)
      << out;
}

TEST_F(HtmlPages, OnlyColoursReachTheStyleSheet) {
  struct Case {
    const char* colour;
    bool kept;
  } const cases[] = {
      {"#abc", true}, {"#a1b2c3", true}, {"#a1b2c3d4", true}, {"crimson", true}, {"rgb(10, 20, 30)", true},
      {"hsl(10,20%,30%)", true}, {"#abcd5", false}, {"#ggg", false}, {"red;}", false},
      {"url(x)", false}, {"rgb(1,2,3);x", false}, {"calc(1)", false}, {"</style>", false},
  };
  char saved[sizeof settings.hcol[0]];
  memcpy(saved, settings.hcol[kColourSunday], sizeof saved);
  MessageCapture messages;
  for (const Case& c : cases) {
    written.clear();
    record_format_reset();
    copy_text(settings.hcol[kColourSunday], sizeof settings.hcol[0], c.colour);
    const std::string out = page(RecordFormat::kHtml, {});
    EXPECT_EQ(out.find(std::string("--sun:") + c.colour + ";") != std::string::npos, c.kept) << c.colour;
    EXPECT_EQ(count(out, "</style>"), 1u) << c.colour;
    // A colour left out is told, once a run.
    EXPECT_EQ(u8(messages.take()), c.kept ? "" : std::string("hcol 1 の色が不正です: ") + c.colour + "\n") << c.colour;
  }
  memcpy(settings.hcol[kColourSunday], saved, sizeof saved);
}

TEST_F(HtmlPages, ACellKeepsItsBound) {
  // Six notes of 290 bytes of '&' (five bytes each escaped) do not fit
  // in a cell: those that do not are left out whole, with one message.
  const std::string amp(290, '&');
  MessageCapture messages;
  const std::string out = page(RecordFormat::kHtml, {amp + "1", amp + "2", amp + "3", amp + "4", amp + "5", amp + "6"});
  EXPECT_LT(count(out, "class=\"t note\""), 6u);
  EXPECT_GE(count(out, "class=\"t note\""), 1u);
  EXPECT_EQ(count(out, "</div></div></td>"), count(out, "<td"));  // every cell closed
  EXPECT_EQ(u8(messages.take()), "日の欄は4096バイトまでです\n");
}

}  // namespace
}  // namespace output_test
