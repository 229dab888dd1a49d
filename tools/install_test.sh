#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks that the installed program
# runs and that the manual page is in place and renders.
set -eu
build=${1:?usage: install_test.sh BUILD_DIRECTORY}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }
[ -x "$prefix/bin/zarnlt" ] || fail "no bin/zarnlt"
[ -f "$prefix/share/man/man1/zarnlt.1" ] || fail "no share/man/man1/zarnlt.1"
version=$(env -i LANG=C.UTF-8 "$prefix/bin/zarnlt" --version) || fail "bin/zarnlt --version failed"
case $version in zarnlt\ *) ;; *) fail "bin/zarnlt --version printed '$version'" ;; esac
out=$(env -i LANG=C.UTF-8 "$prefix/bin/zarnlt" /g 2000 1 1) || fail "bin/zarnlt /g 2000 1 1 failed"
case $out in *2000*January*) ;; *) fail "bin/zarnlt /g 2000 1 1 printed '$out'" ;; esac
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/zarnlt.1" 2>&1) || fail "man -l failed: $page"
  case $page in *SETTINGS*) ;; *) fail "the installed page does not render its SETTINGS" ;; esac
fi
echo "1 passed, 0 failed"
