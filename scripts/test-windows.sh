#!/usr/bin/env bash
# Runs the cross-built Windows tests and programs under Wine, in a temporary Wine prefix that
# nothing outside it sees: first the core, setup and headless UI tests, then a smoke run of the
# three programs on Xvfb with openbox (editor title and screenshot, saves through the Win32 save
# dialog compared byte for byte with the Linux build's, a drawing with a Japanese path opened
# from the command line, install into C:\Program Files\Tolvane and the uninstaller's clean-up,
# started from the install folder and closed late, and the editor at 144 dpi). Also: the
# system's error texts under a Japanese locale (ja_JP, code page 932) in UTF-8, and the manifest
# each program carries.
# Screenshots go to WINDOWS_BUILD/smoke-wine/; those of the editor and the installer must differ
# from the same windows drawn without a Japanese face (labels as boxes).
# Usage: scripts/test-windows.sh [WINDOWS_BUILD] [LINUX_BUILD]   (build-windows, build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
wbuild=$(cd "${1:-build-windows}" && pwd)
lbuild=$(cd "${2:-build}" && pwd)
dist=$root/dist/windows
fail() { echo "test-windows: $*" >&2; exit 1; }
for f in "$dist/Tolvane.exe" "$dist/Tolvane_Installer.exe" "$dist/Tolvane_Uninstaller.exe" \
         "$wbuild/setup/uninstaller/tolvane_setup_probe.exe" "$lbuild/tests/tolvane_write_template"; do
  [ -f "$f" ] || fail "$f is missing (scripts/build-windows.sh and the Linux build make it)"
done

# Each program carries its manifest: DPI awareness, long paths, its execution level.
for exe in Tolvane Tolvane_Installer Tolvane_Uninstaller; do
  x86_64-w64-mingw32-objdump -p "$dist/$exe.exe" | grep -q 'Entry: ID: 0x000018' || fail "$exe.exe has no manifest resource"
  level=asInvoker
  [ "$exe" = Tolvane ] || level=highestAvailable
  manifest=$(x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$dist/$exe.exe" /dev/stdout | tr -d '\0')
  for want in '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
              '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
              '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' "<requestedExecutionLevel level=\"$level\""; do
    printf '%s' "$manifest" | grep -qF "$want" || fail "the manifest of $exe.exe lacks $want"
  done
done
echo "test-windows: the three programs carry their manifests"

tmp=$(mktemp -d /tmp/tolvane-wine.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
out=$wbuild/smoke-wine
rm -rf "$out" && mkdir -p "$out"

# The prefix: menu entries off (they would go to the host's ~/.local), no .NET or HTML engine to
# offer for download, and the user's folders real folders inside it instead of links to the
# host's home.
# A home of its own: at the end it must hold nothing but what openbox keeps there.
export HOME=$tmp/home
mkdir -p "$HOME"
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" WINEARCH=win64
start=$(date +%s)
wine wineboot --init >"$tmp/wineboot.log" 2>&1 || fail "wineboot: $(cat "$tmp/wineboot.log")"
wineserver -w
# One server for the whole run, ended by the clean-up: a program started while the server of the
# one before is shutting down can end at once without running (seen as a failed regedit and as a
# program that "ended at start").
wineserver -p
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
[ -d "$user_dir" ] || fail "no user folder in the prefix"
for d in Desktop Documents Downloads Music Pictures Videos Templates; do
  if [ -L "$user_dir/$d" ]; then rm "$user_dir/$d"; mkdir "$user_dir/$d"; fi
done
# The fonts a Japanese Windows has, as copies of Debian's: Noto Sans CJK under the Yu Gothic
# names the programs look for, Symbola and Noto Color Emoji under the Segoe UI symbol and emoji
# names.
fonts=$WINEPREFIX/drive_c/windows/Fonts
cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$fonts/YuGothM.ttc"
cp /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc "$fonts/YuGothB.ttc"
cp /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf "$fonts/seguisym.ttf"
cp /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf "$fonts/seguiemj.ttf"
# Wine's own dialogs (the save dialog) draw their texts in a Japanese face, as on a Japanese
# Windows, instead of boxes.
{
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Segoe UI" "MS UI Gothic"; do
    printf '"%s"="Noto Sans CJK JP"\r\n' "$face"
  done
} >"$tmp/fonts.reg"
wine regedit /S "$(wine winepath -w "$tmp/fonts.reg" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1 || fail "could not set the font replacements"
roaming=$user_dir/AppData/Roaming
local_data=$user_dir/AppData/Local
echo "test-windows: prefix ready ($(( $(date +%s) - start )) s)"

# --- The tests, the four programs side by side.
tests=(tolvane_tests tolvane_setup_tests tolvane_ui_tests tolvane_setup_ui_tests)
test_pids=()
for t in "${tests[@]}"; do
  (cd "$wbuild/tests" && wine "$t.exe" --gtest_brief=1 >"$out/$t.log" 2>&1) &
  test_pids+=($!)
done
failed_programs=()
for i in "${!tests[@]}"; do wait "${test_pids[$i]}" || failed_programs+=("${tests[$i]}"); done
passed=0 failed=0 skipped=0
for t in "${tests[@]}"; do
  log=$out/$t.log
  n() { tr -d '\r' <"$log" | sed -n "s/^\[  $1 *\] \([0-9]*\) tests\?\.\$/\1/p" | tail -n1; }
  # (--gtest_brief lists each failed test, with its time, but prints no count of them)
  p=$(n PASSED) s=$(n SKIPPED)
  f=$(tr -d '\r' <"$log" | grep -a -c -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' || true)
  passed=$((passed + ${p:-0})) failed=$((failed + ${f:-0})) skipped=$((skipped + ${s:-0}))
  echo "test-windows: $t: ${p:-0} passed, ${f:-0} failed, ${s:-0} skipped"
done
if [ ${#failed_programs[@]} -gt 0 ]; then
  for t in "${failed_programs[@]}"; do tr -d '\r' <"$out/$t.log" | grep -a -v '^\[       OK \]' >&2; done
  fail "tests failed under Wine: ${failed_programs[*]}"
fi
[ "$passed" -gt 0 ] || fail "no test ran under Wine"
# The tests keep to their own folders: the system's fonts and the programs' real places untouched.
cmp -s "$fonts/YuGothM.ttc" /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc &&
  cmp -s "$fonts/YuGothB.ttc" /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc || fail "a test changed C:\\Windows\\Fonts"
for p in "$WINEPREFIX/drive_c/Program Files/Tolvane" "$roaming/Tolvane" "$local_data/Programs/Tolvane"; do
  [ ! -e "$p" ] || fail "a test wrote $p"
done
# The system's error texts as a Japanese Windows gives them: the locale made here (no root
# needed), and Wine takes its language from LANG.
mkdir -p "$tmp/locale"
localedef -i ja_JP -f UTF-8 "$tmp/locale/ja_JP.UTF-8" 2>"$tmp/localedef.log" ||
  [ -d "$tmp/locale/ja_JP.UTF-8" ] || fail "localedef: $(cat "$tmp/localedef.log")"
(cd "$wbuild/tests" && LOCPATH=$tmp/locale LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
  wine tolvane_tests.exe --gtest_brief=1 --gtest_filter='ErrorText.*' >"$out/error-text-ja.log" 2>&1) ||
  fail "the error-text tests failed in the Japanese locale: $(tr -d '\r' <"$out/error-text-ja.log")"
grep -q '^failed open: 読み込みエラー: .*ファイルが見つかりません' <(tr -d '\r' <"$out/error-text-ja.log") ||
  fail "no Japanese cause for a failed open: $(tr -d '\r' <"$out/error-text-ja.log" | grep 'failed open')"
echo "test-windows: $(tr -d '\r' <"$out/error-text-ja.log" | grep '^failed open:') (ja_JP)"
echo "test-windows: tests under Wine done ($(( $(date +%s) - start )) s)"

# --- The smoke run, on a display of our own with a window manager (without one, closing a
# window under Wine waits about two seconds).
Xvfb -displayfd 1 -screen 0 2400x1600x24 -nolisten tcp >"$tmp/display" 2>"$out/Xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$out/Xvfb.log")"
export DISPLAY=":$(head -n1 "$tmp/display")"
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 1

winpath() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Starts a Windows program; waits for a window whose title is TITLE. Sets $pid and $wid.
start() {  # log-name title program args...
  local name=$1 title=$2
  shift 2
  wine "$@" >"$out/$name.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name "^$(printf '%s' "$title" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$name ended at start: $(cat "$out/$name.log")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window \"$title\" from $name: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
  sleep 1.5  # the first frames: font atlas, layout
}

# Closes the window as its close button does (Alt+F4 reaches the program as the close command).
close_window() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
}

wait_gone() {  # seconds
  for _ in $(seq $(( $1 * 10 ))); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  fail "the program did not end"
}

# Waits until FILE exists and has stopped growing.
wait_file() {
  local size=-1
  for _ in $(seq 100); do
    if [ -f "$1" ]; then
      local now
      now=$(stat -c %s "$1")
      [ "$now" = "$size" ] && return 0
      size=$now
    fi
    sleep 0.2
  done
  fail "$1 was not written"
}

# Without the Japanese faces every Japanese label is drawn as U+FFFD. Each program is shown once
# so; a screenshot that differs little from that one did not draw its labels.
mkdir -p "$tmp/hidden"
without_japanese_faces() {  # log-name title program
  mv "$fonts/YuGothM.ttc" "$fonts/YuGothB.ttc" "$tmp/hidden/"
  start "$1-no-font" "$2" "$3"
  import -window "$wid" "$out/$1-no-font.png"
  close_window
  wait_gone 10
  mv "$tmp/hidden/YuGothM.ttc" "$tmp/hidden/YuGothB.ttc" "$fonts/"
}
labels_drawn() {  # screenshot, its counterpart without the Japanese faces
  local n
  n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true)
  n=${n%%.*}
  [ -n "$n" ] && [ "$n" -gt 3000 ] ||
    fail "$(basename "$1") looks like $(basename "$2"): Japanese labels not drawn ($n pixels differ)"
}

# --- Editor: title, screenshot, and Ctrl+S through the Win32 save dialog for each format.
# The wizard would cover the window and hold the shortcuts: the settings skip it.
mkdir -p "$roaming/Tolvane"
printf '%s' '{
  "theme": "VisioClassicLight",
  "grid_visibility": "Visible",
  "snap_mode": "Enabled",
  "ruler_visibility": "Visible",
  "grid_size": 20.0,
  "wizard_startup": "SkipOnStartup",
  "recent_files": []
}' >"$roaming/Tolvane/config.json"
cp "$roaming/Tolvane/config.json" "$tmp/skip-wizard.json"
saves=$tmp/saves
mkdir -p "$saves"
"$lbuild/tests/tolvane_write_template" "$tmp/linux.tolv" "$tmp/linux.svg" "$tmp/linux.vsdx"
first_title="Tolvane - 基本業務フローチャート.vsdx"
without_japanese_faces editor "$first_title" "$dist/Tolvane.exe"
for ext in tolv svg vsdx; do
  start "editor-$ext" "$first_title" "$dist/Tolvane.exe"
  if [ "$ext" = tolv ]; then
    import -window "$wid" "$out/editor.png"
    labels_drawn "$out/editor.png" "$out/editor-no-font.png"
  fi
  # Ctrl+S once the window has the focus; again after a while, in case the first press came
  # before the program read the keyboard.
  dialog=""
  for i in $(seq 150); do
    if [ $((i % 50)) = 1 ]; then
      xdotool windowactivate --sync "$wid" 2>/dev/null || true
      xdotool key --clearmodifiers ctrl+s
    fi
    dialog=$(xdotool search --onlyvisible --name '^Visio 図面ファイルを保存$' 2>/dev/null | head -n1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  if [ -z "$dialog" ]; then
    import -window root "$out/no-save-dialog.png"
    fail "Ctrl+S opened no save dialog (screenshot no-save-dialog.png)"
  fi
  sleep 1
  if [ "$ext" = tolv ]; then import -window root "$out/save-dialog.png"; fi
  # As a user would: the file type chosen in the list below the name field (vsdx, tolv, svg
  # in that order), then the name typed without an extension, which the dialog appends.
  downs=$(case $ext in vsdx) echo 0 ;; tolv) echo 1 ;; svg) echo 2 ;; esac)
  xdotool key Tab
  for _ in $(seq "$downs"); do xdotool key Down; done
  xdotool key shift+Tab End shift+Home BackSpace
  xdotool type --delay 20 "$(winpath "$saves")\\saved"
  sleep 0.3
  xdotool key Return
  wait_file "$saves/saved.$ext"
  cmp "$saves/saved.$ext" "$tmp/linux.$ext" || fail "saved.$ext differs from the Linux build's"
  close_window
  wait_gone 10
  wait "$pid" || fail "the editor failed on exit: $(cat "$out/editor-$ext.log")"
done
echo "test-windows: .tolv, .svg and .vsdx saved under Wine equal the Linux build's"

# A drawing named on the command line by a path with Japanese characters opens.
jp_dir="$tmp/図面フォルダ 髙﨑"
mkdir -p "$jp_dir"
sed 's/"title": "基本業務フローチャート.vsdx"/"title": "日本語のパス ★ 図面"/' "$saves/saved.tolv" >"$jp_dir/業務フロー ㈱.tolv"
start editor-japanese-path "Tolvane - 日本語のパス ★ 図面" "$dist/Tolvane.exe" "$(winpath "$jp_dir/業務フロー ㈱.tolv")"
import -window root "$out/editor-japanese-path.png"
close_window
wait_gone 10
echo "test-windows: a drawing with a Japanese path opened from the command line"

# --- Installer: click by label where the Windows build lays the widgets out.
probe=$wbuild/setup/uninstaller/tolvane_setup_probe.exe
probe_command=(wine "$probe")
# shellcheck source=scripts/setup-clicks.sh
. "$root/scripts/setup-clicks.sh"
setup_dist=$tmp/distribution
mkdir -p "$setup_dist"
cp "$dist/Tolvane_Installer.exe" "$dist/Tolvane_Uninstaller.exe" "$setup_dist/"
without_japanese_faces installer "Tolvane セットアップウィザード (Ver 1.0.0)" "$setup_dist/Tolvane_Installer.exe"
start installer "Tolvane セットアップウィザード (Ver 1.0.0)" "$setup_dist/Tolvane_Installer.exe"
import -window "$wid" "$out/installer-confirm.png"
labels_drawn "$out/installer-confirm.png" "$out/installer-no-font.png"
click installer confirm 0 "📦 インストールを開始する"
installed="$WINEPREFIX/drive_c/Program Files/Tolvane"
# The routine writes and flushes each file before its frame ends: on a busy machine that takes a while.
# The listing fails until the folder is made, which must not end the script.
want="Readme.txt Tolvane.exe Tolvane_Uninstaller.exe uninstall_reset.bat "
for _ in $(seq 200); do
  listing=$(cd "$installed" 2>/dev/null && ls | sort | tr '\n' ' ') || listing=
  [ "$listing" = "$want" ] && break
  sleep 0.1
done
sleep 0.5
import -window "$wid" "$out/installer-done.png"
[ -d "$installed" ] || fail "nothing installed in C:\\Program Files\\Tolvane"
[ "$listing" = "$want" ] || fail "installed: $listing"
cmp "$installed/Tolvane.exe" "$dist/Tolvane.exe" || fail "the installed Tolvane.exe differs from the built one"
cmp "$installed/Tolvane_Uninstaller.exe" "$dist/Tolvane_Uninstaller.exe" || fail "the installed uninstaller differs"
batch=$installed/uninstall_reset.bat
iconv -f CP932 -t UTF-8 "$batch" >"$tmp/batch.txt" || fail "uninstall_reset.bat is not CP932"
grep -q 'Tolvane 設定リセット・アンインストールツール' "$tmp/batch.txt" || fail "uninstall_reset.bat lacks its banner"
! iconv -f UTF-8 -t UTF-8 "$batch" >/dev/null 2>&1 || fail "uninstall_reset.bat is UTF-8, not CP932"
[ "$(grep -c $'\r$' "$batch")" = "$(wc -l <"$batch")" ] || fail "uninstall_reset.bat has lines without CRLF"
# Wine's PowerShell writes no link: no shortcut may be reported as made (two lines on the page).
for link in "$roaming/Microsoft/Windows/Start Menu/Programs/とるばねTools/Tolvane.lnk" "$user_dir/Desktop/Tolvane.lnk"; do
  [ ! -e "$link" ] || fail "$link exists although Wine has no PowerShell"
done
# With the launch option on, closing the done page starts the installed editor.
click installer done 2 "✓ 完了して閉じる"
wait_gone 10
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name "^$first_title\$" 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "closing the installer started no editor"
sleep 1.5
close_window
for _ in $(seq 100); do xdotool search --onlyvisible --name "^$first_title\$" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --onlyvisible --name "^$first_title\$" >/dev/null 2>&1 || fail "the started editor did not close"
sleep 1  # the editor's process ends after its window
echo "test-windows: installed into C:\\Program Files\\Tolvane; the installed editor started"

# --- Uninstaller, started from the install folder. Stand-ins for what PowerShell and a per-user
# install would have left, so every removal is seen.
start_menu="$roaming/Microsoft/Windows/Start Menu/Programs/とるばねTools"
mkdir -p "$start_menu" "$local_data/Programs/Tolvane"
echo link >"$start_menu/Tolvane.lnk"
echo link >"$user_dir/Desktop/Tolvane.lnk"
echo editor >"$local_data/Programs/Tolvane/Tolvane.exe"
[ -f "$roaming/Tolvane/config.json" ] || fail "the editor left no settings file"
# Started in its own folder, as a double click in Explorer starts it.
pushd "$installed" >/dev/null
start uninstaller "Tolvane アンインストーラー & 設定リセット" "$installed/Tolvane_Uninstaller.exe"
popd >/dev/null
import -window "$wid" "$out/uninstaller-confirm.png"
# The folder it runs from cannot go while the program runs: it goes once the program has ended,
# here after the done page was read for a while, far longer than any fixed wait.
click uninstaller confirm 0 "🗑 アンインストールを実行"
import -window "$wid" "$out/uninstaller-done.png"
sleep 5
[ -f "$installed/Tolvane_Uninstaller.exe" ] || fail "the running uninstaller's file went before it ended"
click uninstaller done 5 "閉じる (Close)"
wait_gone 10
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
for gone in "$installed" "$local_data/Programs/Tolvane" "$roaming/Tolvane" "$start_menu/Tolvane.lnk" "$user_dir/Desktop/Tolvane.lnk"; do
  [ ! -e "$gone" ] || fail "the uninstaller left $gone"
done
[ -d "$start_menu" ] || fail "the uninstaller removed the Start-menu folder itself"
echo "test-windows: the uninstaller removed the settings, shortcuts and install folders"
# --- At 144 dpi (LogPixels, as a display scale of 150 % sets it) the editor opens 1.5 times as
# many pixels wide, laid out alike, with its text rasterised for those pixels: shrunk to
# 1360 x 840 its picture matches the one at 96 dpi, and its edges are far sharper than those of
# the 96-dpi picture enlarged.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:00000090\r\n\r\n[HKEY_CURRENT_CONFIG\\Software\\Fonts]\r\n"LogPixels"=dword:00000090\r\n' >"$tmp/dpi.reg"
wine regedit /S "$(winpath "$tmp/dpi.reg")" >/dev/null 2>&1 || fail "could not set LogPixels to 144"
mkdir -p "$roaming/Tolvane"
cp "$tmp/skip-wizard.json" "$roaming/Tolvane/config.json"
start editor-144dpi "$first_title" "$dist/Tolvane.exe"
geometry=$(xdotool getwindowgeometry --shell "$wid" | awk -F= '$1 == "WIDTH" || $1 == "HEIGHT" { printf "%s ", $2 }')
[ "$geometry" = "2040 1260 " ] || fail "the editor at 144 dpi is ${geometry% } pixels, not 2040 1260"
import -window "$wid" "$out/editor-144dpi.png"
close_window
wait_gone 10
sharpness=$(scaled_and_sharp "the editor" "$out/editor-144dpi.png" "$out/editor.png" 1360x840 2040x1260) || exit 1
echo "test-windows: at 144 dpi the editor is 2040 x 1260 pixels and sharp ($sharpness)"

left=$(find "$HOME" -mindepth 1 ! -path "$HOME/.cache" ! -path "$HOME/.cache/openbox*" ! -path "$HOME/.config" ! -path "$HOME/.config/openbox*")
[ -z "$left" ] || fail "written outside the prefix: $left"
echo "test-windows: smoke run under Wine done ($(( $(date +%s) - start )) s, screenshots in $out)"
echo "wine: $passed passed, $failed failed, $skipped skipped"
