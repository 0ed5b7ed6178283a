#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs to build, test and run. Idempotent.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  libglfw3-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libzip-dev zlib1g-dev libfreetype-dev libgtk-3-dev libfontconfig-dev
  fonts-noto-cjk fonts-symbola fonts-noto-color-emoji
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine openbox
  libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
  xvfb xauth xdotool x11-utils libvisio-tools librsvg2-bin libxml2-utils clang libclang-rt-14-dev imagemagick python3
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# Dear ImGui (and the Windows build's libraries) are built from Debian source packages, which
# `apt-get source` fetches through a deb-src entry beside each binary one.
need_update=0
src_list=/etc/apt/sources.list.d/tolvane-deb-src.sources
if [ ! -f "$src_list" ]; then
  entries=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    entries=$(sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -n "$entries" ]; then
    printf '%s\n' "$entries" | $sudo tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/tolvane-deb-src.list >/dev/null
    : | $sudo tee "$src_list" >/dev/null
  fi
  need_update=1
fi

# Dear ImGui 1.92 is only in Debian sid (bookworm has 1.86): a deb-src entry for sid beside the
# release's own, for `apt-get source imgui=VERSION` (cmake/imgui.cmake asks for the pinned one).
# Binary packages keep coming from the release alone; the Windows build asks for the release's
# source packages by name (scripts/build-windows.sh).
if ! grep -rqsE '^(Suites:.*\bsid\b|deb-src .* sid )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: sid' 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    $sudo tee /etc/apt/sources.list.d/tolvane-sid-src.sources >/dev/null
  need_update=1
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
