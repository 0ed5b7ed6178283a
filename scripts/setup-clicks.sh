# Sourced by the setup programs' smoke runs: clicks on a widget by its label, at the place the
# layout probe gives for it, and the check of a window drawn at 144 dpi. Needs probe_command (the
# probe, as a command array), wid (the window), fail (a function) and, optionally, click_settle
# (seconds to wait after a click).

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

edges() { convert "$1" -colorspace gray -define convolve:scale='!' -morphology Convolve Laplacian:0 -format '%[fx:standard_deviation]' info:; }

# A window at 144 dpi is its 96-dpi picture laid out 1.5 times larger, and sharper than that
# picture enlarged. Prints the two edge measures. Needs fail and a scratch folder tmp.
scaled_and_sharp() {  # what shot-144 shot-96 size-96 size-144
  local apart sharp blurred
  convert "$2" -resize "$4!" "$tmp/shrunk.png"
  convert "$3" -resize "$5!" "$tmp/enlarged.png"
  apart=$( (compare -metric RMSE "$tmp/shrunk.png" "$3" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/')
  awk -v d="$apart" 'BEGIN { exit !(d < 0.08) }' || fail "$1 at 144 dpi is not the 96-dpi one enlarged 1.5 times (RMSE $apart)"
  sharp=$(edges "$2") blurred=$(edges "$tmp/enlarged.png")
  awk -v s="$sharp" -v b="$blurred" 'BEGIN { exit !(s > 1.4 * b) }' ||
    fail "$1 at 144 dpi is not sharper than at 96 dpi enlarged (edges $sharp against $blurred)"
  echo "edges $sharp against $blurred enlarged"
}
