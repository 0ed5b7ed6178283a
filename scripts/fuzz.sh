#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang and runs each for a bounded
# time (FUZZ_SECONDS, default 60) on a seed corpus taken from the test fixtures. A crash,
# a hang, a leak or a sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j 8

seeds=tests/data/exchange
run() {
  local target=$1
  shift
  local corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  cp "$@" "$corpus"/
  echo "fuzzing $target for ${seconds}s"
  (cd build-fuzz && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ./"$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$target-" "corpus/$target" 2>&1 | tail -n 40)
  return "${PIPESTATUS[0]}"
}
run fuzz_json_document "$seeds/sample.tolv"
run fuzz_page_xml "$seeds/page1.xml" "$seeds/pages.xml"
run fuzz_vsdx_package "$seeds/template0.vsdx" "$seeds/template0_pages_only.vsdx"
