#!/usr/bin/env bash
# Sound end to end: two levels of autoplay recorded with --record-audio. The same seed gives the
# same bytes; the pour, match, painting, coin and win sounds are there and audible over the
# music (each one's window is louder than in the same run with effects off); a profile with
# sound and music off records digital silence.
set -euo pipefail
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One profile, copied with three settings, so every run plays the same game.
"$bin" --headless --frames 1 --data-dir "$work/base" >/dev/null 2>&1 || fail "first start"
"$bin" save export --data-dir "$work/base" >"$work/profile.json"
profile() {  # name sound music
  mkdir -p "$work/$1"
  jq -c ".sound = $2 | .music = $3" "$work/profile.json" >"$work/$1.json"
  "$bin" save import "$work/$1.json" --data-dir "$work/$1" >/dev/null
}
record() {  # name
  "$bin" --headless --autoplay 2 --seed 7 --record-audio "$work/$1.wav" --data-dir "$work/$1" \
    >"$work/$1.out" 2>&1 || fail "$1: exit $? after: $(tail -3 "$work/$1.out")"
}
profile on true true
profile again true true
profile musiconly false true
profile off false false
for run in on again musiconly off; do record "$run"; done

cmp -s "$work/on.wav" "$work/again.wav" || fail "two runs with --seed 7 recorded different bytes"

python3 - "$work" <<'PY'
import math, re, struct, sys, wave
work = sys.argv[1]
def samples(name):
    with wave.open(f"{work}/{name}.wav") as w:
        assert w.getframerate() == 48000 and w.getnchannels() == 2 and w.getsampwidth() == 2
        data = w.readframes(w.getnframes())
    return struct.unpack(f"<{len(data) // 2}h", data)
on, music = samples("on"), samples("musiconly")
off = samples("off")
if any(off):
    sys.exit(f"FAIL: sound and music off, yet {sum(1 for s in off if s)} samples are not zero")
starts = {}
for line in open(f"{work}/on/tintory.log"):
    m = re.search(r"Sound (\w+) starts at (\d+) frames", line)
    if m: starts.setdefault(m.group(1), []).append(int(m.group(2)))
def rms(s, frame, seconds):
    a, b = 2 * frame, 2 * (frame + int(seconds * 48000))
    part = s[a:b]
    return math.sqrt(sum(x * x for x in part) / max(1, len(part))) / 32768
for name, seconds in [("pour_left", 1.0), ("pour_right", 1.0), ("match", 0.4), ("paint", 1.0),
                      ("coin", 0.15), ("win", 0.8)]:
    if name not in starts:
        sys.exit(f"FAIL: no {name} sound in the run (log: {sorted(starts)})")
    frame = starts[name][0]
    with_fx, without = rms(on, frame, seconds), rms(music, frame, seconds)
    gain = 20 * math.log10(max(with_fx, 1e-9) / max(without, 1e-9))
    if with_fx < 10 ** (-40 / 20) or gain < 6:
        sys.exit(f"FAIL: {name} at {frame / 48000:.2f} s: {20 * math.log10(max(with_fx, 1e-9)):.1f} "
                 f"dBFS, {gain:.1f} dB over the music alone")
    print(f"{name}: {20 * math.log10(with_fx):.1f} dBFS, {gain:.1f} dB over the music")
PY
echo "audio: recordings repeat, the sounds are there, off is silence"
