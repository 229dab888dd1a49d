#!/bin/sh
# Instructions per line or per day of zarnlt's usual bulk runs, counted by
# valgrind's callgrind: a figure that the machine's load does not move.
#   g        the bulk Gregorian run of bench/peers.sh (801,467 lines, /g)
#   block    the built-in block (10,000 days, eight columns a day)
#   w        the era column (100,000 days from 1800, /w)
#   C        the 暦注 column beside the Gregorian one (100,000 days from
#            1900, /gC), against /g over the same days
#   u        the Unix-style column (100,000 days from 1900, /u), every line
#            marked with '^' by the line prefix
#   comment  the same with a comment file of 1,000 entries (fixed holidays,
#            memos over ranges of days, weekday rules, text tests) - the
#            file of the comment-file benchmark
#   holidays the day-number line (/d) of 20,000 days from 1990 with the
#            comment file of month-name dates that shipped as the holidays
#            example (bench/holidays/), and with examples/reminders.txt,
#            against /d without a file: budget 8,000 a day for the first
#   one day  whole runs of one day in a clean environment, start-up
#            included: the built-in block (budget 140,000) and /g (budget
#            110,000)
#   sky      a year of the Moon and the Sun of one place, whole runs: /LE
#            (per line: the phases, the age, the rise, transit and set of
#            both) and /(LE) (compact: the Moon's phases and age, the Sun's
#            rise, transit and set), against a /g year of the same days:
#            budget 20 x
# Prints each figure and the ratios w/g, (gC - g)/g, comment/u (budget 1.5) and
# sky/(the /g year).
#
# Installs nothing. Usage: bench/instructions.sh [path/to/zarnlt]
# (default: $ZARNLT, else build/zarnlt). Exit status 2 when valgrind is
# missing, 1 when a run fails.
set -eu
set -f  # the repeat words hold '*'

here=$(cd "$(dirname "$0")/.." && pwd)
zarnlt=${1:-${ZARNLT:-$here/build/zarnlt}}
if ! command -v valgrind >/dev/null 2>&1; then
  echo "instructions.sh: missing: valgrind" >&2
  echo "instructions.sh: on Debian or Ubuntu install it with: sudo apt-get install valgrind" >&2
  exit 2
fi
if [ ! -x "$zarnlt" ]; then
  echo "instructions.sh: no zarnlt binary at $zarnlt (build it, or pass its path)" >&2
  exit 2
fi
zarnlt=$(cd "$(dirname "$zarnlt")" && pwd)/$(basename "$zarnlt")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
cd "$tmp"
unset ZARNLT ZARNPATH
export LANG=C.UTF-8

# The comment file and the resource file that names it.
printf 'comment: "notes"\n' >n.rsc
"$here/bench/synthetic_notes.sh" >notes

# Instructions of one run divided by its count of lines or days, run with
# the words of run_env before it (none: this environment).
run_env=
count() {
  name=$1 per=$2
  shift 2
  # shellcheck disable=SC2086  # run_env is words on purpose
  if ! $run_env valgrind --tool=callgrind --callgrind-out-file="$tmp/$name.cg" "$zarnlt" "$@" >/dev/null 2>"$tmp/$name.vg"; then
    cat "$tmp/$name.vg" >&2
    exit 1
  fi
  awk -v per="$per" '$1 == "summary:" || $1 == "totals:" { n = $2 } END { printf "%.0f\n", n / per }' "$tmp/$name.cg"
}

g=$(count g 801467 1900 1 1 '*(801467)' /g)
block=$(count block 10000 2000 1 1 '*(10000)')
w=$(count w 100000 1800 1 1 '*(100000)' /w)
g100=$(count g100 100000 1900 1 1 '*(100000)' /g)
gc=$(count gc 100000 1900 1 1 '*(100000)' /gC)
u=$(count u 100000 '~^ ' 1900 1 1 '*(100000)' /u)
comment=$(count comment 100000 +n '~^ ' 1900 1 1 '*(100000)' /u)
echo "instructions: /g $g per line   block $block per day   /w $w per line ($(awk -v a="$w" -v b="$g" 'BEGIN { printf "%.2f", a / b }') x /g)"
echo "暦注: /gC $gc per day, the column adds $((gc - g100)) ($(awk -v a="$gc" -v b="$g100" 'BEGIN { printf "%.2f", (a - b) / b }') x /g over the same 100,000 days)"
echo "marked /u: $u per line without a file, $comment with 1,000 entries ($(awk -v a="$comment" -v b="$u" 'BEGIN { printf "%.2f", a / b }') x, budget 1.5 x)"
d=$(count d 20000 1990 1 1 '*(20000)' /d)
holidays=$(export ZARNPATH="$here/bench/holidays"; count holidays 20000 +holidays 1990 1 1 '*(20000)' /d)
reminders=$(export ZARNPATH="$here/examples"; count reminders 20000 +reminders 1990 1 1 '*(20000)' /d)
echo "comment files of month-name dates: /d $d a day without a file, $holidays with the old holidays example (budget 8000), $reminders with examples/reminders.txt"
gyear=$(count gyear 1 2026 1 1 '*(365)' /g)
sky=$(count sky 1 2026 1 1 '*(365)' /LE)
skyc=$(count skyc 1 2026 1 1 '*(365)' '/(LE)')
echo "a year of 2026 (budget 20 x): /g $gyear; /LE $sky ($(awk -v a="$sky" -v b="$gyear" 'BEGIN { printf "%.1f", a / b }') x, $(awk -v a="$sky" 'BEGIN { printf "%.0f", a / 365 }') a day); /(LE) $skyc ($(awk -v a="$skyc" -v b="$gyear" 'BEGIN { printf "%.1f", a / b }') x, $(awk -v a="$skyc" 'BEGIN { printf "%.0f", a / 365 }') a day)"
# In a clean environment: start-up reads the environment, whose size
# differs from one shell to the next.
run_env="env -i PATH=/usr/bin:/bin LANG=C.UTF-8"
one=$(count one 1 2000 1 1)
oneg=$(count oneg 1 /g 2000 1 1)
run_env=
echo "one day: the built-in block $one (budget 140000), /g $oneg (budget 110000)"
