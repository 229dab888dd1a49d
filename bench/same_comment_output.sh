#!/bin/sh
# Compares the output bytes and exit status of two zarnlt binaries over long
# runs with comment files: the old holidays example of month-name dates
# (bench/holidays/) over two centuries, with a year offset and in the
# evening; examples/reminders.txt alone and under the Japanese layout; the
# synthetic file of 1,000 entries of bench/instructions.sh on marked /u
# lines; and month names of the other calendars (Islamic, French), empty
# and leap-day ranges, on every line of /gi, over negative years and near
# the end of the day numbers. Usage: bench/same_comment_output.sh OLD NEW.
# Exit status 1 on a difference.
set -eu
set -f  # the repeat words hold '*'

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: bench/same_comment_output.sh OLD-ZARNLT NEW-ZARNLT" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
new=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
cd "$tmp"
unset ZARNLT
export LANG=C.UTF-8 TZ=JST

printf 'comment: "notes"\n' >n.rsc
"$here/bench/synthetic_notes.sh" >notes
printf 'comment: "months"\n' >m.rsc
cat >months <<'EOF'
$
> Redscheb 1&< Redscheb 10: redscheb
> Nivose 1&< Nivose 5: nivose
> Dec 24&< January 2: never
> February 29&< March 1: leap-day
> February 28 3&< March 1: end-of-february
> June&< July: june
=*January*&> January 20: late-january
> G 2000 1 1&< December 31&~*1447*: this-century
> October 31&< November: halloween
< March: early
=*（水）*&> May 1&< May 8: golden-wednesday
EOF

failed=0
runs=0
# Each line: the ZARNPATH of the run, then its words.
cases() {
  cat <<LIST
$here/bench/holidays +holidays /d 1850 1 1 *(100000)
$here/bench/holidays +holidays yv=3 /d 1990 1 1 *(20000)
$here/bench/holidays +holidays /d 2000 1 1 18:00 *(5000)
$here/bench/holidays +holidays /d -300 1 1 *(3000)
$here/examples +reminders /d 1900 1 1 *(80000)
$here/examples +japanese +reminders 2026 1 1 *(400)
. +n ~^ 1900 1 1 *(100000) /u
. +m ~^ 1990 1 1 *(20000) /gi
. +m ~^ -1000 1 1 *(5000) /gi
. +m ~^ yv=-2 2020 1 1 *(3000) /gd
. +m ~^ D 2147480000 *(3000) /d
LIST
}
while read -r path words; do
  runs=$((runs + 1))
  # shellcheck disable=SC2086
  set +e
  ZARNPATH=$path "$old" $words >"$tmp/old.out" 2>"$tmp/old.err"
  old_status=$?
  ZARNPATH=$path "$new" $words >"$tmp/new.out" 2>"$tmp/new.err"
  new_status=$?
  set -e
  if [ "$old_status" != "$new_status" ] || ! cmp -s "$tmp/old.out" "$tmp/new.out" ||
     ! cmp -s "$tmp/old.err" "$tmp/new.err"; then
    echo "DIFFERENT: $words (status $old_status, $new_status)"
    failed=$((failed + 1))
  else
    echo "same: $words ($(wc -l <"$tmp/new.out" | tr -d ' ') lines, status $new_status)"
  fi
done <<EOF
$(cases)
EOF
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
