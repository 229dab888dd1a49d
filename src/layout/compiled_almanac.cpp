// The 旧暦 and solar-term columns of the compiled day (compiled_almanac.h).
#include "layout/compiled_almanac.h"

#include "calendar/almanac/almanac.h"
#include "layout/compiled_day.h"
#include "input/input.h"
#include "lunisolar/computed.h"
#include "output/output.h"
#include "platform/platform.h"
#include "text/sjis.h"

namespace compiled {

void start_kyureki(KyurekiItem& k, int letter) {
  k.letter = letter;
  for (auto& month : k.kept) {
    for (KyurekiItem::Kept& e : month) e.state = 0;
  }
  for (Line& l : k.line) l.split = nullptr;
}

void start_terms(TermsItem& t, int letter) {
  t.letter = letter;
  for (TermsItem::Kept& e : t.kept) e.state = 0;
  t.line.split = nullptr;
}

namespace {

// The split lines of the columns' line models, made once a month, term or
// line: kept out of the day's path, which then needs no room for a model.
[[gnu::noinline, gnu::cold]] uint8_t split_kyureki(SplitLine& split, const LunisolarDate& date) {
  KyurekiTexts t;
  kyureki_texts(date, t);
  return split_line(split, kyureki_line(date, t), "", 0) ? 1 : 2;
}

[[gnu::noinline, gnu::cold]] uint8_t split_term(SplitLine& split, int letter, const AlmanacYear& a, DayNumber day) {
  return split_line(split, term_line(letter, a, terms_of_day(a, day)), "\n", 1) ? 1 : 2;
}

}  // namespace

void print_kyureki(KyurekiItem& k, const char* at, DayNumber day, RepeatStep step) {
  rendered_day = day;
  if (!kyureki_shown(k.letter, day)) return;
  if (!output_pending()) {
    LunisolarDate date;
    if (!kyureki_date(day, date)) return;
    if (date.month >= -12 && date.month <= 12) {
      // No setting changes while the compiled day runs, so the texts of a
      // month and 六曜 are those the split line was made from.
      const int r = rokuyo_index(date.month, date.mday);
      KyurekiItem::Kept& e = k.kept[date.month + 12][r];
      if (e.state == 0) e.state = split_kyureki(e.split, date);
      if (e.state == 1) {
        Line& l = k.line[r];
        if (l.split == &e.split && k.line_year[r] == date.year) {
          if (send_with_last(l, date.mday)) return;
        } else {
          const int64_t values[] = {date.year, date.mday};
          k.line_year[r] = date.year;
          if (send_line(l, e.split, values)) return;
        }
      }
    }
  }
  render_letter(at, day, step);
}

void print_terms(TermsItem& t, const char* at, DayNumber day, RepeatStep step) {
  rendered_day = day;
  if (!output_pending()) {
    const AlmanacYear* a = almanac_year_of(day);
    if (a != nullptr) {
      const TermsOfDay d = terms_of_day(*a, day);
      if (!terms_shown(t.letter, d)) return;
      // A day of no term and no seasonal day: the line of the term in
      // force, whose count of days is its field, and the line's end.
      if (!d.term_today && d.seasonal == 0 && d.entry < kTermEntries) {
        const int64_t count = d.days_in;
        TermsItem::Kept& kept = t.kept[d.entry];
        if (kept.state == 0) kept.state = split_term(kept.split, t.letter, *a, day);
        if (kept.state == 1) {
          if (t.line.split == &kept.split) {
            if (send_with_last(t.line, count)) return;
          } else if (send_line(t.line, kept.split, &count)) {
            return;
          }
        }
      }
    }
  }
  render_letter(at, day, step);
}

void start_rekichu(RekichuItem& r, int letter) {
  r.letter = letter;
  for (RekichuItem::Kept& e : r.kept) e.key = 0;
  r.pool_len = 0;
}

namespace {

// The slot of a key, or nullptr when the probes meet none free.
RekichuItem::Kept* rekichu_slot(RekichuItem& r, uint32_t key) {
  constexpr size_t kProbes = 16;
  size_t i = (key * 2654435761u) >> 21;
  static_assert(RekichuItem::kSlots == size_t{1} << 11);
  for (size_t n = 0; n < kProbes; ++n, i = (i + 1) % RekichuItem::kSlots) {
    RekichuItem::Kept& e = r.kept[i];
    if (e.key == key) return &e;
    if (e.key == 0) {
      e.key = key;
      e.state = 0;
      return &e;
    }
  }
  return nullptr;
}

// Keeps the day's line converted; state 2 when the general path is to
// print it.
[[gnu::noinline, gnu::cold]] void keep_rekichu(RekichuItem& r, RekichuItem::Kept& e, const RekichuOfDay& day) {
  e.state = 2;
  char text[kRekichuText];
  rekichu_text(day, text, sizeof text);
  char line[kCompiledLine];
  const LineModel m = rekichu_line(text);
  const size_t n = format_args(line, sizeof line, m.format, m.args, m.count);
  if (!plain_line(line, n)) return;
  const size_t encoded = out_encode(line, n, r.pool + r.pool_len, RekichuItem::kPool - r.pool_len);
  if (encoded == kNotEncoded) return;
  e.at = static_cast<uint32_t>(r.pool_len);
  e.len = static_cast<uint16_t>(encoded);
  r.pool_len += encoded;
  e.state = 1;
}

}  // namespace

void print_rekichu(RekichuItem& r, const char* at, DayNumber day, RepeatStep step) {
  rendered_day = day;
  if (!output_pending()) {
    RekichuOfDay d;
    if (rekichu_of(day, d)) {
      if (!rekichu_shown(r.letter, d)) return;
      // No setting changes while the compiled day runs, so a kept line is
      // the one the texts of its key give.
      RekichuItem::Kept* e = rekichu_slot(r, (d.senjitsu << 4 | static_cast<uint32_t>(d.choku)) + 1);
      if (e != nullptr) {
        if (e->state == 0) keep_rekichu(r, *e, d);
        if (e->state == 1) {
          plain_line_out_encoded(r.pool + e->at, e->len);
          ++compiled_lines_printed;
          column_line_printed = true;
          return;
        }
      }
    }
  }
  render_letter(at, day, step);
}

}  // namespace compiled
