#!/usr/bin/env bash
# `tintory content check`: the shipped content passes; a broken copy fails with a line naming
# the file, record and field; a folder that is not there is refused. No save is created.
set -euo pipefail
bin="$1"
content="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$bin" --data-dir "$work/data" content check "$content") || fail "shipped content: $out"
echo "$out" | grep -q '^0 problems' || fail "summary of the shipped content: $out"
[ ! -e "$work/data/PlayerPrefs.sqlite" ] || fail "the check opened the save database"

mkdir -p "$work/broken"
cp -r "$content/catalogues" "$work/broken/"
# The first level of build type 1 with an object names a template that is not there.
sed -i '0,/"levelObj": *"[^"]*"/s//"levelObj": "obj_nothing"/' "$work/broken/catalogues/levels_1.json"
grep -q obj_nothing "$work/broken/catalogues/levels_1.json" || fail "could not break the copy"
status=0
out=$("$bin" --data-dir "$work/data" content check "$work/broken") || status=$?
[ "$status" -eq 1 ] || fail "broken content exits 1, got $status: $out"
echo "$out" | grep -q '^levels_1.json: levels\[[0-9]*\] .*field "levelObj": no template named "obj_nothing"' ||
  fail "broken content names file, record and field: $out"

status=0
err=$("$bin" --data-dir "$work/data" content check "$work/missing" 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "a missing folder exits 2, got $status"
echo "$err" | grep -q "$work/missing" || fail "a missing folder is named: $err"
echo "ok"
