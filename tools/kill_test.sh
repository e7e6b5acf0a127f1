#!/usr/bin/env bash
# Kills the autoplay at random moments and restarts it, KILLS times (default 200), on one data
# directory. What "no progress lost beyond the last save" means here, checked after every kill:
#  - the game is frozen (SIGSTOP) at a random moment and the store is read as it is then; after
#    SIGKILL the store must hold exactly that value (the save in progress, if the freeze caught
#    one mid-commit, may have landed or not: either is fine, nothing else is);
#  - `tintory save export` succeeds and the record is a whole profile;
#  - saved progress never goes back from one kill to the next: no completed level or owned
#    vessel is forgotten, no gallery picture loses progress, and the coins plus the price of the
#    owned vessels never fall (buying a vessel is the only spending);
#  - the restarted game resumes from the stored profile: its first attempt starts at the stored
#    lastLevel with the stored coins.
#   tools/kill_test.sh [KILLS]
set -euo pipefail
kills="${1:-200}"
[[ "$kills" =~ ^[1-9][0-9]*$ ]] || { echo "kill_test: KILLS must be a positive whole number, not \"$kills\"" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
start=$SECONDS

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORY_TESTS=OFF \
  -DTINTORY_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintory >/dev/null
bin="$build/app/tintory"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
db="$data/PlayerPrefs.sqlite"
mkdir -p "$data"
stored() { sqlite3 -cmd '.timeout 300' "$db" "SELECT value FROM prefs WHERE key='PlayerData'"; }

# A first start writes the new profile; every kill after it must leave one.
"$bin" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1
"$bin" --data-dir "$data" save export >"$work/previous.json"

# Compares the profile after a kill with the one before (and with the restarted run's report).
check() {
  python3 - "$@" <<'PY'
import json, sys
before_file, after_file, report_file, vessels_file = sys.argv[1:5]
before = json.load(open(before_file))
after = json.load(open(after_file))
costs = [v.get("cost", 0) for v in json.load(open(vessels_file))["vessels"]]
problems = []
keys = ["sound", "music", "vibration", "noAds", "failOnOverflow", "compareColorsManually",
        "curLevel", "lastLevel", "selectedVessel", "skipsCount", "buildType", "money",
        "levelsCompleted", "vesselsPurchased", "galleryItemProgress", "lastRewardTime"]
missing = [k for k in keys if k not in after]
if missing:
    problems.append("the stored profile lacks " + ", ".join(missing))
else:
    def kept(name, was, now):
        lost = [i for i, b in enumerate(was) if b and not (i < len(now) and now[i])]
        if lost:
            problems.append(f"{name} {lost} were true and are not any more")
    kept("levelsCompleted", before["levelsCompleted"], after["levelsCompleted"])
    kept("vesselsPurchased", before["vesselsPurchased"], after["vesselsPurchased"])
    for i, p in enumerate(before["galleryItemProgress"]):
        q = after["galleryItemProgress"][i] if i < len(after["galleryItemProgress"]) else 0
        if q < p:
            problems.append(f"gallery picture {i} fell from {p} to {q}")
    def wealth(r):
        return r["money"] + sum(c for c, owned in zip(costs, r["vesselsPurchased"]) if owned)
    if wealth(after) < wealth(before):
        problems.append(f"coins plus owned vessels fell from {wealth(before)} to {wealth(after)}")
try:
    first = json.load(open(report_file))["levels"][0]
except (OSError, ValueError, KeyError, IndexError):
    first = None  # killed before the first attempt ended (or mid-write of the report)
if first is not None and not missing:
    if first["curLevel"] != before["lastLevel"]:
        problems.append(f"the restart resumed at level {first['curLevel']}, "
                        f"the save said {before['lastLevel']}")
    if first["coinsBefore"] != before["money"]:
        problems.append(f"the restart had {first['coinsBefore']} coins, the save said {before['money']}")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
}

failures=0
caught_mid_commit=0
for ((i = 1; i <= kills; i++)); do
  run="$work/run-$i"
  mkdir -p "$run"
  # A different bot each time, killed somewhere in its first few levels.
  "$bin" --headless --autoplay 100000 --report "$run/report.json" --seed "$i" \
    --data-dir "$data" >/dev/null 2>"$run/stderr" &
  pid=$!
  sleep "$(python3 -c "import random; random.seed($i); print(round(random.uniform(0.05, 3.0), 3))")"
  kill -STOP "$pid" 2>/dev/null || true
  frozen_ok=1
  frozen=$(stored 2>/dev/null) || frozen_ok=0
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  if ! "$bin" --data-dir "$data" save export >"$run/after.json" 2>"$run/export-error"; then
    echo "kill $i: the profile cannot be exported: $(cat "$run/export-error")" >&2
    failures=$((failures + 1))
    continue
  fi
  if [ "$frozen_ok" = 1 ]; then
    if [ "$(stored)" != "$frozen" ]; then
      echo "kill $i: the store changed between the freeze and the next start" >&2
      failures=$((failures + 1))
    fi
  else
    caught_mid_commit=$((caught_mid_commit + 1))  # the freeze caught a commit: old or new
  fi
  # The run before this one's report tells where the game resumed from the previous save.
  if ! out=$(check "$work/previous.json" "$run/after.json" "$run/report.json" \
    "$root/content/catalogues/vessels.json"); then
    echo "kill $i: $out" >&2
    failures=$((failures + 1))
  fi
  cp "$run/after.json" "$work/previous.json"
  rm -rf "$work/run-$((i - 1))"
done

final=$(cat "$work/previous.json")
echo "kill_test: $kills kills, $caught_mid_commit caught mid-commit, $failures failures in" \
  "$((SECONDS - start)) s; the profile ends at $(python3 -c "import json,sys; r=json.loads(sys.argv[1]); print('lastLevel', r['lastLevel'], 'money', r['money'])" "$final")"
[ "$failures" = 0 ]
