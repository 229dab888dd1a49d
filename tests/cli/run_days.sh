#!/usr/bin/env bash
# Runs the real binary on every row of the day tables and compares the day
# numbers it prints and its exit status.
#
# A row of days/*.table holds fields separated by '|':
#   WORDS | DAYS | STATUS | STDERR
# WORDS are shell words of the command line; the runner puts the layout word
# /d before them, so every day prints one line with its day number. DAYS are
# the day numbers expected, in order ('-' for none). STATUS defaults to 0;
# STDERR is text that standard error must contain. Blank lines and lines
# beginning with '#' are skipped.
set -u
bin=$(realpath "${1:?usage: run_days.sh BINARY}")
cd "$(dirname "$0")"
. ./table_rows.sh
check_row() {
  local table=$1 line_no=$2 row=$3
  IFS='|' read -r words days status want_err <<<"$row"
  days=$(trim "$days")
  status=$(trim "${status:-}")
  status=${status:-0}
  want_err=$(trim "${want_err:-}")
  [ "$days" = "-" ] && days=""
  eval "set -- $words"
  out=$(env -i PATH="$PATH" LANG=C.UTF-8 "$bin" /d "$@" 2>"$err" </dev/null)
  got_status=$?
  got_days=$(printf '%s\n' "$out" | awk 'NF >= 2 { printf "%s%s", sep, $2; sep = " " }')
  why=""
  [ "$got_status" = "$status" ] || why="status $got_status, expected $status;"
  [ "$got_days" = "$days" ] || why="$why days '$got_days', expected '$days';"
  row_result "$table" "$line_no" "$words" "$why" "$want_err"
}

for_each_row 'days/*.table' check_row
tables_done
