#!/usr/bin/env bash
# Measures the figures of docs/PERFORMANCE.md on this machine: the hot-path benchmarks, the cold
# start to the first frame, and the peak memory of the windowed game. Builds in build/perf
# (Release). Run it on an otherwise idle machine.
#   tools/perf.sh [RUNS]     (RUNS: cold starts to take the median of; default 15)
set -euo pipefail
runs="${1:-15}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "perf: RUNS must be a positive whole number, not \"$runs\"" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/perf"

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORY_TESTS=OFF \
  -DTINTORY_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintory tintory_bench >/dev/null
bin="$build/app/tintory"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== machine"
echo "cores: $(nproc); $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //');" \
  "memory: $(free -m | awk '/^Mem:/ {print $2}') MB; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== benchmarks"
"$build/bench/tintory_bench" --benchmark_min_time=1 \
  --benchmark_filter='BM_CountToCopyRatio|BM_CountPainted/|BM_CopyTexels|BM_OnFlowCollision|BM_ParticleLanding|BM_FrameWhileBothPipesPour|BM_FrameWhilePainting|BM_SaveData|BM_LoadData|BM_OpenStoreAndLoad|BM_MixWhilePouringWithMusic|BM_SynthesiseAllSounds' \
  2>/dev/null | grep -E '^(BM_|Benchmark|-)'

# Median of the wall times (ms) of RUNS runs of a command.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}

# Median of the "First frame shown N ms after launch" the windowed game logs, over RUNS runs.
first_frame_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    SDL_VIDEODRIVER=offscreen "$bin" --frames 1 --data-dir "$data" >/dev/null 2>&1
    times+=($(grep -o 'First frame shown [0-9]*' "$data/tintory.log" | tail -n 1 | grep -o '[0-9]*$'))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}

echo "== cold start to the first frame (median of $runs)"
data="$work/data"
"$bin" --headless --frames 1 --data-dir "$data" >/dev/null 2>&1  # the profile exists from here on
echo "window (offscreen), launch to the first frame drawn: $(first_frame_ms) ms"
echo "window (offscreen), the process's whole life: $(SDL_VIDEODRIVER=offscreen median_ms "$bin" --frames 1 --data-dir "$data") ms"
echo "headless, the process's whole life: $(median_ms "$bin" --headless --frames 1 --data-dir "$data") ms"

echo "== peak memory of the windowed game (offscreen; max resident set)"
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
echo "600 frames pouring:     $(($(SDL_VIDEODRIVER=offscreen peak "$bin" --frames 600 --autopour --data-dir "$data") / 1024)) MB"
echo "3 levels of autoplay:   $(($(SDL_VIDEODRIVER=offscreen peak "$bin" --autoplay 3 --data-dir "$data") / 1024)) MB"
echo "headless, 600 frames:   $(($(peak "$bin" --headless --frames 600 --autopour --data-dir "$data") / 1024)) MB"
