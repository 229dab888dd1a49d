#!/usr/bin/env bash
# Runs every "$ zarnlt ..." example of the given documents and compares what
# the program prints (standard output and standard error) with the output
# shown below the command, so that the documents cannot drift from the
# program.
#
#   doc_test.sh BINARY FILE...            check the examples
#   doc_test.sh --changed BINARY FILE...  change the first shown output line
#                                         of each file in a copy and expect
#                                         the check to fail on that copy
#
# Markdown files: examples stand in fenced code blocks. Manual pages: in
# .EX/.EE (or .nf/.fi) blocks of the EXAMPLES section, with the usual roff
# escapes. An example is a line "$ COMMAND" whose command runs the program
# (after optional VAR=value words, and after mkdir, cp or cd commands that
# set up a copy of it, joined by &&); the lines after it, up to the next
# "$ " line or the end of the block, are its output. Blanks at line ends are
# not compared, since neither document shows them. Commands run under sh
# with a clean environment (LANG=C.UTF-8, no TZ), each in a directory of
# its own that holds a link to the examples/ of the current directory, and
# with a fresh copy of the program, so that an example that writes settings
# into the program file changes only its own copy. An example that runs for
# more than 20 seconds is stopped and fails.
set -u

changed=0
if [ "${1:-}" = --changed ]; then
  changed=1
  shift
fi
bin=$(realpath "${1:?usage: doc_test.sh [--changed] BINARY FILE...}")
shift
[ $# -gt 0 ] || { echo "usage: doc_test.sh [--changed] BINARY FILE..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Prints the code blocks of a document as markdown fences, each line
# prefixed with its line number in the document: "NUMBER<TAB>TEXT".
blocks() {
  case $1 in
    *.md)
      awk '{ print NR "\t" $0 }' "$1"
      ;;
    *)
      awk '
        /^\.SH / { section = ($2 == "EXAMPLES"); next }
        !section { next }
        /^\.(EX|nf)([ \t]|$)/ { inblock = 1; print NR "\t```"; next }
        /^\.(EE|fi)([ \t]|$)/ { if (inblock) print NR "\t```"; inblock = 0; next }
        inblock && /^[.\047]/ { next }
        inblock { print NR "\t" $0 }
      ' "$1" | sed -e 's/\\e/\x01/g' -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\(dq/"/g' \
                   -e 's/\\(ti/~/g' -e 's/\\(ha/^/g' -e 's/\\(ga/`/g' -e 's/\\&//g' \
                   -e 's/\\ / /g' -e 's/\x01/\\/g'
      ;;
  esac
}

# Splits a document into examples: for example k, k.cmd holds the command,
# k.out the shown output, k.at the line numbers of the command and of the
# first output line.
extract() {
  local dir=$1 file=$2
  mkdir -p "$dir"
  blocks "$file" | awk -F '\t' -v dir="$dir" '
    function finish() { if (have) close(dir "/" k ".out"); have = 0 }
    {
      line = $1
      text = substr($0, length($1) + 2)
    }
    text ~ /^```/ { finish(); inblock = !inblock; next }
    !inblock { next }
    text ~ /^\$ / {
      finish()
      cmd = substr(text, 3)
      runs = cmd
      while (runs ~ /^(mkdir|cp|cd) [^&]*&& +/) sub(/^(mkdir|cp|cd) [^&]*&& +/, "", runs)
      if (runs ~ /^([A-Za-z_][A-Za-z_0-9]*=[^ ]* +)*(zarnlt|[A-Za-z_.\/-]*\/zarnlt)( |$)/) {
        k++
        have = 1
        printf "%s\n", cmd > (dir "/" k ".cmd"); close(dir "/" k ".cmd")
        printf "" > (dir "/" k ".out")
        printf "%s\n", line > (dir "/" k ".at")
        first = 1
      }
      next
    }
    have {
      printf "%s\n", text > (dir "/" k ".out")
      if (first) { printf "%s\n", line >> (dir "/" k ".at"); close(dir "/" k ".at"); first = 0 }
    }
    END { finish() }
  '
}

# A shown output without blanks at line ends, and ending with a line feed
# (output that ends without one, such as a month grid, shows the same).
strip() {
  sed 's/[[:blank:]]*$//' "$1"
  if [ -s "$1" ] && [ -n "$(tail -c 1 "$1")" ]; then echo; fi
}

# Checks one document; prints a line for each failing example.
check() {
  local file=$1 label=$2 dir
  dir=$(mktemp -d "$work/doc.XXXXXX")
  extract "$dir" "$file"
  local pass=0 fail=0 k cmd at
  for k in $(ls "$dir" | sed -n 's/\.cmd$//p' | sort -n); do
    cmd=$(cat "$dir/$k.cmd")
    at=$(head -n 1 "$dir/$k.at")
    cp "$bin" "$work/bin/zarnlt"
    rm -rf "$work/run"
    mkdir "$work/run"
    [ -d examples ] && ln -s "$PWD/examples" "$work/run/examples"
    (cd "$work/run" && env -i PATH="$work/bin:$PATH" LANG=C.UTF-8 timeout 20 sh -c "$cmd") > "$dir/$k.got" 2>&1
    if diff <(strip "$dir/$k.out") <(strip "$dir/$k.got") > "$dir/$k.diff"; then
      pass=$((pass + 1))
    else
      fail=$((fail + 1))
      echo "FAIL $label:$at: \$ $cmd"
      sed 's/^/    /' "$dir/$k.diff"
    fi
  done
  if [ $((pass + fail)) = 0 ]; then
    echo "FAIL $label: no examples found"
    fail=1
  fi
  passed=$((passed + pass)) failed=$((failed + fail))
}

passed=0 failed=0
if [ $changed = 0 ]; then
  for file in "$@"; do check "$file" "$file"; done
  echo "$passed passed, $failed failed"
  [ $failed = 0 ]
  exit
fi

# The check must fail once a shown output differs from the program's.
status=0
for file in "$@"; do
  dir=$(mktemp -d "$work/orig.XXXXXX")
  extract "$dir" "$file"
  line=$(sed -n 2p "$dir/1.at" 2>/dev/null)
  if [ -z "$line" ]; then
    echo "FAIL $file: no example with a shown output"
    status=1
    continue
  fi
  copy="$work/changed.$(basename "$file")"
  sed "${line}s/\$/ (changed)/" "$file" > "$copy"
  before=$failed
  check "$copy" "$file (line $line changed)" > "$work/changed.log"
  if [ $failed -gt $before ]; then
    echo "ok: changing $file line $line makes the check fail:"
    grep '^FAIL' "$work/changed.log" | sed 's/^/    /'
  else
    echo "FAIL: changing $file line $line went unnoticed"
    status=1
  fi
done
exit $status
