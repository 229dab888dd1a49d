#!/usr/bin/env bash
# The HTML pages (--format=html, --format=html-year) read back by a strict
# HTML5 parser (Debian's python3-html5lib, through html_check.py) and
# rendered by a real browser (Debian's chromium, headless, with the Japanese
# font of fonts-noto-cjk): a screenshot of February 2027 that is not blank,
# and the year 2027 printed to PDF as twelve A4 landscape pages (pdfinfo of
# poppler-utils counts them).
#
# html_pages.sh BINARY [PICTURE]: with PICTURE, the screenshot of February
# 2027 is also copied there (the README's picture: doc/month-2027-02.png).
set -u
bin=$(realpath "${1:?usage: html_pages.sh BINARY [PICTURE]}")
picture=${2:+$(realpath -m "$2")}
here=$(realpath "$(dirname "$0")")
check="$here/html_check.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8
unset ZARNLT ZARNPATH
python=/usr/bin/python3
for need in chromium pdfinfo; do
  if ! command -v $need >/dev/null; then
    echo "html_pages.sh: $need is missing (tools/test.sh installs chromium and poppler-utils)" >&2
    exit 1
  fi
done
if ! "$python" -c 'import html5lib' 2>/dev/null; then
  echo "html_pages.sh: $python cannot import html5lib (Debian python3-html5lib; tools/test.sh installs it)" >&2
  exit 1
fi

passed=0 failed=0
ok() { passed=$((passed + 1)); }
bad() {
  echo "FAIL $1"
  [ -n "${2:-}" ] && printf '%s\n' "$2" | head -20
  failed=$((failed + 1))
}

# A fixed today (2027-02-15, day 2461452), so that the pages do not change
# with the clock.
printf 'htoday: 2461452\n' >today.rsc

# run NAME FORMAT WORDS...: the page in NAME.html, its messages in NAME.err,
# its status in NAME.status, what the parser read in NAME.read (JSON, the
# document first, then a page a line).
run() {
  local name=$1 format=$2
  shift 2
  "$bin" --format="$format" "$@" >"$name.html" 2>"$name.err"
  echo $? >"$name.status"
  if ! "$python" "$check" page "$name.html" >"$name.read" 2>"$name.reader"; then
    bad "$name: the parser refused it" "$(cat "$name.reader")"
    return 1
  fi
  return 0
}

# expect NAME EXPR TEXT: a Python expression over the pages p (a list) and
# the document d is TEXT.
expect() {
  local name=$1 expr=$2 want=$3 got
  got=$("$python" -c '
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
d, p = lines[0], lines[1:]
cells = lambda page: [c for t in page["tables"] for r in t["rows"] for c in r]
days = lambda page: [c for c in cells(page) if "day" in c["class"]]
day = lambda page, date: [c for c in cells(page) if c["date"] == date and "day" in c["class"]][0]
r = eval(sys.argv[2])
print("\n".join(map(str, r)) if isinstance(r, list) else r)
' "$name.read" "$expr" 2>&1)
  if [ "$got" = "$want" ]; then ok; else bad "$name: $expr" "$(diff <(printf '%s\n' "$want") <(printf '%s\n' "$got"))"; fi
}

status_is() {
  if [ "$(cat "$1.status")" = "$2" ]; then ok; else bad "$1: status $(cat "$1.status"), expected $2" "$(cat "$1.err")"; fi
}

# A browser that ends: headless, no sandbox (CI runs as root), its own
# profile, and a time limit.
browser() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  HOME="$profile" timeout -k 5 90 chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-extensions --disable-dev-shm-usage --user-data-dir="$profile" "$@" >>browser.log 2>&1
}

# --- February 2027 with /(Ky) --------------------------------------------------

if run feb html +today 2027 2 1 '*(28)' '/(Ky)'; then
  status_is feb 0
  expect feb 'd["document"]' '2027年2月 令和9年'
  expect feb '[x["title"] for x in p]' '2027年2月 令和9年'
  # The week begins on Sunday: the heading, five rows, 28 days of the month
  # in their order, and the neighbours' days before and after.
  expect feb 'str(p[0]["tables"][0]["head"])' "['日', '月', '火', '水', '木', '金', '土']"
  expect feb 'len(p[0]["tables"][0]["rows"])' 5
  expect feb '[c["n"] for c in days(p[0])] == [str(i) for i in range(1, 29)]' True
  expect feb '[c["date"] for r in p[0]["tables"][0]["rows"] for c in r][0::7]' \
    "2027-01-31
2027-02-07
2027-02-14
2027-02-21
2027-02-28"
  expect feb '[c["n"] + " " + " ".join(c["class"]) for c in cells(p[0]) if "other" in c["class"]]' \
    "31 other sun
1 other
2 other
3 other
4 other
5 other
6 other sat"
  # The holidays in the holiday style, with their names; 2月7日 is 旧暦 1月1日 (先勝).
  expect feb '[c["date"] + " " + ",".join(c["t"]) for c in days(p[0]) if "hol" in c["class"]]' \
    "2027-02-11 kyureki:旧5日,rokuyo:大安,hol:建国記念の日
2027-02-23 kyureki:旧17日,rokuyo:大安,hol:天皇誕生日"
  expect feb 'str(day(p[0], "2027-02-07")["t"])' "['kyureki:旧1月1日', 'rokuyo:先勝']"
  expect feb 'str(day(p[0], "2027-02-06")["t"])' "['kyureki:旧30日', 'rokuyo:大安']"
  # Sundays red, Saturdays blue, today marked; no filter, no marks.
  expect feb '[c["n"] for c in days(p[0]) if "sun" in c["class"]]' "7
14
21
28"
  expect feb '[c["n"] for c in days(p[0]) if "sat" in c["class"]]' "6
13
20
27"
  expect feb '[c["date"] for c in cells(p[0]) if "today" in c["class"]]' "2027-02-15"
  expect feb 'sum("mark" in c["class"] for c in cells(p[0]))' 0
  # The colours are the settings', in the style sheet.
  expect feb '":root{--ink:#222222;--sun:#d0021b;--sat:#1a5fb4;" in d["style"]' True
fi

# The screenshot: a PNG with ink, red (Sundays, holidays) and blue (Saturdays).
if browser --window-size=1000,530 --hide-scrollbars --screenshot="$work/feb.png" "file://$work/feb.html" &&
  "$python" "$check" png feb.png >feb.png.read 2>feb.png.err; then
  if "$python" -c '
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(0 if r["inked"] > 0.01 and r["red"] > 200 and r["blue"] > 100 else 1)' feb.png.read; then
    ok
    [ -n "$picture" ] && cp feb.png "$picture"
  else
    bad "feb.png: blank or without its colours" "$(cat feb.png.read)"
  fi
else
  bad "feb.png: no screenshot" "$(tail -5 browser.log; cat feb.png.err 2>/dev/null)"
fi

# --- The year 2027: twelve month pages, printed on twelve A4 pages -----------
# (The page limit '*(1Y)' counts Gregorian years in the HTML formats, even
# when the layout's first column is the 旧暦, whose year begins on 2月7日.)

if run year html +today 2027 1 1 '*(1Y)' '/(KSy)'; then
  status_is year 0
  expect year '[x["title"] for x in p]' "$(for m in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "2027年${m}月 令和9年"; done)"
  expect year '[len(days(x)) for x in p]' "$(printf '%s\n' 31 28 31 30 31 30 31 31 30 31 30 31)"
  expect year 'sum("hol" in c["class"] for x in p for c in days(x))' 17
  expect year '",".join(day(p[2], "2027-03-22")["t"])' "kyureki:旧15日,rokuyo:仏滅,hol:振替休日"
  expect year '",".join(day(p[1], "2027-02-04")["t"])' "kyureki:旧28日,rokuyo:先負,term:立春"
  expect year '",".join(day(p[1], "2027-02-03")["t"])' "kyureki:旧27日,rokuyo:友引,seasonal_day:節分,seasonal_day:土用の丑の日"
  if browser --no-pdf-header-footer --print-to-pdf="$work/year.pdf" "file://$work/year.html" &&
    pdfinfo year.pdf >year.pdfinfo 2>&1; then
    if grep -q '^Pages: *12$' year.pdfinfo && grep -q '^Page size: *841.* x 59[45].* (A4)' year.pdfinfo; then
      ok
    else
      bad "year.pdf: not twelve A4 landscape pages" "$(cat year.pdfinfo)"
    fi
    # One month a page, whole: page m holds the title of month m and the
    # last day of its grid (no week row went over to the next page).
    for m in 1 2 3 4 5 6 7 8 9 10 11 12; do
      pdftotext -layout -f $m -l $m year.pdf page$m.txt 2>/dev/null
      last=$("$python" -c '
import json, sys
p = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")][1:]
print(p[int(sys.argv[2]) - 1]["tables"][0]["rows"][-1][-1]["n"])' year.read $m)
      if grep -q "2027年${m}月" page$m.txt && [ "$(grep -c '年.*月' page$m.txt)" = 1 ] &&
        grep -Eq "(^| )$last( |$)" "page$m.txt"; then ok; else
        bad "year.pdf: page $m is not month $m whole" "$(head -5 page$m.txt)"
      fi
    done
  else
    bad "year.pdf: not printed" "$(tail -5 browser.log; cat year.pdfinfo 2>/dev/null)"
  fi
fi

# The year on one page: twelve small months, printed on one A4 page.
if run small html-year +today 2027 1 1 '*(1Y)' /y; then
  expect small '[x["title"] + " " + str(len(x["tables"])) for x in p]' "2027年 令和9年 12"
  expect small 'p[0]["small"][0] + " " + p[0]["small"][11]' "1月 12月"
  expect small 'sum(len(days({"tables": [t]})) for t in p[0]["tables"])' 365
  expect small '[c["date"] + " " + c["title"] for c in days(p[0]) if "hol" in c["class"]][5]' "2027-03-22 振替休日"
  expect small '[c["date"] for t in p[0]["tables"] for r in t["rows"] for c in r if "today" in c["class"]]' "2027-02-15"
  if browser --no-pdf-header-footer --print-to-pdf="$work/small.pdf" "file://$work/small.html" &&
    pdfinfo small.pdf >small.pdfinfo 2>&1 && grep -q '^Pages: *1$' small.pdfinfo; then ok; else
    bad "small.pdf: not one page" "$(cat small.pdfinfo 2>/dev/null; tail -5 browser.log)"
  fi
fi

# --- Filters, week order, titles, bounds ----------------------------------------

# ==大安 keeps the whole grid and marks only the matching days.
if run filter html +today 2027 2 1 '*(28)' '/(Ky)' '==*大安*'; then
  expect filter 'len(days(p[0]))' 28
  expect filter '[c["n"] for c in days(p[0]) if "mark" in c["class"]]' "6
11
17
23"
  expect filter 'all(any("大安" in t for t in c["t"]) == ("mark" in c["class"]) for c in days(p[0]))' True
fi

# The Moon's phases on their days, with their times (JST).
if run moon html 2027 2 1 '*(28)' '/(Kl)'; then
  expect moon '[c["date"] + " " + t for c in days(p[0]) for t in c["t"] if t.startswith("moon")]' \
    "2027-02-07 moon_phase:新月 0:56
2027-02-14 moon_phase:上弦 16:58
2027-02-21 moon_phase:満月 8:24
2027-02-28 moon_phase:下弦 14:16"
fi

# The year page marks the days of a filter too.
if run smallfilter html-year 2027 1 1 '*(1Y)' '/(Ky)' '==*大安*'; then
  expect smallfilter '[c["n"] for c in days({"tables": [p[0]["tables"][1]]}) if "mark" in c["class"]]' "6
11
17
23"
  expect smallfilter 'sum(len(days({"tables": [t]})) for t in p[0]["tables"])' 365
fi

# A week that begins on Monday (the month form's weekday patterns): four
# rows for February 2027, Sunday last.
printf 'formt: "Mon", "%%0.2s", "Tue", "%%0.2s", "Wed", "%%0.2s", "Thu", "%%0.2s", "Fri", "%%0.2s", "Sat", "%%0.2s", "Sun", "%%0.2s"\n' >monday.rsc
if run monday html +monday 2027 2 1 '*(28)' /y; then
  expect monday 'str(p[0]["tables"][0]["head"])' "['月', '火', '水', '木', '金', '土', '日']"
  expect monday 'len(p[0]["tables"][0]["rows"])' 4
  expect monday 'p[0]["tables"][0]["rows"][0][0]["date"] + " " + p[0]["tables"][0]["rows"][3][6]["date"]' "2027-02-01 2027-02-28"
fi

# A run of a few days: its month whole, the days outside the run dimmed;
# a month at an era's change names both eras.
if run part html 2019 5 10 '*(3)' /y; then
  expect part '[x["title"] for x in p]' "2019年5月 令和元年"
  expect part '[c["n"] for c in days(p[0]) if "out" not in c["class"]]' "10
11
12"
fi
if run eras html 2019 4 30 '*(2)' /y; then
  expect eras '[x["title"] for x in p]' "2019年4月 平成31年
2019年5月 令和元年"
fi
if run showa html 1989 1 1 /y; then
  expect showa '[x["title"] for x in p]' "1989年1月 昭和64年・平成元年"
fi

# At the ends of the day numbers the weeks around the month reach past
# them: those cells stay empty, the rest of the page is whole.
if run upper html D 2147483645 '*(2)' /G; then
  status_is upper 0
  expect upper '[c["date"] for c in days(p[0])]' "+5874898-06-01
+5874898-06-02"
  expect upper 'str(len(cells(p[0]))) + " " + str(sum(c["date"] is None for c in cells(p[0])))' "35 33"
fi
if run lower html-year D -2147483647 '*(2)' /G; then
  status_is lower 0
  expect lower '[x["title"] for x in p]' "-5884323年"
  expect lower '[c["date"] for t in p[0]["tables"] for r in t["rows"] for c in r if c["date"]][0]' "-5884323-05-16"
fi

# Texts of the settings and the comment file are escaped; a colour that is
# not only a colour is left out with a message.
cat >notes.rsc <<'EOF'
comment: "notes.txt"
hcol: "#222", "red;}</style><script>", "rgb(0, 0, 200)"
EOF
printf '$\n=*建国*:<b>&"\x27 https://example.com/\n' >notes.txt
"$bin" --format=html +notes '~^' 2027 2 11 /y >esc.html 2>esc.err
if grep -q '&lt;b&gt;&amp;&quot;&#39; https://example.com/' esc.html && ! grep -q '<b>' esc.html &&
  ! grep -q 'script' esc.html && grep -q -- '--ink:#222;--sat:rgb(0, 0, 200);' esc.html &&
  [ "$(cat esc.err)" = 'hcol 1 の色が不正です: red;}</style><sc' ]; then ok; else
  bad "esc: escaping and colours" "$(cat esc.err; grep -a 'note\|:root' esc.html)"
fi

# A filter that drops every line keeps the grid, and marks nothing.
if run none html 2027 2 1 '*(3)' /y '==~'; then
  expect none 'str(len(days(p[0]))) + " " + str(sum("mark" in c["class"] for c in cells(p[0])))' "28 0"
fi

# The text format is the default and unchanged by the pages' settings.
if [ "$("$bin" --format=text 2027 2 11 '/(Ky)')" = "$("$bin" 2027 2 11 '/(Ky)')" ]; then ok; else bad "text: --format=text differs"; fi

echo "$passed passed, $failed failed"
[ $failed = 0 ]
