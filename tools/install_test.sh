#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks that the installed program
# runs, that the manual pages and the example files are in place, and that
# the program finds the installed examples from any directory.
#
# The program knows its install prefix from the build. When the build's
# prefix lies inside the build directory (as tools/test.sh configures it),
# the install goes there and the search of the installed examples is
# checked too; otherwise the install goes to a temporary prefix and that
# check is left out.
set -eu
build=${1:?usage: install_test.sh BUILD_DIRECTORY}
build=$(realpath "$build")
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
case $configured in
  "$build"/*) prefix=$configured; search=1 ;;
  *) prefix=$(mktemp -d); search=0 ;;
esac
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }
[ -x "$prefix/bin/zarnlt" ] || fail "no bin/zarnlt"
[ -f "$prefix/share/man/man1/zarnlt.1" ] || fail "no share/man/man1/zarnlt.1"
[ -f "$prefix/share/man/man5/zarnlt-settings.5" ] || fail "no share/man/man5/zarnlt-settings.5"
for f in japanese.rsc reminders.rsc reminders.txt holiday_grid.rsc; do
  [ -f "$prefix/share/zarnlt/examples/$f" ] || fail "no share/zarnlt/examples/$f"
done
version=$(env -i LANG=C.UTF-8 "$prefix/bin/zarnlt" --version) || fail "bin/zarnlt --version failed"
case $version in zarnlt\ *) ;; *) fail "bin/zarnlt --version printed '$version'" ;; esac
out=$(env -i LANG=C.UTF-8 "$prefix/bin/zarnlt" /g 2000 1 1) || fail "bin/zarnlt /g 2000 1 1 failed"
case $out in *2000*January*) ;; *) fail "bin/zarnlt /g 2000 1 1 printed '$out'" ;; esac
if [ $search = 1 ]; then
  # From an empty directory, without ZARNPATH: the resource file and the
  # comment file it names both come from the installed examples.
  out=$(cd "$work" && env -i LANG=C.UTF-8 "$prefix/bin/zarnlt" +reminders /d 2026 3 14 2>&1) ||
    fail "bin/zarnlt +reminders failed: $out"
  case $out in *結婚記念日*) ;; *) fail "bin/zarnlt +reminders printed '$out'" ;; esac
  # The grid example brackets the holidays of the y column.
  out=$(cd "$work" && env -i LANG=C.UTF-8 "$prefix/bin/zarnlt" +holiday_grid 2026 5 1 '*(7)' 2>&1) ||
    fail "bin/zarnlt +holiday_grid failed: $out"
  case $out in *"[ 3][ 4][ 5][ 6]  7"*) ;; *) fail "bin/zarnlt +holiday_grid printed '$out'" ;; esac
  # ZARNPATH comes first.
  mkdir "$work/mine"
  printf 'comment: ""\n' > "$work/mine/reminders.rsc"
  out=$(cd "$work" && env -i LANG=C.UTF-8 ZARNPATH=mine "$prefix/bin/zarnlt" +reminders /d 2026 3 14 2>&1)
  case $out in *結婚記念日*) fail "ZARNPATH did not come before the installed examples: '$out'" ;; esac
else
  echo "note: the build's prefix $configured is outside the build; the search of the installed examples is not checked"
fi
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/zarnlt.1" 2>&1) || fail "man -l failed: $page"
  case $page in *DIAGNOSTICS*) ;; *) fail "the installed page does not render its DIAGNOSTICS" ;; esac
  page=$(MANWIDTH=80 man -l "$prefix/share/man/man5/zarnlt-settings.5" 2>&1) || fail "man -l failed: $page"
  case $page in *SETTINGS*) ;; *) fail "the installed settings page does not render its SETTINGS" ;; esac
fi
echo "1 passed, 0 failed"
