#!/bin/sh
# The sky of 1990-2030 against a second ephemeris: PyEphem (Debian's
# python3-ephem, which tools/test.sh installs when it can) writes the
# phases and the sunrises and sunsets of tests/sky/ephem_reference.py, and
# the SkyEphem tests of the unit tests compare the program's with them.
# Ends with status 77 (skipped) only when no Python here has PyEphem.
#   ephem_check.sh ZARNLT_TESTS_BINARY
set -u
tests=$1
here=$(cd "$(dirname "$0")" && pwd)
python=
for p in python3 /usr/bin/python3; do
  if command -v "$p" >/dev/null 2>&1 && "$p" -c 'import ephem' >/dev/null 2>&1; then
    python=$p
    break
  fi
done
if [ -z "$python" ]; then
  echo "ephem_check.sh: skipped: no python3 with PyEphem (install python3-ephem)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$python" "$here/ephem_reference.py" >"$tmp/ephem.tsv" || exit 1
ZARNLT_EPHEM_FILE="$tmp/ephem.tsv" "$tests" --gtest_filter='SkyEphem.*' >"$tmp/out" 2>&1
status=$?
cat "$tmp/out"
[ $status = 0 ] || exit 1
# Both comparisons ran: none was skipped for want of the file.
grep -q 'PASSED.* 2 tests' "$tmp/out" && ! grep -q SKIPPED "$tmp/out"
