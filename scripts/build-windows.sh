#!/usr/bin/env bash
# Cross-builds the three Windows programs with mingw-w64 into dist/windows/:
# Tolvane.exe, Tolvane_Installer.exe and Tolvane_Uninstaller.exe, linked fully static.
# GLFW, libzip, libpng, FreeType and GoogleTest are built from their Debian source packages as static
# Windows libraries in BUILD/deps (kept there and rebuilt only when missing); zlib is Debian's
# libz-mingw-w64-dev; Dear ImGui comes from its source package through cmake/imgui.cmake.
# The tests are built too (BUILD/tests), to be run under Wine by scripts/test-windows.sh.
# Usage: scripts/build-windows.sh [BUILD]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-$(nproc)}
bash scripts/install-deps.sh

toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$build/deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$deps/build" "$prefix" "$deps/logs"

# One library: fetch its source package, configure, build and install into the prefix.
# NAME PACKAGE SOURCE-SUBDIR CMAKE-ARGS...
build_dep() {
  local name=$1 pkg=$2 sub=$3
  shift 3
  [ -f "$prefix/.$name.done" ] && return 0
  local log=$deps/logs/$name.log
  {
    bash "$root/scripts/fetch-source.sh" "$pkg/$release" "$deps/src/$name"
    [ "$name" != freetype ] || disable_freetype_gzip "$deps/src/$name"
    rm -rf "$deps/build/$name"
    cmake -S "$deps/src/$name/$sub" -B "$deps/build/$name" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOLVANE_WINDOWS_DEPS="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$deps/build/$name" -j "$jobs"
    cmake --install "$deps/build/$name"
  } >"$log" 2>&1 || { echo "build-windows: building $name failed, see $log:" >&2; tail -n 30 "$log" >&2; return 1; }
  touch "$prefix/.$name.done"
}

# FreeType's gzip support brings a bundled zlib whose symbols clash with libz.a (zError,
# inflate_fast); fonts are never gzipped here.
disable_freetype_gzip() {
  sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB$|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' \
    "$1/include/freetype/config/ftoption.h"
  grep -q 'undef FT_CONFIG_OPTION_USE_ZLIB' "$1/include/freetype/config/ftoption.h"
}

# The libraries come from this machine's own release (the sid deb-src entry is for Dear ImGui).
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

start=$(date +%s)
pids=()
build_dep glfw glfw3 . -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF -DGLFW_INSTALL=ON &
pids+=($!)
build_dep libzip libzip . -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF &
pids+=($!)
# FreeType draws colour emoji faces stored as PNG images (CBDT) only with libpng: built first.
# No gzip support (see above).
{ build_dep libpng libpng1.6 . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF &&
  build_dep freetype freetype . -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON; } &
pids+=($!)
build_dep googletest googletest . -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON &
pids+=($!)
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || exit 1

# Header-only JSON library of the tests: Debian's headers, which hold no platform code.
mkdir -p "$prefix/include"
[ -e "$prefix/include/nlohmann" ] || ln -s /usr/include/nlohmann "$prefix/include/nlohmann"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DTOLVANE_WINDOWS_DEPS="$prefix" -DTOLVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

dist=$root/dist/windows
mkdir -p "$dist"
for exe in src/app/Tolvane.exe setup/installer/Tolvane_Installer.exe setup/installer/Tolvane_Uninstaller.exe; do
  cp "$build/$exe" "$dist/"
done

# Fully static: only DLLs every Windows has.
system_dlls='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|opengl32|msvcrt|comdlg32|uuid|winmm|imm32|shlwapi|version|ws2_32|bcrypt|dwmapi)\.dll$'
for exe in "$dist"/*.exe; do
  while read -r dll; do
    if ! printf '%s\n' "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls"; then
      echo "build-windows: $(basename "$exe") imports $dll, which Windows does not ship" >&2
      exit 1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done
echo "build-windows: $(cd "$dist" && echo *.exe) in dist/windows ($(( $(date +%s) - start )) s)"
