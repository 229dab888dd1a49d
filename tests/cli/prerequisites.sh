#!/usr/bin/env bash
# tools/test.sh on machines that lack what it needs, faked with a PATH that
# hides programs (and a g++ that cannot find GoogleTest). The script runs
# on a copy of itself in an empty tree and has no way to install (no
# apt-get, no sudo on the PATH): it must name every missing package in one
# line on standard error and end with status 2 before building anything.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }

# A directory of links to every program of the system but the hidden ones.
fake_path() {
  local dir=$1 d f n
  shift
  mkdir -p "$dir"
  for d in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
    [ -d "$d" ] || continue
    for f in "$d"/*; do
      n=${f##*/}
      [ -e "$dir/$n" ] && continue
      case " $* apt-get sudo " in *" $n "*) continue ;; esac
      ln -s "$f" "$dir/$n"
    done
  done
}

# A g++ that compiles as usual but finds no GoogleTest header.
no_gtest_compiler() {
  rm -f "$1/g++"
  cat > "$1/g++" <<'SH'
#!/bin/sh
case "$*" in *-fsyntax-only*) echo "fatal error: gtest/gtest.h: No such file or directory" >&2; exit 1 ;; esac
exec /usr/bin/g++ "$@"
SH
  chmod +x "$1/g++"
}

# run NAME EXPECTED_PACKAGES: runs the copy of tools/test.sh with the PATH
# of work/NAME and checks the one line, the status and that nothing built.
run() {
  local name=$1 expected=$2 tree="$work/tree-$1" out status line
  mkdir -p "$tree/tools"
  cp "$root/tools/test.sh" "$tree/tools/test.sh"
  out=$(env -i PATH="$work/$name" HOME="$work" "$tree/tools/test.sh" 2>&1 >/dev/null)
  status=$?
  if [ $status != 2 ]; then
    fail "$name" "status $status, expected 2: $out"
    return
  fi
  if [ "$(printf '%s\n' "$out" | wc -l)" != 1 ]; then
    fail "$name" "more than one line: $out"
    return
  fi
  line=${out#*missing packages: }
  line=${line%% (*}
  if [ "$line" != "$expected" ]; then
    fail "$name" "named '$line', expected '$expected': $out"
    return
  fi
  if ls -d "$tree"/build* >/dev/null 2>&1; then
    fail "$name" "a build directory was made"
    return
  fi
  passed=$((passed + 1))
}

fake_path "$work/no-mandoc" mandoc
run no-mandoc "mandoc"

fake_path "$work/no-gtest-mandoc" mandoc
no_gtest_compiler "$work/no-gtest-mandoc"
run no-gtest-mandoc "libgtest-dev mandoc"

fake_path "$work/bare" cmake make g++ clang++ mandoc groff
run bare "cmake make g++ libgtest-dev clang libclang-rt-dev mandoc groff-base"

# The browser and the PDF reader of the HTML pages' test.
fake_path "$work/no-browser" chromium pdfinfo
run no-browser "chromium poppler-utils"

# Nothing missing: the check lets the script go on (to cmake, which finds
# no project in the empty tree), and it names no package.
fake_path "$work/complete"
tree="$work/tree-complete"
mkdir -p "$tree/tools"
cp "$root/tools/test.sh" "$tree/tools/test.sh"
out=$(env -i PATH="$work/complete" HOME="$work" "$tree/tools/test.sh" 2>&1)
status=$?
case $out in
  *"missing packages"*) fail complete "named packages on a complete machine: $out" ;;
  *) if [ $status = 2 ] || [ $status = 0 ]; then fail complete "status $status: $out"; else passed=$((passed + 1)); fi ;;
esac

echo "$passed passed, $failed failed"
[ $failed = 0 ]
