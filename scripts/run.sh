#!/usr/bin/env bash
# Installs what is needed, builds, and starts the editor (arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/src/app/Tolvane ]; then
  exec build/src/app/Tolvane "$@"
fi
echo "Built everything; the editor's window is not there yet."
