#!/usr/bin/env bash
# Bad input end to end: each gives one clear line naming what is wrong, and nothing is lost.
#   bad_input_test.sh TINTORY CONTENT_DIR
set -euo pipefail
bin="$1"
content="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}
ok() { passed=$((passed + 1)); }

# Runs the game; its stdout, stderr and exit code land in $out, $err and $rc (124: it hung).
run() {
  rc=0
  timeout 60 "$bin" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
}
# Exactly one line of stderr besides the log's info lines, holding every one of the given texts.
one_line_naming() {
  local what="$1" lines
  shift
  lines=$(grep -v '^info: ' <<<"$err" || true)
  if [ "$(printf '%s' "$lines" | grep -c '')" != 1 ]; then
    fail "$what: expected one line on stderr, got: $err"
    return 1
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$lines"; then
      fail "$what: the line does not name $text: $lines"
      return 1
    fi
  done
}
value_of() { sqlite3 "$data/PlayerPrefs.sqlite" "SELECT value FROM prefs WHERE key='$1'"; }
keys_like() { sqlite3 "$data/PlayerPrefs.sqlite" "SELECT key FROM prefs WHERE key LIKE '$1' ORDER BY key"; }
fresh_data() {
  data="$tmp/data-$1"
  mkdir -p "$data"
  "$bin" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1 || fail "$1: first run"
}
encrypt() { printf '%s' "$1" | "$bin" --data-dir "$data" save encrypt | tr -d '\n'; }

# --- A stored profile that cannot be read: the game starts a new profile and keeps the old value
# under a backup key that its one error line names.
fresh_data cipher
other_key=$(printf '{"money":5}' | TINTORY_SAVE_PASS=SOMEONEELSE "$bin" --data-dir "$data" save encrypt | tr -d '\n')
not_json=$(encrypt 'not json at all')
not_object=$(encrypt '[1,2,3]')
while IFS='|' read -r what stored; do
  data="$tmp/data-$what"
  mkdir -p "$data"
  cp "$tmp/data-cipher/PlayerPrefs.sqlite" "$data/"
  sqlite3 "$data/PlayerPrefs.sqlite" "UPDATE prefs SET value='$stored' WHERE key='PlayerData'"
  run --headless --frames 3 --data-dir "$data"
  [ "$rc" = 0 ] || fail "$what: the game did not start ($rc): $err"
  one_line_naming "$what" '"PlayerData"' 'could not be read' 'PlayerData.unreadable.' || continue
  kept=$(keys_like 'PlayerData.unreadable.%')
  [ "$(value_of "$kept")" = "$stored" ] || { fail "$what: old value not kept under $kept"; continue; }
  grep -qF "\"$kept\"" <<<"$err" || { fail "$what: the line does not name $kept: $err"; continue; }
  "$bin" --data-dir "$data" save export | grep -q '"buildType":3' ||
    { fail "$what: no new profile after the damage"; continue; }
  ok
done <<EOF
not base64|@@@ not base64 @@@
wrong key|$other_key
not json|$not_json
not an object|$not_object
EOF

# --- A profile with one bad field: the rest loads, one warning names the field, and the stored
# value is kept before the field's default is saved over it.
fresh_data field
stored=$(encrypt '{"money":"lots","lastLevel":2,"buildType":3,"levelsCompleted":[true],"vesselsPurchased":[true],"galleryItemProgress":[10]}')
sqlite3 "$data/PlayerPrefs.sqlite" "UPDATE prefs SET value='$stored' WHERE key='PlayerData'"
run --headless --frames 3 --data-dir "$data"
if [ "$rc" != 0 ]; then
  fail "bad field: the game did not start ($rc): $err"
elif one_line_naming "bad field" '"money"' 'PlayerData.damaged.'; then
  kept=$(keys_like 'PlayerData.damaged.%')
  if [ "$(value_of "$kept")" != "$stored" ]; then
    fail "bad field: old value not kept under $kept"
  elif ! "$bin" --data-dir "$data" save export | grep -q '"lastLevel":2'; then
    fail "bad field: the good fields were not kept"
  else
    ok
  fi
fi

# --- A bad import is refused in one line and leaves the stored profile as it was.
fresh_data import
before=$(value_of PlayerData)
printf '{"money":"x","colour":"red"}' >"$tmp/bad-profile.json"
printf '{"money":' >"$tmp/cut-profile.json"
while IFS='|' read -r file names; do
  run --data-dir "$data" save import "$tmp/$file"
  [ "$rc" != 0 ] || { fail "import $file: accepted"; continue; }
  # shellcheck disable=SC2086 # the names are words
  one_line_naming "import $file" "$file" $names || continue
  [ "$(value_of PlayerData)" = "$before" ] || { fail "import $file: the stored profile changed"; continue; }
  [ -z "$(keys_like 'PlayerData.backup.%')" ] || { fail "import $file: a backup was made for nothing"; continue; }
  ok
done <<'EOF'
bad-profile.json|"money" "colour"
cut-profile.json|not valid JSON
EOF

# --- Files that are not profiles at all, or not files: refused in one line naming the file and
# what is wrong, at once (no endless read, no wait on a pipe), the store untouched.
mkdir -p "$tmp/a-folder"
: >"$tmp/empty.json"
printf '\0{"money":5}' >"$tmp/nul.json"
printf '  \n\t ' >"$tmp/blank.json"
mkfifo "$tmp/fifo.json"
head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >"$tmp/huge.json"
{
  printf '{"levelsCompleted": [true'
  for _ in $(seq 10000); do printf ',true'; done
  printf ']}'
} >"$tmp/long-array.json"
printf '{"galleryItemProgress":[5,-3]}' >"$tmp/negative-progress.json"
printf '{"galleryItemProgress":[100.5]}' >"$tmp/over-progress.json"
while IFS='|' read -r file names; do
  path="$tmp/$file"
  [ "$file" = /dev/zero ] && path=/dev/zero
  run --data-dir "$data" save import "$path"
  [ "$rc" = 1 ] || { fail "import $file: exit $rc"; continue; }
  # shellcheck disable=SC2086 # the names are words
  one_line_naming "import $file" "$path" $names || continue
  [ "$(value_of PlayerData)" = "$before" ] || { fail "import $file: the stored profile changed"; continue; }
  ok
done <<'EOF'
a-folder|folder
/dev/zero|regular
fifo.json|regular
empty.json|empty, profile
nul.json|NUL
blank.json|blank space
huge.json|limit 1 MiB
long-array.json|"levelsCompleted" 10001 10000
negative-progress.json|"galleryItemProgress" -3 100
over-progress.json|"galleryItemProgress" 100.5
EOF

# --- Standard input without end for save encrypt/decrypt: refused at the cap.
for command in encrypt decrypt; do
  rc=0
  timeout 60 "$bin" --data-dir "$data" save "$command" </dev/zero >/dev/null 2>"$tmp/err" || rc=$?
  err=$(cat "$tmp/err")
  [ "$rc" = 1 ] || { fail "save $command of /dev/zero: exit $rc"; continue; }
  one_line_naming "save $command of /dev/zero" "standard input" "limit" || continue
  ok
done

# --- Settings files that are not regular files, too large, or ask for a key derivation that
# would stall every save: start-up stops (cipher.json) or goes on without them (ads.json), with
# one line naming the file, at once.
fresh_data settings
before=$(value_of PlayerData)
while IFS='|' read -r what file make expect names; do
  rm -rf "${data:?}/${file:?}"
  case "$make" in
    fifo) mkfifo "$data/$file" ;;
    zero) ln -s /dev/zero "$data/$file" ;;
    huge) head -c $((64 * 1024 + 1)) /dev/zero | tr '\0' ' ' >"$data/$file" ;;
    *) printf '%s' "$make" >"$data/$file" ;;
  esac
  run --headless --frames 2 --data-dir "$data"
  rm -rf "${data:?}/${file:?}"
  [ "$rc" = "$expect" ] || { fail "$what: exit $rc, not $expect: $err"; continue; }
  # shellcheck disable=SC2086
  one_line_naming "$what" "$data/$file" $names || continue
  [ "$(value_of PlayerData)" = "$before" ] || { fail "$what: the save changed"; continue; }
  ok
done <<'EOF'
cipher.json a FIFO|cipher.json|fifo|2|regular
cipher.json to /dev/zero|cipher.json|zero|2|regular
cipher.json too large|cipher.json|huge|2|limit
cipher.json iterations|cipher.json|{"iterations": 2147483647}|2|iteration 100000
ads.json a FIFO|ads.json|fifo|0|regular ignored
ads.json too large|ads.json|huge|0|limit ignored
EOF

# --- A catalogue with a fault stops start-up with one line naming file, record and field; the
# save is not touched.
fresh_data catalogue
before=$(value_of PlayerData)
while IFS='|' read -r what file pattern replacement names; do
  mods="$tmp/mods-${what// /-}"
  rm -rf "$mods"
  mkdir -p "$mods"
  cp -r "$content/catalogues" "$mods/"
  if [ "$replacement" = DELETE ]; then
    rm "$mods/catalogues/$file"
  else
    sed -i "0,/$pattern/s//$replacement/" "$mods/catalogues/$file"
    cmp -s "$content/catalogues/$file" "$mods/catalogues/$file" && { fail "$what: the edit did nothing"; continue; }
  fi
  run --headless --frames 1 --content "$mods" --data-dir "$data"
  [ "$rc" != 0 ] || { fail "$what: the game started"; continue; }
  # shellcheck disable=SC2086
  one_line_naming "$what" $names || continue
  [ "$(value_of PlayerData)" = "$before" ] || { fail "$what: the save changed"; continue; }
  ok
done <<'EOF'
reward as text|levels_1.json|"reward": *[0-9]*|"reward": "lots"|levels_1.json levels[0] "reward"
misspelt field|vessels.json|"cost":|"costs":|vessels.json vessels[0] "costs" unknown
colour out of range|levels_3.json|"targetColor": *\[[0-9.]*|"targetColor": [7|levels_3.json levels[0] "targetColor" outside
invalid JSON|gallery_2.json|"galleryItems"|"galleryItems",|gallery_2.json invalid
missing file|bonus_objects_4.json||DELETE|bonus_objects_4.json not found
EOF

# --- A catalogue that is not a regular file: refused at once, not read without end or waited
# on.
while IFS='|' read -r what file make names; do
  mods="$tmp/mods-${what// /-}"
  rm -rf "$mods"
  mkdir -p "$mods"
  cp -r "$content/catalogues" "$mods/"
  rm "$mods/catalogues/$file"
  case "$make" in
    fifo) mkfifo "$mods/catalogues/$file" ;;
    zero) ln -s /dev/zero "$mods/catalogues/$file" ;;
    folder) mkdir "$mods/catalogues/$file" ;;
  esac
  run --headless --frames 1 --content "$mods" --data-dir "$data"
  [ "$rc" = 2 ] || { fail "$what: exit $rc"; continue; }
  # shellcheck disable=SC2086
  one_line_naming "$what" $names || continue
  [ "$(value_of PlayerData)" = "$before" ] || { fail "$what: the save changed"; continue; }
  ok
done <<'EOF'
catalogue linked to /dev/zero|levels_2.json|zero|levels_2.json regular
catalogue a FIFO|vessels.json|fifo|vessels.json regular
catalogue a folder|gallery_1.json|folder|gallery_1.json folder
EOF

# --- A content folder that is not there, or holds no catalogues.
mkdir -p "$tmp/empty-content"
while IFS='|' read -r what dir names; do
  run --headless --frames 1 --content "$dir" --data-dir "$tmp/data-catalogue"
  [ "$rc" != 0 ] || { fail "$what: the game started"; continue; }
  # shellcheck disable=SC2086
  one_line_naming "$what" $names || continue
  ok
done <<EOF
missing content folder|$tmp/no-such-folder|$tmp/no-such-folder exist
content without catalogues|$tmp/empty-content|$tmp/empty-content/catalogues folder
EOF

# --- A command line the game does not understand.
while IFS='|' read -r what args names; do
  # shellcheck disable=SC2086
  run $args --data-dir "$tmp/data-catalogue"
  [ "$rc" != 0 ] || { fail "$what: accepted"; continue; }
  # shellcheck disable=SC2086
  one_line_naming "$what" $names || continue
  ok
done <<'EOF'
unknown flag|--headless --no-such-flag|--no-such-flag
bad frame count|--headless --frames many|--frames "many"
unknown command|save frobnicate|"frobnicate" export
no levels to play|--headless --autoplay 0|--autoplay "0" 1
negative seed|--headless --seed -5|--seed "-5" 0
EOF

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
