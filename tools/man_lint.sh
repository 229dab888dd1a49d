#!/usr/bin/env bash
# Lints a manual page with mandoc and with groff's man macros (all warnings,
# UTF-8 input through preconv); passes when neither prints anything.
set -u
page=${1:?usage: man_lint.sh PAGE}
status=0
for tool in mandoc groff; do
  if ! command -v $tool >/dev/null; then
    echo "man_lint: $tool is not installed"
    status=1
  fi
done
[ $status = 0 ] || exit 1
out=$(mandoc -Tlint "$page" 2>&1; groff -k -Tutf8 -man -ww -z "$page" 2>&1)
if [ -n "$out" ]; then
  printf '%s\n' "$out"
  exit 1
fi
echo "1 passed, 0 failed"
