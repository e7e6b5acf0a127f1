#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer over
# every library) in build/fuzz and runs each for a bounded time on its seed corpus.
#   tools/fuzz.sh [SECONDS]     (per target; default 60)
# Exits non-zero when a target crashes, leaks, times out on an input or trips a sanitizer; the
# input that did it is left in build/fuzz/runs/<target>/ (crash-*, leak-*, timeout-*).
set -euo pipefail
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: SECONDS must be a positive whole number, not \"$seconds\"" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
targets=(save_decoder_fuzz catalogue_fuzz)

"$root/scripts/setup"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTORY_FUZZ=ON -DTINTORY_TESTS=ON -DTINTORY_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for target in "${targets[@]}"; do
  runs="$build/runs/$target"
  rm -rf "$runs"
  mkdir -p "$runs/corpus"
  seeds="$root/tests/fuzz/corpus/$target"
  dict="$root/tests/fuzz/$target.dict"
  echo "== $target: ${seconds}s"
  # New inputs go to the scratch corpus (the first folder); the committed seeds stay as they are.
  if "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -dict="$dict" -print_final_stats=1 -artifact_prefix="$runs/" \
    "$runs/corpus" "$seeds" >"$runs/log.txt" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$runs/log.txt" | tr '\n' ' '
    echo
  else
    failed=1
    echo "fuzz: $target FAILED; the log is $runs/log.txt, the input:" >&2
    ls "$runs"/crash-* "$runs"/leak-* "$runs"/timeout-* "$runs"/oom-* 2>/dev/null >&2 || true
    tail -n 40 "$runs/log.txt" >&2
  fi
done
exit "$failed"
