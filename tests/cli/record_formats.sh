#!/usr/bin/env bash
# The record formats against real readers: iCalendar through Debian's
# python3-icalendar, CSV and JSON through Python's csv and json modules
# (record_check.py, which also checks the byte rules a tolerant reader lets
# pass). Each check runs the real binary and compares what the reader got.
set -u
bin=$(realpath "${1:?usage: record_formats.sh BINARY}")
check=$(realpath "$(dirname "$0")/record_check.py")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8
unset ZARNLT ZARNPATH
python=/usr/bin/python3
if ! "$python" -c 'import icalendar' 2>/dev/null; then
  echo "record_formats.sh: $python cannot import icalendar (Debian python3-icalendar; tools/test.sh installs it)" >&2
  exit 1
fi

passed=0 failed=0
ok() { passed=$((passed + 1)); }
bad() {
  echo "FAIL $1"
  [ -n "${2:-}" ] && printf '%s\n' "$2" | head -20
  failed=$((failed + 1))
}

# run NAME FORMAT WORDS...: the program's output in NAME.out, its messages in
# NAME.err, its status in NAME.status, what the reader read in NAME.read.
run() {
  local name=$1 format=$2
  shift 2
  "$bin" --format="$format" "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.status"
  if ! "$python" "$check" "$format" "$name.out" >"$name.read" 2>"$name.reader"; then
    bad "$name: the reader refused it" "$(cat "$name.reader")"
    return 1
  fi
  return 0
}

# expect NAME TEXT: what the reader read, a field or two a line, is TEXT.
# FIELDS picks them (a Python expression over the record r).
expect() {
  local name=$1 fields=$2 want=$3
  local got
  got=$("$python" -c '
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    r = json.loads(line)
    print(eval(sys.argv[2]))
' "$name.read" "$fields")
  if [ "$got" = "$want" ]; then ok; else bad "$name" "$(diff <(printf '%s\n' "$want") <(printf '%s\n' "$got"))"; fi
}

status_is() {
  local name=$1 want=$2
  if [ "$(cat "$name.status")" = "$want" ]; then ok; else bad "$name: status $(cat "$name.status"), expected $want" "$(cat "$name.err")"; fi
}

# --- iCalendar ---------------------------------------------------------------

# The holidays of 2027: 17 events, 2027-03-22 振替休日 among them.
if run hol1 ics 2027 1 1 '*(1Y)' /y; then
  status_is hol1 0
  expect hol1 'r.get("calendar") or (r["date"] + " " + r["name"] + " " + r["category"] + " " + r["transp"])' \
    "祝日
2027-01-01 元日 祝日 TRANSPARENT
2027-01-11 成人の日 祝日 TRANSPARENT
2027-02-11 建国記念の日 祝日 TRANSPARENT
2027-02-23 天皇誕生日 祝日 TRANSPARENT
2027-03-21 春分の日 祝日 TRANSPARENT
2027-03-22 振替休日 祝日 TRANSPARENT
2027-04-29 昭和の日 祝日 TRANSPARENT
2027-05-03 憲法記念日 祝日 TRANSPARENT
2027-05-04 みどりの日 祝日 TRANSPARENT
2027-05-05 こどもの日 祝日 TRANSPARENT
2027-07-19 海の日 祝日 TRANSPARENT
2027-08-11 山の日 祝日 TRANSPARENT
2027-09-20 敬老の日 祝日 TRANSPARENT
2027-09-23 秋分の日 祝日 TRANSPARENT
2027-10-11 スポーツの日 祝日 TRANSPARENT
2027-11-03 文化の日 祝日 TRANSPARENT
2027-11-23 勤労感謝の日 祝日 TRANSPARENT"
fi
# Run again a second later: only DTSTAMP differs; with the fixed stamp of
# a resource file, nothing does.
sleep 1
if run hol2 ics 2027 1 1 '*(1Y)' /y; then
  if cmp -s hol1.out hol2.out; then
    bad "hol2: two runs a second apart have the same DTSTAMP"
  elif diff <(grep -av '^DTSTAMP:' hol1.out) <(grep -av '^DTSTAMP:' hol2.out) >/dev/null; then
    ok
  else
    bad "hol2: the feeds differ in more than DTSTAMP" "$(diff hol1.out hol2.out)"
  fi
fi
printf 'xstamp: "20270101T000000Z"\n' >stamp.rsc
run st1 ics +stamp 2027 1 1 '*(1Y)' /y
sleep 1
run st2 ics +stamp 2027 1 1 '*(1Y)' /y
if cmp -s st1.out st2.out && grep -aq $'^DTSTAMP:20270101T000000Z\r$' st1.out &&
  [ "$(grep -ac '^BEGIN:VEVENT' st1.out)" = 17 ]; then ok; else bad "st: the fixed stamp" "$(diff st1.out st2.out)"; fi
# UIDs are the date, the kind and the item: the same on every run and machine.
if grep -aq $'^UID:20270322-holiday-holiday[0-9]*@zarnlt.invalid\r$' st1.out; then ok; else bad "st: the UID form" "$(grep -a UID st1.out | head -3)"; fi

# The 六曜, terms, seasonal days and holidays of a layout, with the times of
# the terms as the text column prints them; the calendar is named after the
# kinds, or by xcal.
if run all ics 2027 3 19 '*(4)' '/(KSy)'; then
  expect all 'r.get("calendar") or (r["date"] + " " + r["name"] + " " + r["category"])' \
    "旧暦・二十四節気・雑節・祝日
2027-03-19 先勝 (旧暦2月12日) 旧暦
2027-03-19 啓蟄 14日目 二十四節気
2027-03-20 友引 (旧暦2月13日) 旧暦
2027-03-20 啓蟄 15日目 二十四節気
2027-03-20 社日 雑節
2027-03-21 先負 (旧暦2月14日) 旧暦
2027-03-21 春分 05:25 二十四節気
2027-03-21 彼岸 雑節
2027-03-21 春分の日 祝日
2027-03-22 仏滅 (旧暦2月15日) 旧暦
2027-03-22 春分 2日目 二十四節気
2027-03-22 振替休日 祝日"
fi
printf 'xcal: "My, calendar; 暦"\n' >named.rsc
if run named ics +named 2027 1 1 /y; then
  expect named 'r.get("calendar") or r["name"]' "My, calendar; 暦
元日"
fi

# Notes of a comment file are events of their own kind: a note longer than
# 75 octets folds on character boundaries; ',' ';' '\' come out escaped.
long="長い注記の行は七十五オクテットを超えると折り返されますが文字の途中では決して切られません"
printf '$\n=*2027   1  1*:%s\n:a, b; c\\d\n' "$long" >notes.txt
printf 'comment: "notes.txt"\n' >notes.rsc
if run notes ics +notes '~^' 2027 1 1 '*(2)' /g; then
  expect notes 'r.get("calendar") or (r["date"] + " " + r["name"] + " " + r["category"])' \
    "注記
2027-01-01 $long 注記
2027-01-01 a, b; c
d 注記
2027-01-02 a, b; c
d 注記"
fi
if grep -aq 'SUMMARY:a\\, b\\; c\\nd' notes.out; then ok; else bad "notes: the escaped note" "$(grep -a SUMMARY notes.out)"; fi
if [ "$(grep -ac '^ ' notes.out)" -ge 1 ]; then ok; else bad "notes: the long note is not folded" "$(cat notes.out)"; fi

# A note counts only on a line that passes the filter, as in text: the note
# of the Gregorian line goes with it, the holiday line's note stays.
printf '$\n=*January*:on g\n=*元日*:on y\n' >lines.txt
printf 'comment: "lines.txt"\n' >lines.rsc
if run lines ics +lines '~^' 2026 1 1 '*(2)' /gy '==*元日*'; then
  expect lines 'r.get("calendar") or (r["date"] + " " + r["name"])' "祝日・注記
2026-01-01 元日
2026-01-01 on y"
fi

# Nothing to say: a valid calendar without events.
if run empty ics 2027 1 2 /y; then expect empty 'r.get("calendar", "event")' "祝日"; fi

# --- CSV ------------------------------------------------------------------------

n=0
# The 六曜 of 2026: 365 rows and a header, by days and by a yearly page (which
# prints an empty line at its end in text, and no row here).
for words in "2026 *(365) /K" "2026 *(1Y) /(gK)"; do
  name=rokuyo$((++n))
  # shellcheck disable=SC2086
  if run $name csv $words; then
    expect $name 'r["kind"] + " " + str(r["rokuyo"] == r["name"] and r["rokuyo"] in "大安 赤口 先勝 友引 先負 仏滅".split())' \
      "$(for _ in $(seq 365); do echo "kyureki True"; done)"
  fi
done
if [ "$(wc -l <rokuyo1.out)" = 366 ]; then ok; else bad "rokuyo1: $(wc -l <rokuyo1.out) lines"; fi
if [ "$(head -1 rokuyo1.out)" = $'date,kind,name,time,lunar_year,lunar_month,leap,lunar_day,rokuyo\r' ]; then ok; else
  bad "rokuyo1: the header" "$(head -1 rokuyo1.out)"
fi
if [ "$(sed -n 2p rokuyo1.out)" = $'2026-01-01,kyureki,大安,,2025,11,false,13,大安\r' ]; then ok; else
  bad "rokuyo1: the first row" "$(sed -n 2p rokuyo1.out)"
fi

# The filter selects days as in text; one '=' stops after the first.
if run filter csv 2026 2 1 '*(28)' '/(gK)' '==*大安*'; then
  expect filter 'r["date"] + " " + r["gregorian"] + " " + r["lunar_month"] + "/" + r["lunar_day"]' \
    "2026-02-05 2026-02-05 12/18
2026-02-11 2026-02-11 12/24
2026-02-21 2026-02-21 1/5
2026-02-27 2026-02-27 1/11"
fi
if run first csv 2026 1 1 '*(365)' '/(gK)' '=*大安*'; then
  status_is first 0
  expect first 'r["date"]' "2026-01-01"
fi
# A prefix and a page heading do not reach the rows.
if run prefix csv 2026 1 1 '*(2)' '/(gy)' '~>' '== Y '; then expect prefix 'r["date"] + " " + r["name"]' "2026-01-01 元日"; fi

# Columns that restate the date are fields of the date, within their ranges.
if run dates csv 1582 10 3 '*(3)' /dgj; then
  expect dates 'r["date"] + " " + r["kind"] + " " + r["jdn"] + " " + r["gregorian"] + " " + r["julian"]' \
    "1582-10-13 date 2299159  1582-10-03
1582-10-14 date 2299160  1582-10-04
1582-10-15 date 2299161 1582-10-15 "
fi

# The era of a day, at the change of era, beside the 旧暦.
if run eras csv 2019 4 30 '*(2)' '/(wK)'; then
  expect eras 'r["date"] + " " + r["era"] + r["era_year"] + " " + r["era_month"] + "/" + r["era_day"] + " " + r["lunar_month"] + "/" + r["lunar_day"]' \
    "2019-04-30 平成31 4/30 3/26
2019-05-01 令和1 5/1 3/27"
fi

# Quoting: a note with a comma, a quote and a line break; the byte-order
# mark on request.
printf '$\n:say "a, b"\\and c\n' >quote.txt
printf 'comment: "quote.txt"\nxbom: 1\n' >quote.rsc
if run quote csv +quote '~^' 2027 1 1 /g; then
  expect quote 'r["kind"] + " " + repr(r["name"])' "note 'say \"a, b\"\\nand c'"
fi
if [ "$(head -c 3 quote.out | od -An -tx1 | tr -d ' ')" = efbbbf ]; then ok; else bad "quote: no byte-order mark"; fi

# --- JSON -----------------------------------------------------------------------

# The 24 terms of 2027 with their instants, at the minutes the text prints.
if run terms json 2027 1 1 '*(365)' /s; then
  expect terms 'r["name"] + " " + r["time"][11:16] if r["kind"] == "solar_term" else "-"' \
    "$("$bin" 2027 1 1 '*(365)' /s | awk '$1 == "二十四節気" { from = 2; if ($3 ~ /:/) { print $2, $3; from = 4 }; for (i = from; i <= NF; ++i) print "-" }')"
  count=$("$python" -c 'import json,sys; print(sum(1 for r in json.load(open(sys.argv[1])) if r["kind"] == "solar_term"))' terms.out)
  if [ "$count" = 24 ]; then ok; else bad "terms: $count terms"; fi
fi
# The same records, one object a line.
if run terms_lines jsonl 2027 1 1 '*(365)' /s; then
  if [ "$("$python" -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])), ensure_ascii=False))' terms.out)" = \
    "$("$python" -c 'import json,sys; print(json.dumps([json.loads(l) for l in open(sys.argv[1])], ensure_ascii=False))' terms_lines.out)" ]; then
    ok
  else
    bad "terms_lines: not the objects of the array"
  fi
fi

# A month's 旧暦, with its keys in their order.
if run month json 2027 2 6 '*(2)' /K; then
  expect month 'json.dumps(r, ensure_ascii=False)' \
    '{"date": "2027-02-06", "kind": "kyureki", "name": "大安", "lunar_year": 2026, "lunar_month": 12, "leap": false, "lunar_day": 30, "rokuyo": "大安"}
{"date": "2027-02-07", "kind": "kyureki", "name": "先勝", "lunar_year": 2027, "lunar_month": 1, "leap": false, "lunar_day": 1, "rokuyo": "先勝"}'
fi
# The 暦注: the column's text, its 十二直 and its 選日 as fields; c only on a
# day with a 選日.
if run rekichu json 2026 2 3 '*(3)' /C; then expect rekichu 'r["name"] + "|" + r["choku"] + "|" + r["senjitsu"]' "危 天一天上|危|天一天上
危 大明日|危|大明日
成 大明日|成|大明日"; fi
if run tensha json 2026 3 1 '*(10)' /c '==*天赦日*'; then expect tensha 'r["date"] + " " + r["kind"]' "2026-03-05 rekichu"; fi
# The sky: each phase with its instant, the 月齢 on the other days of L,
# the Sun's times at the place (empty where an event does not happen).
if run phases json 2026 1 1 '*(31)' /l; then expect phases 'r["date"] + " " + r["name"] + " " + r["time"]' "2026-01-03 満月 2026-01-03T19:03:00+09:00
2026-01-11 下弦 2026-01-11T00:48:00+09:00
2026-01-19 新月 2026-01-19T04:52:00+09:00
2026-01-26 上弦 2026-01-26T13:47:00+09:00"; fi
if run moon_age json 2026 1 1 /L; then expect moon_age 'r["kind"] + " " + r["name"] + " " + r["moon_age"]' "moon_age 月齢 12.1 12.1"; fi
if run sunrise csv 2026 10 9 /E; then expect sunrise 'r["sunrise"] + " " + r["transit"] + " " + r["sunset"] + " " + r["place"]' "5:42 11:28 17:14 東京"; fi
if run polar csv 2026 12 21 /E place=69.65,18.96,+1; then expect polar 'r["sunrise"] + "|" + r["transit"] + "|" + r["sunset"]' "|11:42|"; fi
# The Maya and day-count columns restate the date: fields of the date.
if run maya json 2000 1 1 '/(gm)'; then expect maya 'r["kind"] + " " + r["maya"] + " " + r["tzolkin"] + " " + r["haab"]' "date 12.19.6.15.2 11 Ik 10 Kankin"; fi
if run count csv 2000 1 1 '*(2)' '/(gB)' b=1999-12-31; then expect count 'r["date"] + " " + r["day_count"]' "2000-01-01 1
2000-01-02 2"; fi
# The difference of the calendars, the month pattern of the 旧暦 year and
# the Unix-style stamp restate the date too.
if run difference json 1582 10 15 '/(gR)'; then expect difference 'r["difference_of"] + " " + str(r["difference"])' "G-J -10"; fi
if run daisho csv 2001 1 23 '*(2)' /@; then expect daisho 'r["date"] + " " + r["daisho"] + " " + r["lunar_year_days"]' "2001-01-23 100011000110100100110000 354
2001-01-24 010111101010100101110100 384"; fi
if TZ=JST run stamp json 1582 10 4 18:30 /u; then expect stamp 'r["unix_time"] + " " + r["zone"]' "1582-10-04T18:30:00 JST"; fi
# A leap month.
if run leap json K 2033 閏11 1 /K; then expect leap 'str(r["lunar_month"]) + " " + str(r["leap"])' "11 True"; fi
# Repeats by months, conditions and next. A repeat follows the last column:
# Gregorian months after g, 旧暦 months after K.
if run monthly json 2027 1 1 '*M(3)' /Kg; then expect monthly 'r["date"]' "2027-01-01
2027-02-01
2027-03-01"; fi
if run lunar_monthly json 2027 1 1 '*M(3)' /gK; then expect lunar_monthly 'r["date"]' "2027-01-01
2027-01-31
2027-03-02"; fi
if run cond json 2026 1 1 Mon/ 2nd/ /y; then expect cond 'r["date"] + " " + r["name"]' "2026-01-12 成人の日"; fi
# Strings escaped per RFC 8259 (a backslash of a note is its line break).
printf '$\n:tab\there "quoted" back\\\\slash\n' >esc.txt
printf 'comment: "esc.txt"\n' >esc.rsc
if run esc json +esc '~^' 2027 1 1 /g; then expect esc 'repr(r.get("name", ""))' "'tab\\there \"quoted\" back\\n\\nslash'"; fi
# Nothing to say: an empty array.
if run nothing json 2027 1 2 /y; then
  if [ "$(cat nothing.out)" = "[]" ]; then ok; else bad "nothing: $(cat nothing.out)"; fi
fi

# No pauses: the text waits up to two seconds before each day's frame.
start=$(date +%s)
if run pauses csv 2026 1 1 '*(3)' '*)2' /gK; then expect pauses 'r["date"]' "2026-01-01
2026-01-02
2026-01-03"; fi
if [ $(($(date +%s) - start)) -le 2 ]; then ok; else bad "pauses: the record run paused"; fi
# Lines run as commands and month-grid lines are neither run nor drawn.
if run commands jsonl 2026 1 1 '*(2)' '~!echo RAN' /K; then
  if grep -q RAN commands.out; then bad "commands: a line ran"; else expect commands 'r["date"]' "2026-01-01
2026-01-02"; fi
fi

# --- Errors ---------------------------------------------------------------------

# Known before the first record: status 1, a message, nothing on standard
# output.
error_case() {
  local name=$1 want=$2
  shift 2
  "$bin" "$@" >"$name.out" 2>"$name.err"
  local s=$?
  if [ $s = 1 ] && [ ! -s "$name.out" ] && grep -qF -- "$want" "$name.err"; then ok; else
    bad "$name: status $s, $(wc -c <"$name.out") bytes out" "$(cat "$name.err")"
  fi
}
error_case unknown '出力形式が不明です: --format=xml' --format=xml 2027 /y
error_case word '日付の語が読めません: Janury' --format=ics 2027 Janury 1 /y
error_case cond '不明な条件です: Snu/' --format=json 2027 1 1 Snu/ /y
printf 'xstamp: "2027-01-01"\n' >badstamp.rsc
error_case stamp 'xstamp の値が不正です: 2027-01-01' --format=ics +badstamp 2027 /y
error_case repeat '繰り返し指定が不正です: *M3' --format=csv 2027 '*M3' /y

# --format=text is the text, and the option may stand anywhere.
for words in "2026 9 1 *(30) /(gsy) == S " "2000 1 1" "2027 1 1 *(1Y) /(gy)"; do
  # shellcheck disable=SC2086
  if cmp -s <("$bin" $words 2>&1; echo $?) <("$bin" --format=text $words 2>&1; echo $?) &&
    cmp -s <("$bin" $words 2>&1) <("$bin" $words --format=text 2>&1); then ok; else bad "text: $words"; fi
done
if cmp -s <("$bin" --format=json 2027 1 1 /y) <("$bin" 2027 1 1 /y --format=json); then ok; else bad "the option after the date"; fi

echo "record formats: $passed passed, $failed failed"
[ $failed = 0 ]
