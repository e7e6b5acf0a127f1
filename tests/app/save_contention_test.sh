#!/usr/bin/env bash
# The save under contention, end to end: a store locked by another program, a second game on
# the same data directory, a read-only data directory and a full disk. None of them may cost
# the stored profile; each is told in words. Cases that need root (a read-only mount, a small
# file system) are skipped with a message elsewhere.
#   save_contention_test.sh TINTORY
set -euo pipefail
bin="$1"
tmp=$(mktemp -d)
mounts=()
holders=()
cleanup() {
  for pid in "${holders[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
passed=0
failed=0
skipped=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}
ok() { passed=$((passed + 1)); }
skip() {
  echo "SKIP: $*" >&2
  skipped=$((skipped + 1))
}

run() {
  rc=0
  "$bin" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}
errors() { grep -E '^(error|tintory)' <<<"$err" || true; }
fresh_data() {
  data="$tmp/data-$1"
  mkdir -p "$data"
  "$bin" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1 || fail "$1: first run"
}
sum() { md5sum "$1" | cut -d' ' -f1; }
no_damaged_copy() { ! compgen -G "$1/PlayerPrefs.sqlite.damaged-*" >/dev/null; }

# --- A healthy store that another program keeps locked past the busy timeout: start-up stops
# with one line saying so, exit 2, and the file is not moved aside or changed.
fresh_data locked
before=$(sum "$data/PlayerPrefs.sqlite")
fifo="$tmp/lock-fifo"
mkfifo "$fifo"
sqlite3 "$data/PlayerPrefs.sqlite" <"$fifo" >/dev/null 2>&1 &
holders+=($!)
exec 7>"$fifo"
echo "BEGIN EXCLUSIVE;" >&7
for _ in $(seq 50); do
  sqlite3 -cmd '.timeout 0' "$data/PlayerPrefs.sqlite" 'SELECT 1' >/dev/null 2>&1 || break
  sleep 0.1
done
run --headless --frames 3 --data-dir "$data"
exec 7>&-
wait "${holders[-1]}" 2>/dev/null || true
if [ "$rc" != 2 ]; then
  fail "locked store: exit $rc, not 2: $err"
elif [ "$(errors | grep -c '')" != 1 ] || ! errors | grep -q 'another program'; then
  fail "locked store: expected one line naming the other program: $err"
elif ! no_damaged_copy "$data" || [ "$(sum "$data/PlayerPrefs.sqlite")" != "$before" ]; then
  fail "locked store: the file was moved or changed: $(ls "$data")"
elif ! "$bin" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1 ||
  ! "$bin" --data-dir "$data" save export | grep -q '"buildType":3'; then
  fail "locked store: the profile did not survive the lock"
else
  ok
fi

# --- A second game on a data directory in use: it names the running one and exits 2; the save
# commands that write refuse, the ones that read work; a killed game blocks nobody.
fresh_data second
"$bin" --headless --frames 100000000 --data-dir "$data" >/dev/null 2>&1 &
first=$!
holders+=("$first")
for _ in $(seq 400); do
  [ "$(cat "$data/tintory.lock" 2>/dev/null)" = "$first" ] && break
  sleep 0.05
done
stored=$(sqlite3 "$data/PlayerPrefs.sqlite" "SELECT value FROM prefs WHERE key='PlayerData'")
printf '{"money":5}' >"$tmp/profile.json"
run --headless --frames 3 --data-dir "$data"
if [ "$rc" != 2 ] || ! errors | grep -q "process $first"; then
  fail "second game: exit $rc, expected 2 naming process $first: $err"
else
  ok
fi
for command in "import $tmp/profile.json" reset; do
  # shellcheck disable=SC2086 # the command's words
  run --data-dir "$data" save $command
  if [ "$rc" = 0 ] || ! errors | grep -q "process $first"; then
    fail "save $command while the game runs: exit $rc: $err"
  else
    ok
  fi
done
[ "$(sqlite3 "$data/PlayerPrefs.sqlite" "SELECT value FROM prefs WHERE key='PlayerData'")" = "$stored" ] ||
  fail "second game: the stored profile changed"
run --data-dir "$data" save export
[ "$rc" = 0 ] && grep -q '"buildType"' <<<"$out" || fail "save export while the game runs: exit $rc: $err"
kill -KILL "$first"
wait "$first" 2>/dev/null || true
run --headless --frames 3 --data-dir "$data"
[ "$rc" = 0 ] && ok || fail "a start after the first game was killed: exit $rc: $err"

# --- --data-dir "" is not the default folder.
run --headless --frames 1 --data-dir ""
if [ "$rc" != 2 ] || [ "$(errors | grep -c '')" != 1 ] || ! grep -q 'data directory' <<<"$err"; then
  fail "--data-dir \"\": exit $rc: $err"
else
  ok
fi

# --- A read-only data directory with a save: the game plays, says at once that progress cannot
# be saved, and an autoplay run whose saves failed exits 1. The save is left as it was.
fresh_data readonly
before=$(sum "$data/PlayerPrefs.sqlite")
view="$tmp/readonly-view"
mkdir -p "$view"
readonly_ok=0
if [ "$(id -u)" = 0 ]; then
  if mount --bind "$data" "$view" 2>/dev/null; then
    mounts+=("$view")
    mount -o remount,bind,ro "$view" 2>/dev/null && readonly_ok=1
  fi
else
  rmdir "$view"
  ln -s "$data" "$view"
  chmod a-w "$data" "$data"/* && readonly_ok=1
fi
if [ "$readonly_ok" = 1 ]; then
  run --headless --frames 3 --data-dir "$view"
  if [ "$rc" != 0 ] || ! grep -q 'the save cannot be written' <<<"$err"; then
    fail "read-only data directory: exit $rc, expected 0 and a line saying saves fail: $err"
  else
    ok
  fi
  run --headless --autoplay 1 --data-dir "$view"
  if [ "$rc" = 0 ] || ! grep -q 'saves* failed' <<<"$err"; then
    fail "read-only data directory: autoplay exit $rc, expected 1 and a line on failed saves: $err"
  else
    ok
  fi
  [ "$(sum "$data/PlayerPrefs.sqlite")" = "$before" ] || fail "read-only data directory: the save changed"
else
  skip "read-only data directory: cannot make one here"
fi

# --- A new data directory on a full disk: start-up says the disk is full and leaves nothing
# renamed or half-made.
disk="$tmp/disk"
mkdir -p "$disk"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
  mounts+=("$disk")
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
  mkdir -p "$disk/data"
  run --headless --frames 3 --data-dir "$disk/data"
  if [ "$rc" != 2 ] || ! errors | grep -q 'the disk is full' || errors | grep -q 'moved it'; then
    fail "full disk: exit $rc, expected 2 and a line saying the disk is full: $err"
  elif ! no_damaged_copy "$disk/data" || [ -e "$disk/data/PlayerPrefs.sqlite" ]; then
    fail "full disk: files were left: $(ls "$disk/data")"
  else
    ok
  fi
else
  skip "full disk: cannot mount a small file system here (needs root)"
fi

# --- For contrast: a store that is really damaged is moved aside and a new profile starts.
fresh_data damaged
printf 'this is not a database, but it is long enough to look like a file' >"$data/PlayerPrefs.sqlite"
run --headless --frames 3 --data-dir "$data"
if [ "$rc" != 0 ] || no_damaged_copy "$data" || ! grep -q 'moved it to' <<<"$err"; then
  fail "damaged store: exit $rc, expected it moved aside: $err"
else
  ok
fi

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
