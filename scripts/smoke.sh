#!/usr/bin/env bash
# Smoke run of the real editor under Xvfb: start Tolvane with a drawing file, wait for its
# window, check its title, take a screenshot, then close it the way a window manager would; a
# last start has its window destroyed from outside and must end quietly all the same.
# Usage: scripts/smoke.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
program="$build/src/app/Tolvane"
[ -x "$program" ] || { echo "smoke: $program not built" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=memory
out="${SMOKE_OUT:-$build/smoke}"
mkdir -p "$out"

cat > "$work/smoke.tolv" <<'JSON'
{
  "title": "スモーク図面",
  "pages": [
    {
      "name": "ページ-1",
      "page_size": "A4Landscape",
      "shapes": [
        {
          "id": 1,
          "kind": "Process",
          "x": 200.0,
          "y": 150.0,
          "width": 160.0,
          "height": 80.0,
          "text": "確認",
          "fill_color": { "r": 232, "g": 241, "b": 252, "a": 255 },
          "stroke_color": { "r": 40, "g": 94, "b": 168, "a": 255 },
          "text_color": { "r": 20, "g": 38, "b": 61, "a": 255 },
          "stroke_width": 2.0,
          "font_size": 14.0,
          "shadow": "Dropped",
          "dash": "Solid"
        }
      ],
      "connectors": []
    }
  ],
  "active_page": 0,
  "next_id": 2
}
JSON

# Sends WM_DELETE_WINDOW, as a window manager's close button does (Xvfb has no manager).
cat > "$work/close_window.py" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
event = ClientMessage()
event.type = 33  # ClientMessage
event.window = int(sys.argv[1])
event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.format = 32
event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, event.window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PY

# Runs inside Xvfb: one start of the editor. $1: name of the run, $2...: the program's arguments.
cat > "$work/run_once.sh" <<'SH'
#!/usr/bin/env bash
set -euo pipefail
name="$1"; shift
"$PROGRAM" "$@" > "$WORK/$name.log" 2>&1 &
pid=$!
win=""
for _ in $(seq 1 150); do
  win="$(xdotool search --pid "$pid" --name '^Tolvane' 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "smoke: Tolvane exited early"; cat "$WORK/$name.log"; exit 1; }
  sleep 0.2
done
[ -n "$win" ] || { echo "smoke: no Tolvane window"; kill "$pid"; exit 1; }
sleep 2  # let the first frames (font atlas, layout) settle
xdotool getwindowname "$win" > "$WORK/$name.title"
import -window root "$OUT/$name.png"
if [ "${CLOSE_BY:-manager}" = destroy ]; then
  xdotool windowclose "$win"  # the window destroyed from outside, as at the end of a session
else
  python3 "$WORK/close_window.py" "$win"
fi
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then echo "smoke: Tolvane did not close"; kill "$pid"; exit 1; fi
wait "$pid" || { echo "smoke: Tolvane failed on exit"; cat "$WORK/$name.log"; exit 1; }
SH
chmod +x "$work/run_once.sh"

export PROGRAM="$program" WORK="$work" OUT="$out"
xvfb-run -a -s "-screen 0 1360x900x24" "$work/run_once.sh" file "$work/smoke.tolv"
xvfb-run -a -s "-screen 0 1360x900x24" "$work/run_once.sh" start
CLOSE_BY=destroy xvfb-run -a -s "-screen 0 1360x900x24" "$work/run_once.sh" destroyed "$work/smoke.tolv"

# The wizard window is the only window with a title bar; in the light theme a focused title
# bar is #D1D1D1 across its 680 pixels.
title_pixels() {
  convert "$1" -fill black +opaque "#D1D1D1" -fill white -opaque "#D1D1D1" -format "%[fx:round(mean*w*h)]" info:
}
fail=0
title="$(cat "$work/file.title")"
if [ "$title" != "Tolvane - スモーク図面" ]; then
  echo "smoke: title is '$title', expected 'Tolvane - スモーク図面'"; fail=1
fi
with_file="$(title_pixels "$out/file.png")"
plain="$(title_pixels "$out/start.png")"
if [ "$plain" -lt 5000 ]; then
  echo "smoke: the wizard window did not show on a plain start ($plain title pixels)"; fail=1
fi
if [ "$with_file" -ge 1000 ]; then
  echo "smoke: a wizard window is open after opening a file ($with_file title pixels)"; fail=1
fi
start_title="$(cat "$work/start.title")"
case "$start_title" in
  "Tolvane - "*) ;;
  *) echo "smoke: plain start title is '$start_title'"; fail=1 ;;
esac
if grep -qE "X Error|Assertion|DisplaySize" "$work/destroyed.log"; then
  echo "smoke: the editor complained when its window was destroyed:"; cat "$work/destroyed.log"; fail=1
fi
[ "$fail" -eq 0 ] && echo "smoke: ok ('$title'; screenshots in $out)"
exit "$fail"
