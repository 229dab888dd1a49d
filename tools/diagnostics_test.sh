#!/usr/bin/env bash
# Compares the messages of the program with the DIAGNOSTICS section of its
# manual page: every message must be listed there, and nothing else.
#
#   diagnostics_test.sh SOURCE_DIRECTORY PAGE
#   diagnostics_test.sh --self-check SOURCE_DIRECTORY PAGE
#                            the comparison must fail on a page with one
#                            message left out and on sources with one added
#
# A message is a string literal of the sources that holds Japanese text
# and ends with a line feed or with ": " (the text that follows is the
# system's or the word's). The built-in settings (settings_block.cpp) are
# formats, not messages, and the lines of the usage text begin with blanks.
# In the
# page, a message is the line after a .TP of the DIAGNOSTICS section. Both
# are compared with every printf conversion and every italic placeholder
# written as "%".
set -u
self_check=0
if [ "${1:-}" = --self-check ]; then
  self_check=1
  shift
fi
src=${1:?usage: diagnostics_test.sh [--self-check] SOURCE_DIRECTORY PAGE}
page=${2:?usage: diagnostics_test.sh [--self-check] SOURCE_DIRECTORY PAGE}
export LC_ALL=C.UTF-8

from_source() {
  grep -rhoP --include='*.cpp' --include='*.h' '"(?:[^"\\]|\\.)*[^\x00-\x7F](?:[^"\\]|\\.)*(?:\\n|: )"' "$1" \
    --exclude=settings_block.cpp |
    grep -v '^" ' |
    sed -e 's/^"//' -e 's/"$//' -e 's/\\n//g' -e 's/: $/: %/' \
        -e 's/%[-+ 0#]*[0-9]*\(\.[0-9]*\)\{0,1\}l\{0,1\}[sdc]/%/g' -e 's/%%*/%/g' |
    sort -u
}

from_page() {
  awk '
    /^\.SH / { section = ($0 ~ /^\.SH "?DIAGNOSTICS"?$/); next }
    section && take { print; take = 0; next }
    section && /^\.TP/ { take = 1 }
  ' "$1" |
    sed -e 's/\\fI[^\\]*\\f[PR]/%/g' -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" \
        -e 's/\\e/\\/g' -e 's/\\&//g' -e 's/%%*/%/g' |
    sort -u
}

compare() {
  local s p
  s=$(from_source "$1")
  p=$(from_page "$2")
  if [ -z "$s" ]; then
    echo "no messages found in $1"
    return 1
  fi
  if [ "$s" = "$p" ]; then
    return 0
  fi
  echo "messages of the program (<) and of the manual's DIAGNOSTICS (>) differ:"
  diff <(printf '%s\n' "$s") <(printf '%s\n' "$p")
  return 1
}

if [ $self_check = 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A page with the first message left out.
  awk '/^\.SH "?DIAGNOSTICS"?$/ { d = 1 } d && /^\.TP/ && !done { getline; done = 1; next } { print }' \
    "$page" > "$work/page"
  if compare "$src" "$work/page" > /dev/null; then
    echo "FAIL: a message missing from the page was not noticed"
    exit 1
  fi
  # Sources with one message more.
  cp -r "$src" "$work/src"
  printf 'const char kExtra[] = "新しい通知です: %%s\\n";\n' > "$work/src/extra.cpp"
  if compare "$work/src" "$page" > /dev/null; then
    echo "FAIL: a message missing from the page was not noticed"
    exit 1
  fi
  echo "1 passed, 0 failed"
  exit 0
fi
if compare "$src" "$page"; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "0 passed, 1 failed"
exit 1
