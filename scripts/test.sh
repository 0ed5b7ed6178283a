#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and headless UI tests
# (also once under AddressSanitizer and UndefinedBehaviorSanitizer), a smoke run of the real
# programs under Xvfb, and the cross-built Windows tests and programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The Windows programs and tests are cross-built beside the Linux builds.
windows_log=$(mktemp)
trap 'rm -f "$windows_log"' EXIT
bash scripts/build-windows.sh build-windows >"$windows_log" 2>&1 &
windows_build=$!

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

# The file readers under libFuzzer, a minute per target, the three side by side.
if [ -x scripts/fuzz.sh ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash scripts/fuzz.sh
fi

if [ -x scripts/smoke.sh ]; then
  bash scripts/smoke.sh build
fi
bash scripts/smoke-setup.sh build

if ! wait "$windows_build"; then
  cat "$windows_log" >&2
  echo "test: the Windows build failed" >&2
  exit 1
fi
tail -n 1 "$windows_log"
# Their tests and a smoke run of the programs under Wine.
bash scripts/test-windows.sh build-windows build
