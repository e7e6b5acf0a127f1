#!/usr/bin/env bash
# The bot end to end: twelve levels from a new profile, headless, with the shipped ads set-up;
# exit 0 and a report that lists them.
set -euo pipefail
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

report="$data/r.json"
"$bin" --headless --autoplay 12 --report "$report" --data-dir "$data" --seed 7 >"$data/out.txt" 2>&1 ||
  fail "exit $? after: $(tail -5 "$data/out.txt")"
[ -s "$report" ] || fail "no report"
jq -e '.run.levels == 12 and .run.finished and .run.succeeded' "$report" >/dev/null ||
  fail "run: $(jq -c .run "$report")"
completed=$(jq '[.levels[] | select(.outcome == "completed")] | length' "$report")
[ "$completed" = 12 ] || fail "12 completed attempts, not $completed"
# Every attempt names its level and says what became of it.
jq -e 'all(.levels[]; (.kind | IN("single", "family stage", "bonus")) and .frames > 0
           and (.outcome | IN("completed", "skipped", "restarted", "overflowed"))
           and .levelNumber != "" and (.analytics | type) == "array")' "$report" >/dev/null ||
  fail "per-level fields: $(jq -c '.levels[0]' "$report")"

# --report needs --autoplay.
if "$bin" --headless --report "$data/x.json" --data-dir "$data" >/dev/null 2>&1; then
  fail "--report without --autoplay accepted"
fi
echo "autoplay: 12 levels completed"
