#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs to build, test and run. Idempotent.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  libimgui-dev libglfw3-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libzip-dev zlib1g-dev libfreetype-dev libgtk-3-dev libfontconfig-dev
  fonts-noto-cjk fonts-symbola fonts-noto-color-emoji
  g++-mingw-w64-x86-64
  libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
  xvfb xauth xdotool libvisio-tools librsvg2-bin clang libclang-rt-14-dev imagemagick python3
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
