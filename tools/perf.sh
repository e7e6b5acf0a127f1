#!/usr/bin/env bash
# Measures the figures of docs/PERFORMANCE.md on this machine: the hot-path benchmarks, the cold
# start to the first frame, and the peak memory of the windowed game. Builds in build/perf
# (Release). Run it on an otherwise idle machine. Start-up and windowed memory are given against
# a bare SDL + OpenGL window (bench/bare_window) of the same size on the same driver, measured
# in the same run, so the figures compare across machines and drivers.
#   tools/perf.sh [RUNS]     (RUNS: cold starts to take the median of; default 15)
set -euo pipefail
runs="${1:-15}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "perf: RUNS must be a positive whole number, not \"$runs\"" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/perf"

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORY_TESTS=OFF \
  -DTINTORY_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintory tintory_bench \
  tintory_bare_window >/dev/null
bin="$build/app/tintory"
bare="$build/bench/tintory_bare_window"
size="540x960"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== machine"
echo "cores: $(nproc); $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //');" \
  "memory: $(free -m | awk '/^Mem:/ {print $2}') MB; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== benchmarks"
"$build/bench/tintory_bench" --benchmark_min_time=1 \
  --benchmark_filter='BM_CountToCopyRatio|BM_CountPainted/|BM_CountPaintedMasked/|BM_CopyTexels|BM_OnFlowCollision|BM_ParticleLanding|BM_FrameWhileBothPipesPour|BM_FrameWhilePainting|BM_SaveData|BM_LoadData|BM_OpenStoreAndLoad|BM_MixWhilePouringWithMusic|BM_SynthesiseAllSounds' \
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
    SDL_VIDEODRIVER=offscreen "$bin" --window "$size" --frames 1 --data-dir "$data" >/dev/null 2>&1
    times+=($(grep -o 'First frame shown [0-9]*' "$data/tintory.log" | tail -n 1 | grep -o '[0-9]*$'))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}

echo "== cold start to the first frame (median of $runs; window $size, offscreen)"
data="$work/data"
"$bin" --headless --frames 1 --data-dir "$data" >/dev/null 2>&1  # the profile exists from here on
bare_life=$(SDL_VIDEODRIVER=offscreen median_ms "$bare" --window "$size" --frames 1)
first=$(first_frame_ms)
echo "bare window, the process's whole life (open, clear, close): $bare_life ms"
echo "game, launch to the first frame drawn: $first ms ($(awk -v a="$first" -v b="$bare_life" 'BEGIN {printf "%.2f", a / b}')x the bare window's life)"
echo "game, the process's whole life: $(SDL_VIDEODRIVER=offscreen median_ms "$bin" --window "$size" --frames 1 --data-dir "$data") ms"
echo "headless, the process's whole life: $(median_ms "$bin" --headless --frames 1 --data-dir "$data") ms"

echo "== peak memory (max resident set, MB); windowed runs against the bare window, same size and driver"
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
bare1=$(SDL_VIDEODRIVER=offscreen peak "$bare" --window "$size" --frames 1)
bare600=$(SDL_VIDEODRIVER=offscreen peak "$bare" --window "$size" --frames 600)
echo "bare window, 1 frame / 600 frames: $(mb "$bare1") / $(mb "$bare600")"
# Not the yardstick, the driver's own share: the bare window drawing a small triangle with one
# program, then with twelve (as many as the game while pouring), programs that do next to nothing.
shaded1=$(SDL_VIDEODRIVER=offscreen peak "$bare" --window "$size" --frames 600 --programs 1)
shaded12=$(SDL_VIDEODRIVER=offscreen peak "$bare" --window "$size" --frames 600 --programs 12)
echo "bare window drawing with 1 / 12 programs, 600 frames: $(mb "$shaded1") / $(mb "$shaded12")" \
  "($(mb $((shaded1 - bare600))) / $(mb $((shaded12 - bare600))) above the bare window)"
above() {  # label, bare window's peak (kB), game command...
  local label="$1" base="$2"
  shift 2
  local game
  game=$(SDL_VIDEODRIVER=offscreen peak "$@")
  echo "$label $(mb "$game"), $(mb $((game - base))) above the bare window"
}
above "game, 1 frame:               " "$bare1" "$bin" --window "$size" --frames 1 --data-dir "$data"
above "game, 600 frames pouring:    " "$bare600" "$bin" --window "$size" --frames 600 --autopour --data-dir "$data"
above "game, 3 levels of autoplay:  " "$bare600" "$bin" --window "$size" --autoplay 3 --data-dir "$data"
echo "headless, 1 frame:            $(mb "$(peak "$bin" --headless --frames 1 --data-dir "$data")")"
echo "headless, 600 frames pouring: $(mb "$(peak "$bin" --headless --frames 600 --autopour --data-dir "$data")")"
