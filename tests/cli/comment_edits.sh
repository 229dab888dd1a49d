#!/usr/bin/env bash
# Edits to the comment file while a run goes on take effect at the next
# marked line: edits made by commands the run itself starts (lines beginning
# with '!'), in place, by a new file renamed over the old one, by removing
# it and writing it again; early in the run, when the file is looked at for
# every line, and later, when it is watched.
set -u
bin=$(realpath "${1:?usage: comment_edits.sh BINARY}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8
# The zone the u lines show, whatever the machine's zone.
export TZ=JST
unset ZARNLT ZARNPATH

printf 'comment: "notes"\n' >n.rsc
printf '$\n:A\n' >notes
# Every line runs this script with the line's words: it prints them and on
# some days changes the comment file.
cat >edit.sh <<'SCRIPT'
printf '%s\n' "$*"
case "$2 $3" in
  "Jan 3") printf '$\n:a\n' >notes ;;
  "Feb 9") printf '$\n:B\n' >notes ;;
  "Feb 12") printf '$\n:C\n' >notes.new && mv notes.new notes ;;
  "Feb 15") rm notes ;;
  "Feb 17") printf '$\n:D\n' >notes ;;
esac
SCRIPT
# 50 days, each a marked line ('^' as a layout character draws a line of
# it) and the Unix-style line; the note is what follows the marks.
"$bin" +n 2000 1 1 '*(50)' '/^u' '~!sh edit.sh' >out 2>err
status=$?
notes=$(grep '^\^' out | sed 's/^\^*//' | tr '\n' ' ')
expected="$(printf 'A %.0s' 1 2 3)$(printf 'a %.0s' $(seq 37))B B B C C C   D D "
if [ "$status" = 0 ] && [ "$notes" = "$expected" ] && [ "$(grep -c JST out)" = 50 ]; then
  echo "comment file edits: passed"
else
  echo "FAIL: status $status; notes by day:"
  echo "  got      '$notes'"
  echo "  expected '$expected'"
  cat err
  exit 1
fi
