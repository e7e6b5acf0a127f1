#!/usr/bin/env bash
# The executable end to end: a first run creates the profile, `save` commands work on it, and a
# damaged save or catalogue is reported without losing anything.
set -euo pipefail
bin="$1"
content="$2"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$bin" --headless --frames 3 --data-dir "$data" >/dev/null 2>&1 || fail "first run"
profile=$("$bin" --data-dir "$data" save export) || fail "export after a first run"
echo "$profile" | grep -q '"buildType":3' || fail "new profile has build type 3: $profile"
echo "$profile" | grep -q '"vesselsPurchased":\[true' || fail "first vessel owned: $profile"

text='{"money":12,"note":"ünïcode"}'
back=$(printf '%s' "$text" | "$bin" --data-dir "$data" save encrypt | "$bin" --data-dir "$data" save decrypt)
[ "$back" = "$text" ] || fail "decrypt reverses encrypt: $back"

echo '{"money":"x"}' >"$data/bad.json"
if "$bin" --data-dir "$data" save import "$data/bad.json" 2>/dev/null; then fail "bad import accepted"; fi

# A damaged stored value: the game starts a new profile and keeps the old value.
sqlite3 "$data/PlayerPrefs.sqlite" "UPDATE prefs SET value='@@@' WHERE key='PlayerData'"
log=$("$bin" --headless --frames 3 --data-dir "$data" 2>&1 >/dev/null) || fail "run with a damaged save"
echo "$log" | grep -q 'could not be read' || fail "damaged save reported: $log"
kept=$(sqlite3 "$data/PlayerPrefs.sqlite" "SELECT value FROM prefs WHERE key LIKE 'PlayerData.unreadable.%'")
[ "$kept" = "@@@" ] || fail "damaged value kept: $kept"
"$bin" --data-dir "$data" save export | grep -q '"buildType":3' || fail "new profile after damage"

# A broken catalogue stops start-up with one message naming file, record and field.
mods="$data/mods"
mkdir -p "$mods"
cp -r "$content/catalogues" "$mods/"
sed -i '0,/"reward": *[0-9]*/s//"reward": "lots"/' "$mods/catalogues/levels_1.json"
if out=$("$bin" --headless --frames 1 --content "$mods" --data-dir "$data" 2>&1); then
  fail "broken catalogue accepted"
fi
echo "$out" | grep -q 'levels_1.json.*"reward"' || fail "catalogue message: $out"
[ "$(echo "$out" | grep -c error)" = 1 ] || fail "exactly one message: $out"

if "$bin" --no-such-flag >/dev/null 2>&1; then fail "unknown flag accepted"; fi
echo "1 passed, 0 failed"
