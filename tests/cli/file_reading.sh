#!/usr/bin/env bash
# Reading resource and comment files, end to end: files that load
# themselves, long and over-long files, files that are not regular files,
# unterminated quotes, over-long comment lines, the encoding test, and date
# operands of comment entries read only when their condition is tested.
#
# Each row of the table below is one case:
#   row NAME SECONDS STATUS STDERR STDOUT SETUP WORDS...
# SETUP is shell text run first in a fresh directory (the run's current
# directory). WORDS are the command line. The run must end within SECONDS
# with STATUS. STDERR is text that standard error must contain; "=TEXT"
# is the whole of standard error (printf %b escapes); empty: anything.
# STDOUT is the whole of standard output (printf %b escapes), or "=WORDS":
# what the program prints with those shell words and no files. Runs get
# TZ=JST, the zone the u column then shows whatever the machine's zone.
set -u
bin=$(realpath "${1:?usage: file_reading.sh BINARY}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8
unset ZARNLT ZARNPATH
passed=0 failed=0
n=0

row() {
  local name=$1 limit=$2 want_status=$3 want_err=$4 want_out=$5 setup=$6
  shift 6
  n=$((n + 1))
  local dir="$work/$n"
  mkdir "$dir"
  (cd "$dir" && eval "$setup")
  local expected
  if [ "${want_out#=}" != "$want_out" ]; then
    expected=$(eval "set -- ${want_out#=}"; cd "$dir" && env -i PATH="$PATH" LANG=C.UTF-8 TZ=JST "$bin" "$@" 2>/dev/null; echo x)
  else
    expected=$(printf '%b' "$want_out"; echo x)
  fi
  local started=$SECONDS
  local actual
  actual=$(cd "$dir" && env -i PATH="$PATH" LANG=C.UTF-8 TZ=JST timeout -s KILL "$limit" "$bin" "$@" </dev/null 2>"$dir.err"; echo "x$?")
  local status=${actual##*x}
  actual=${actual%x*}x
  local why=""
  [ "$status" = "$want_status" ] || why="status $status, expected $want_status (in $((SECONDS - started)) s);"
  [ "$actual" = "$expected" ] || why="$why stdout differs:"$'\n'"$(diff <(printf '%s' "$expected") <(printf '%s' "$actual") | head -20)"
  if [ "${want_err#=}" != "$want_err" ]; then
    [ "$(cat "$dir.err"; echo x)" = "$(printf '%b' "${want_err#=}"; echo x)" ] || why="$why stderr is not '${want_err#=}': $(head -c 600 "$dir.err")"
  elif [ -n "$want_err" ] && ! grep -qF -- "$want_err" "$dir.err"; then
    why="$why stderr lacks '$want_err': $(head -c 600 "$dir.err")"
  fi
  if [ -z "$why" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $name: $why"
  fi
  rm -rf "$dir" "$dir.err"
}

unannotated=' Sat Jan  1  0:00:00 JST 2000 \n'

# Helpers for the setups: N bytes of a character; a comment file of about
# 20 MB whose last entry alone holds; a resource file naming a comment file.
bytes_of() { head -c "$1" /dev/zero | tr '\0' "$2"; }
big_comment_file() {
  echo '$'
  awk 'BEGIN { for (i = 0; i < 80000; i++) printf "=NEVER%06d:%0240d\n", i, 0 }'
  echo '=Jan:LAST'
}
comment_rsc() { printf 'comment: "%s"\n' "$1" >c.rsc; }

# Resource files that load resource files.
row "a file that loads itself is refused at once" 2 0 \
  "=読み込み中のファイルは読み込めません: three.rsc\n読み込み中のファイルは読み込めません: three.rsc\n読み込み中のファイルは読み込めません: three.rsc\n" \
  "=/g 2000 1 1" \
  "printf 'command: +three+three+three ;\n' >three.rsc" \
  +three /g 2000 1 1
row "two files that load each other" 2 0 "=読み込み中のファイルは読み込めません: ma.rsc\n" "=/g 2000 1 1" \
  "printf 'command: +mb ;\n' >ma.rsc; printf 'command: +ma ;\nlayout: \"g\"\n' >mb.rsc" \
  +ma 2000 1 1
row "files that each load the next one three times" 10 0 "リソースファイルの読み込みが多すぎます (1000 回まで): w" "=/g 2000 1 1" \
  'for i in $(seq 14); do printf "command: +w%d+w%d+w%d ;\n" $((i + 1)) $((i + 1)) $((i + 1)) >w$i.rsc; done' \
  +w1 /g 2000 1 1
row "a chain of seventeen files" 5 0 "=リソースファイルの入れ子が深すぎます (16 段まで): d17.rsc\n" "=/g 2000 1 1" \
  'for i in $(seq 17); do printf "command: +d%d ;\n" $((i + 1)) >d$i.rsc; done' \
  +d1 /g 2000 1 1

# Long files are read whole; a file over the bound is refused with a message.
row "a 9 MB resource file sets what it holds at its end" 10 0 "=" "=/g 2000 1 1" \
  "{ bytes_of 9437184 '#'; printf '\nlayout: \"g\"\n'; } >big.rsc" \
  +big 2000 1 1
row "a 20 MB comment file uses its last entry" 30 0 "=" ' Sat Jan  1  0:00:00 JST 2000 LAST\n' \
  "comment_rsc big.txt; big_comment_file >big.txt; [ \$(wc -c <big.txt) -gt 20000000 ]" \
  +c 2000 1 1 /u '~^'
row "a resource file over the bound" 5 0 "ファイルが大きすぎます (256 MiB まで): huge.rsc" "=/g 2000 1 1" \
  "truncate -s 257M huge.rsc" \
  +huge /g 2000 1 1
row "a comment file over the bound, told once" 5 0 "=ファイルが大きすぎます (256 MiB まで): huge.txt\n" \
  "$unannotated"' Sun Jan  2  0:00:00 JST 2000 \n' \
  "truncate -s 257M huge.txt; printf 'comment: \"huge.txt\"\n' >c.rsc" \
  +c 2000 1 1 '*(2)' /u '~^'

# Only regular files are read.
row "a FIFO as a resource file" 3 0 "=ファイルを開けません: fifo.rsc\n" "=/g 2000 1 1" \
  "mkfifo fifo.rsc" \
  +fifo /g 2000 1 1
row "a FIFO as the comment file" 3 0 "=" "$unannotated" \
  "mkfifo notes; printf 'comment: \"notes\"\n' >c.rsc" \
  +c 2000 1 1 /u '~^'
row "a directory as a resource file" 3 0 "=ファイルを開けません: dir.rsc\n" "=/g 2000 1 1" \
  "mkdir dir.rsc" \
  +dir /g 2000 1 1

# A quoted token that the file ends in leaves its setting as it was.
row "an unterminated quote" 2 0 "=引用符が閉じていません: unq.rsc\n" "=2000 1 1" \
  "printf 'layout: \"g\n' >unq.rsc" \
  +unq 2000 1 1
row "an unterminated quote after a complete entry" 2 0 "=引用符が閉じていません: unq.rsc\n" "=/dg 1500 1 1" \
  "printf 'layout: \"dg\" west: \"G' >unq.rsc" \
  +unq 1500 1 1

# Over-long comment lines: the rest of the line is skipped, once told.
row "an over-long comment line" 2 0 "=注釈ファイルに長すぎる行があります (298 バイトまで): long.txt\n" \
  ' Sat Jan  1  0:00:00 JST 2000 ok\n Sun Jan  2  0:00:00 JST 2000 \n' \
  "printf '\$\n=%s:LONG\n=Sat:ok\n' \$(bytes_of 400 A) >long.txt; comment_rsc long.txt" \
  +c 2000 1 1 '*(2)' /u '~^'

# Files of two-byte sequences alone stay Shift-JIS: ﾃｽ is C3 BD.
row "half-width katakana in a comment file" 2 0 "=" ' Sat Jan  1  0:00:00 JST 2000 ﾃｽ\n' \
  "printf '\$\n=Jan:\303\275\n' >kana.txt; printf 'comment: \"kana.txt\"\n' >c.rsc" \
  +c 2000 1 1 /u '~^'
row "half-width katakana in a resource file" 2 0 "=" 'ﾃｽ グレゴリオ暦      2000   1  1  January   \n' \
  "printf 'line: \"\303\275 \"\n' >kana.rsc" \
  +kana /g 2000 1 1

# Date operands of comment entries are read when their condition is tested.
row "a date operand after an entry that stops the reading" 2 0 "=" "$unannotated" \
  "printf '\$\n=Jan:\n> G :x\n' >op.txt; printf 'comment: \"op.txt\"\n' >c.rsc" \
  +c 2000 1 1 /u '~^'
row "a date operand behind a condition that fails" 2 0 "=" "$unannotated" \
  "printf '\$\n=Feb&> G :x\n=Feb&< g :y\n' >op.txt; printf 'comment: \"op.txt\"\n' >c.rsc" \
  +c 2000 1 1 /u '~^'
row "a long count behind a condition that fails leaves the Maya column" 2 0 "=" "=2000 1 1 '*(2)' /m '~^'" \
  "printf '\$\n=Feb&> 13 0 0 0 0 0:x\n' >op.txt; comment_rsc op.txt" \
  +c 2000 1 1 '*(2)' /m '~^'
row "a date operand that is tested still ends the run" 2 1 "グレゴリオ暦に終了日はありません" "" \
  "printf '\$\n=Jan&> G :x\n' >op.txt; printf 'comment: \"op.txt\"\n' >c.rsc" \
  +c 2000 1 1 /u '~^'

# More rows, in files of their own.
for rows in "$(dirname "$0")"/files/*.rows; do
  [ -e "$rows" ] && . "$rows"
done

echo "$passed passed, $failed failed"
[ $failed = 0 ]
