#!/usr/bin/env bash
# Soak: LEVELS levels (default 1000) of autoplay headless in one process on a new profile (build
# type 3), then 100 levels in each other build type, each set by importing the profile with the
# build type changed. Fails when a run does not complete its levels, when the resident memory
# after the last level is more than 2 MB above the memory after level 100, or when tintory.log
# holds an error line.
#   tools/soak.sh [LEVELS]
set -euo pipefail
levels="${1:-1000}"
[[ "$levels" =~ ^[1-9][0-9]*$ ]] || { echo "soak: LEVELS must be a positive whole number, not \"$levels\"" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
others=100
start=$SECONDS

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORY_TESTS=OFF \
  -DTINTORY_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintory >/dev/null
bin="$build/app/tintory"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"
status=0

# Runs N levels; prints the run's summary and checks the report. Args: name, levels, memory
# check (1: after level 100 vs after the last).
play() {
  local name="$1" count="$2" memory="$3" t0=$SECONDS
  if ! "$bin" --headless --autoplay "$count" --report "$work/$name.json" --data-dir "$data" \
    >"$work/$name.out" 2>"$work/$name.err"; then
    echo "soak: $name: the autoplay did not complete $count levels:" >&2
    tail -n 5 "$work/$name.out" "$work/$name.err" >&2
    status=1
  fi
  python3 - "$work/$name.json" "$name" "$memory" "$((SECONDS - t0))" <<'PY' || status=1
import json, sys
path, name, memory, seconds = sys.argv[1], sys.argv[2], sys.argv[3] == "1", int(sys.argv[4])
report = json.load(open(path))
run, attempts = report["run"], report["levels"]
done = [a for a in attempts if a["outcome"] == "completed"]
outcomes = {}
for a in attempts:
    outcomes[a["outcome"]] = outcomes.get(a["outcome"], 0) + 1
print(f"soak: {name}: {run['levels']} levels completed in {run['attempts']} attempts "
      f"({outcomes}), {run['frames']} frames, {run['wallSeconds']:.0f} s, "
      f"peak {run['peakRssKb'] / 1024:.1f} MB, {seconds} s with start-up")
ok = run["succeeded"]
if memory and len(done) >= 100:
    after100, last = done[99]["rssKb"], done[-1]["rssKb"]
    grew = last - after100
    print(f"soak: {name}: resident memory {after100 / 1024:.1f} MB after level 100, "
          f"{last / 1024:.1f} MB after level {len(done)} ({grew:+d} kB)")
    if grew > 2048:
        print(f"soak: {name}: memory grew by {grew} kB between level 100 and the last", file=sys.stderr)
        ok = False
sys.exit(0 if ok else 1)
PY
}

play "build-type-3" "$levels" 1
for type in 1 2 4; do
  "$bin" --data-dir "$data" save export >"$work/profile.json"
  # The same player in another build type, from its first level.
  sed -e "s/\"buildType\":[0-9]*/\"buildType\":$type/" -e 's/"curLevel":[0-9]*/"curLevel":0/' \
    -e 's/"lastLevel":[0-9]*/"lastLevel":0/' "$work/profile.json" >"$work/profile-$type.json"
  "$bin" --data-dir "$data" save import "$work/profile-$type.json" >/dev/null
  play "build-type-$type" "$others" 0
done

errors=$(grep -c ' error: ' "$data/tintory.log" || true)
warnings=$(grep -c ' warning: ' "$data/tintory.log" || true)
echo "soak: tintory.log: $errors error lines, $warnings warning lines"
if [ "$errors" != 0 ]; then
  grep ' error: ' "$data/tintory.log" | sort | uniq -c | sort -rn | head -n 10 >&2
  status=1
fi
echo "soak: $([ "$status" = 0 ] && echo passed || echo FAILED) in $((SECONDS - start)) s"
exit "$status"
