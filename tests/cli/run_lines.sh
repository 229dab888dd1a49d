#!/usr/bin/env bash
# Runs the real binary on every row of the line tables and compares its
# standard output, exit status and standard error.
#
# A row of lines/*.table holds fields separated by '|':
#   WORDS | OUTPUT | STATUS | STDERR
# WORDS are shell words of the command line. OUTPUT is the one line the run
# prints, quoted as one shell word ('...', so that blanks at its ends count),
# or '-' for a run that prints nothing. STATUS defaults to 0; STDERR is text
# that standard error must contain. Blank lines and lines beginning with '#'
# are skipped. Runs start in the directory of this script, so fixtures are
# named as fixtures/NAME.
# Runs get a clean environment with LANG=C.UTF-8 and TZ=JST: TZ is the
# zone the u column shows, and unset it would be the machine's own.
set -u
bin=$(realpath "${1:?usage: run_lines.sh BINARY}")
cd "$(dirname "$0")"
. ./table_rows.sh
check_row() {
  local table=$1 line_no=$2 row=$3
  IFS='|' read -r words output status want_err <<<"$row"
  output=$(trim "$output")
  status=$(trim "${status:-}")
  status=${status:-0}
  want_err=$(trim "${want_err:-}")
  if [ "$output" = "-" ]; then
    expected=x
  else
    eval "expected=$output"
    expected="$expected"$'\n'x
  fi
  eval "set -- $words"
  actual=$(env -i PATH="$PATH" LANG=C.UTF-8 TZ=JST "$bin" "$@" 2>"$err" </dev/null; echo "x$?")
  got_status=${actual##*x}
  actual=${actual%x*}x
  why=""
  [ "$got_status" = "$status" ] || why="status $got_status, expected $status;"
  if [ "$actual" != "$expected" ]; then
    why="$why stdout differs:"$'\n'"$(diff <(printf '%s' "$expected") <(printf '%s' "$actual"))"
  fi
  row_result "$table" "$line_no" "$words" "$why" "$want_err"
}

for_each_row 'lines/*.table' check_row
tables_done
