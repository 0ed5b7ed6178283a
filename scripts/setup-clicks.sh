# Sourced by the setup programs' smoke runs: clicks on a widget by its label, at the place the
# layout probe gives for it. Needs probe_command (the probe, as a command array), wid (the
# window), fail (a function) and, optionally, click_settle (seconds to wait after a click).

where() {  # program page lines label
  "${probe_command[@]}" "$1" "$2" "$3" 2>/dev/null | tr -d '\r' | awk -F'\t' -v l="$4" '$2 == l { print $1; exit }'
}

click() {  # program page lines label
  local at
  at=$(where "$1" "$2" "$3" "$4")
  [ -n "$at" ] || fail "no widget \"$4\" on the $1 $2 page"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $at
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep "${click_settle:-1}"
}
