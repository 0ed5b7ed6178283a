#!/usr/bin/env bash
# Compiles the platform layer and the GUI sources for Windows with mingw-w64 (syntax and types
# only; nothing is linked), so the Windows side does not rot. Uses the Dear ImGui sources the
# Linux build fetched (build/_deps/imgui) and the Debian headers of GLFW and FreeType through a
# private include folder, so no Linux system header leaks into the Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=x86_64-w64-mingw32-g++
if ! command -v "$cxx" >/dev/null; then
  echo "check-windows: $cxx not found (scripts/install-deps.sh installs g++-mingw-w64-x86-64)" >&2
  exit 1
fi
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
imgui="${TOLVANE_IMGUI_DIR:-$PWD/build/_deps/imgui}"
[ -f "$imgui/imgui.h" ] || { echo "check-windows: no Dear ImGui sources in $imgui (build first)" >&2; exit 1; }
ln -s /usr/include/GLFW "$inc/GLFW"
ln -s /usr/include/freetype2/ft2build.h "$inc/ft2build.h"
ln -s /usr/include/freetype2/freetype "$inc/freetype"

mapfile -t sources < <(
  { ls src/platform/*.cpp src/platform/gui/*.cpp src/*/gui/*.cpp 2>/dev/null
    find setup -name '*.cpp' 2>/dev/null; } | sort -u)
# The setup programs include their own folders' headers by bare name.
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -DUNICODE -D_UNICODE -Isrc -Isetup)
for d in setup/*/; do flags+=(-I"${d%/}"); done
flags+=(-I"$inc" -I"$imgui" -I"$imgui/misc/cpp" '-DIMGUI_USER_CONFIG="platform/gui/imgui_config.h"')
export cxx
check_one() {
  "$cxx" "${@:2}" "$1" || { echo "check-windows: $1 does not compile for Windows" >&2; return 1; }
}
export -f check_one
if printf '%s\0' "${sources[@]}" | xargs -0 -P 8 -I{} bash -c 'check_one "$@"' _ {} "${flags[@]}"; then
  echo "check-windows: ${#sources[@]} sources compile for Windows"
else
  exit 1
fi
