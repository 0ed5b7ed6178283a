#!/usr/bin/env bash
# Smoke run of the setup programs under Xvfb: both start and show their confirm page
# (screenshots in BUILD/smoke-setup/), the installer also at 144 dpi (Xft.dpi), then a scripted
# install into a temporary home followed by the uninstaller run from the install folder must
# leave nothing behind.
# Usage: scripts/smoke-setup.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

installer=$build/setup/installer/Tolvane_Installer
uninstaller=$build/setup/installer/Tolvane_Uninstaller
probe=$build/setup/uninstaller/tolvane_setup_probe
for f in "$installer" "$uninstaller" "$probe"; do
  [ -x "$f" ] || { echo "smoke-setup: $f is missing" >&2; exit 1; }
done

out=$build/smoke-setup
rm -rf "$out" && mkdir -p "$out"
tmp=$(mktemp -d)
pids=()
made_opt=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # A run that failed between install and uninstall must not leave /opt/Tolvane behind: the next
  # run would skip the scripted install because of it.
  if [ -n "$made_opt" ]; then rm -rf /opt/Tolvane; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "smoke-setup: $*" >&2; exit 1; }

# An X server of our own; it picks a free display itself, so parallel runs do not collide.
# (-noreset: the root window's resources stay when the last program ends)
Xvfb -displayfd 1 -screen 0 1360x900x24 -nolisten tcp -noreset >"$tmp/display" 2>"$out/Xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$out/Xvfb.log")"
export DISPLAY=":$(head -n1 "$tmp/display")"

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export GSETTINGS_BACKEND=memory
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

# Starts a program in the background and waits for its window; sets $pid and $wid.
start() {
  "$@" >"$out/$(basename "$1").log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$1 ended at start: $(cat "$out/$(basename "$1").log")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window from $1"
  sleep 1
}

# The widget centre of LABEL on a page, as the probe lays it out, and a click there.
probe_command=("$probe")
click_settle=0.7
# shellcheck source=scripts/setup-clicks.sh
. scripts/setup-clicks.sh

shot() { import -window root -crop "$2" "$out/$1.png"; }

size_is() {  # width height
  local got
  got=$(xdotool getwindowgeometry --shell "$wid" | awk -F= '$1 == "WIDTH" || $1 == "HEIGHT" { printf "%s ", $2 }')
  [ "$got" = "$1 $2 " ] || fail "window size ${got% } instead of $1 $2"
}

wait_gone() {
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  fail "the window did not close"
}

# The routines' tests of folders the user may not remove skip themselves under root: run them
# once more as an unprivileged user when this is root and that user can reach the test program.
tests=$build/tests/tolvane_setup_tests
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null &&
   setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$tests"; then
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent TMPDIR=/tmp \
    "$tests" --gtest_filter='Cleanup.*CannotBe*' --gtest_brief=1 >"$out/unprivileged-tests.log" 2>&1 ||
    fail "unprivileged clean-up tests: $(cat "$out/unprivileged-tests.log")"
  grep -q "SKIPPED" "$out/unprivileged-tests.log" && fail "unprivileged clean-up tests were skipped"
fi

# The distribution: the installer with the uninstaller beside it.
mkdir -p "$tmp/dist"
cp "$installer" "$uninstaller" "$tmp/dist/"

start "$tmp/dist/Tolvane_Installer"
shot installer-confirm 600x440+0+0
[ "$(xdotool getwindowname "$wid")" = "Tolvane セットアップウィザード (Ver 1.0.0)" ] || fail "installer title"
size_is 600 440

# At 144 dpi, as a desktop sets Xft.dpi, the window is 1.5 times as many pixels, laid out alike,
# and its text is rasterised for those pixels rather than enlarged: the 144-dpi picture shrunk
# to 600 x 440 matches the 96-dpi one, and it has far sharper edges than the 96-dpi one enlarged.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t144')"
first_pid=$pid first_wid=$wid
start "$tmp/dist/Tolvane_Installer"
size_is 900 660
shot installer-confirm-144dpi 900x660+0+0
kill "$pid"
pid=$first_pid wid=$first_wid
xprop -root -remove RESOURCE_MANAGER
sharpness=$(scaled_and_sharp "the installer" "$out/installer-confirm-144dpi.png" "$out/installer-confirm.png" 600x440 900x660) || exit 1
echo "smoke-setup: at 144 dpi the installer is 900 x 660 and sharp ($sharpness)"

if [ -e /opt/Tolvane ]; then
  # The uninstaller would remove a real install there: only look at the windows.
  echo "smoke-setup: /opt/Tolvane exists; skipping the scripted install"
  kill "$pid"
  start "$tmp/dist/Tolvane_Uninstaller"
  shot uninstaller-confirm 560x400+0+0
  kill "$pid"
  exit 0
fi

# /opt is writable for root; anyone else gets the per-user folder and one more line.
if [ -w /opt ]; then dir=/opt/Tolvane; lines=4; made_opt=1; else dir=$XDG_DATA_HOME/Programs/Tolvane; lines=5; fi
click installer confirm 0 "☑ インストール完了後に Tolvane をすぐ起動する"
click installer confirm 0 "📦 インストールを開始する"
shot installer-done 600x440+0+0
for f in Tolvane Readme.txt uninstall_reset.bat Tolvane_Uninstaller; do
  [ -f "$dir/$f" ] || fail "$dir/$f was not written"
done
cmp -s "$dir/Tolvane" "$build/src/app/Tolvane" || fail "the installed editor differs from the built one"
[ -f "$XDG_DATA_HOME/applications/とるばねTools/Tolvane.desktop" ] || fail "no menu launcher"
[ -f "$HOME/Desktop/Tolvane.desktop" ] || fail "no desktop launcher"
click installer done "$lines" "✓ 完了して閉じる"
wait_gone

start "$dir/Tolvane_Uninstaller"
shot uninstaller-confirm 560x400+0+0
[ "$(xdotool getwindowname "$wid")" = "Tolvane アンインストーラー & 設定リセット" ] || fail "uninstaller title"
size_is 560 400
click uninstaller confirm 0 "🗑 アンインストールを実行"
shot uninstaller-done 560x400+0+0
click uninstaller done 4 "閉じる (Close)"
wait_gone

[ ! -e "$dir" ] || fail "$dir is still there"
left=$(find "$HOME" -type f -o -type l)
[ -z "$left" ] || fail "left behind: $left"
echo "smoke-setup: install and uninstall passed (screenshots in $out)"
