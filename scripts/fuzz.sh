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
  (cd build-fuzz && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ./"$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$target-" "corpus/$target" >"$target.log" 2>&1)
}
# The three targets run side by side; each log is shown when its run ends.
echo "fuzzing 3 targets for ${seconds}s each"
targets=(fuzz_json_document fuzz_page_xml fuzz_vsdx_package)
run fuzz_json_document "$seeds/sample.tolv" & pids=($!)
run fuzz_page_xml "$seeds/page1.xml" "$seeds/pages.xml" & pids+=($!)
run fuzz_vsdx_package "$seeds/template0.vsdx" "$seeds/template0_pages_only.vsdx" & pids+=($!)
failed=0
for i in 0 1 2; do
  if wait "${pids[$i]}"; then
    echo "${targets[$i]}: $(grep -E '^Done [0-9]+ runs' "build-fuzz/${targets[$i]}.log" | tail -n 1)"
  else
    echo "${targets[$i]} failed:"
    tail -n 40 "build-fuzz/${targets[$i]}.log"
    failed=1
  fi
done
exit "$failed"
