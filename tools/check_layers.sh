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
# The core has rooms of its own, also looking down only: calendar/ (the
# arithmetic) at the bottom, then calendar/sky/ (the astronomy), then
# calendar/almanac/ (the rules that read the sky: terms, seasonal days,
# holidays, 暦注). The sky never includes the almanac.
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

# The rooms of the core, from the ground up ("" is calendar/ itself).
core_rooms=("" sky almanac)

# The room of a path under calendar/: the folder below it, or "" for a file
# of calendar/ itself; "?" for an unknown folder.
room_rank() {
  local rest=${1#calendar/} i room=""
  case "$rest" in */*) room=${rest%%/*} ;; esac
  for i in "${!core_rooms[@]}"; do
    [ "${core_rooms[$i]}" = "$room" ] && { echo "$i"; return; }
  done
  echo -1
}

status=0
# Reports the include of $2 by $1 when rank $4 (of the header) is unknown
# or above rank $3 (of the file), naming a "higher $5" or "the known $6".
check() {
  if [ "$4" -lt 0 ] || [ "$3" -lt 0 ]; then
    echo "$1: includes \"$2\" outside the known $6"
    status=1
  elif [ "$4" -gt "$3" ]; then
    echo "$1: includes \"$2\" from a higher $5"
    status=1
  fi
}

while IFS= read -r file; do
  from=$(rank "${file%%/*}")
  while IFS= read -r header; do
    before=$status
    check "$file" "$header" "$from" "$(rank "${header%%/*}")" layer layers
    if [ "$status" = "$before" ] && [ "${header%%/*}" = calendar ]; then
      from_room=$([ "${file%%/*}" = calendar ] && room_rank "$file" || echo 99)
      check "$file" "$header" "$from_room" "$(room_rank "$header")" "room of the core" "rooms of the core"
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
