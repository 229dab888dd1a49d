#!/usr/bin/env bash
# Lists every #include "..." under src/ that points to a higher layer or
# outside the known layers; exits 1 when there is any. The layers, from the
# ground up: calendar (the pure core, at the bottom so that it includes only
# itself and the standard library), text (Shift-JIS, UTF-8, the converters
# and the checked formatter), platform, settings, lunisolar, input,
# output, layout (the walk of the day's text, the letters, the compiled
# day), driver. There are no exceptions: a
# lower layer that needs something of a higher one gets it as an argument
# or a function the higher one hands down.
# Second rule: only output/ writes the user's output. The platform's
# writers of standard output (out_write, out_write_encoded, and stdout
# itself) are called from output/ alone, and defined in platform/; every
# other layer prints through the line pipeline or the output's sinks.
# Usage: check_layers.sh [source directory, default src/]
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

layers=(calendar text platform settings lunisolar input output layout driver)
# The words that write standard output, outside comments.
writers='\b(out_write|out_write_encoded)[[:space:]]*\(|\bstdout\b|std::cout|STDOUT_FILENO|\b(printf|puts|putchar)[[:space:]]*\('

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

status=0
while IFS= read -r file; do
  from=$(rank "${file%%/*}")
  while IFS= read -r header; do
    to=$(rank "${header%%/*}")
    if [ "$to" -lt 0 ] || [ "$from" -lt 0 ]; then
      echo "$file: includes \"$header\" outside the known layers"
      status=1
    elif [ "$to" -gt "$from" ]; then
      echo "$file: includes \"$header\" from a higher layer"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  case "$file" in
    output/* | platform/*) ;;
    *)
      while IFS= read -r line; do
        echo "$file:${line%%:*}: writes standard output outside output/"
        status=1
      done < <(sed 's|//.*||' "$file" | grep -nE "$writers" || true)
      ;;
  esac
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)
exit $status
