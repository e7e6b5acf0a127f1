#!/usr/bin/env bash
# Renders the game's look in every state that matters at three phone shapes, through the game's
# own paths (the autoplay bot stopped at a named state, prepared profiles, the development pour
# keys), each run repeatable (--seed, a fixed clock). Writes OUTDIR/STATE_WxH.png for each and
# OUTDIR/contact_sheet.png of all.
#   tools/screenshots.sh OUTDIR [STATE...]
# Builds in build/shots (Release) unless TINTORY_BIN names a tintory binary (then
# TINTORY_SHEET names the contact-sheet tool). SHOTS_JOBS runs that many at once (default 3);
# SHOTS_SIZES picks other shapes (default "540x960 600x1300 1080x2400").
set -euo pipefail
out="${1:?usage: tools/screenshots.sh OUTDIR [STATE...]}"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
if [[ -z "${TINTORY_BIN:-}" ]]; then
  build="$root/build/shots"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTORY_TESTS=OFF >/dev/null
  cmake --build "$build" -j6 --target tintory tintory_contact_sheet >/dev/null
  TINTORY_BIN="$build/app/tintory"
  TINTORY_SHEET="$build/app/tintory_contact_sheet"
fi
sheet_tool="${TINTORY_SHEET:-$(dirname "$TINTORY_BIN")/tintory_contact_sheet}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A profile at running level LEVEL (catalogue order) with the levels before it done.
# DAILY: "due" gives a daily reward waiting, anything else none. ADS: "ads" or "noads" (the
# interstitial after mixing would hide the states after it).
profile() {
  local level="$1" money="$2" daily="$3" ads="${4:-noads}"
  python3 - "$level" "$money" "$daily" "$ads" <<'PY'
import json, sys
level, money, daily, ads = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
done = [i < level for i in range(70)]
print(json.dumps({"sound": True, "music": True, "vibration": False, "noAds": ads != "ads",
  "failOnOverflow": False, "compareColorsManually": True, "curLevel": level,
  "lastLevel": level, "selectedVessel": 0, "skipsCount": 3, "buildType": 3, "money": money,
  "levelsCompleted": done, "vesselsPurchased": [True] + [False] * 8,
  "galleryItemProgress": [100.0, 50.0, 20.0] + [0.0] * 7,  # percent
  # ticks of a day long past (due) or far ahead (not due)
  "lastRewardTime": 0 if daily == "due" else 3000000000000000000}))
PY
}

# STATE  PROFILE(level money daily [ads] | fresh)  ARGS
states=(
  "first_launch|fresh|--autoplay 1 --autoplay-stop first_launch"
  "pouring|1 120 no|--autopour --frames 75"
  "overfill|1 120 no|--autopour --frames 480"
  "overflow|1 120 no|--autopour --frames 530"
  "match|1 120 no|--autoplay 1 --autoplay-stop match"
  "miss|1 120 no|--autoplay 1 --autoplay-stop miss"
  "painting|1 120 no|--autoplay 1 --autoplay-stop painting"
  "painted|1 120 no|--autoplay 1 --autoplay-stop painted"
  "win|1 120 no|--autoplay 1 --autoplay-stop win"
  "coins|1 120 no|--autoplay 1 --autoplay-stop coins"
  "shop|3 900 no|--autoplay 1 --autoplay-stop shop"
  "gallery|3 120 no|--autoplay 1 --autoplay-stop gallery"
  "daily|3 120 due|--autoplay 1 --autoplay-stop daily"
  "ad|5 120 no ads|--autoplay 1 --autoplay-stop ad"
  "family_stage|4 120 no|--autoplay 1 --autoplay-stop level"
  "bonus_mixing|10 120 no|--autoplay 1 --autoplay-stop level"
  "bonus_painting|10 120 no|--autoplay 1 --autoplay-stop bonus_painting"
  "level_32|31 2000 no|--autoplay 1 --autoplay-stop level"
)
read -r -a sizes <<<"${SHOTS_SIZES:-540x960 600x1300 1080x2400}"
wanted=("$@")

jobs=()
for entry in "${states[@]}"; do
  IFS='|' read -r state prof args <<<"$entry"
  if ((${#wanted[@]})) && [[ ! " ${wanted[*]} " == *" $state "* ]]; then continue; fi
  for size in "${sizes[@]}"; do jobs+=("$state|$prof|$args|$size"); done
done

shoot() {
  IFS='|' read -r state prof args size <<<"$1"
  local data="$work/${state}_$size"
  mkdir -p "$data"
  if [[ "$prof" != fresh ]]; then
    # shellcheck disable=SC2086
    profile $prof >"$data/profile.json"
    "$TINTORY_BIN" --data-dir "$data" save import "$data/profile.json" >/dev/null 2>&1
  fi
  # shellcheck disable=SC2086
  if ! SDL_VIDEODRIVER=offscreen timeout 300 "$TINTORY_BIN" --data-dir "$data" --seed 7 \
      --window "$size" --fixed-step $args --screenshot "$out/${state}_$size.png" \
      >"$data/run.log" 2>&1; then
    echo "screenshots: $state at $size did not reach its state (see below)" >&2
    tail -3 "$data/run.log" >&2
  fi
  [[ -f "$out/${state}_$size.png" ]] && echo "  $state $size"
}
export -f shoot profile
export TINTORY_BIN work out

echo "Rendering ${#jobs[@]} screenshots into $out"
printf '%s\n' "${jobs[@]}" | xargs -P "${SHOTS_JOBS:-3}" -I{} bash -c 'shoot "$@"' _ {}

shots=()
for entry in "${states[@]}"; do
  IFS='|' read -r state _ <<<"$entry"
  for size in "${sizes[@]}"; do
    [[ -f "$out/${state}_$size.png" ]] && shots+=("$out/${state}_$size.png")
  done
done
"$sheet_tool" "$out/contact_sheet.png" 9 480 "${shots[@]}"
