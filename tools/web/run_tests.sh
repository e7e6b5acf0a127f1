#!/usr/bin/env bash
# The browser tests (tools/web.sh test): serves build/web on a free local port and drives it
# with headless Chromium through puppeteer-core, comparing the bot's run with the desktop
# game's (build/test/app/tintory, or TINTORY_DESKTOP). Pictures and reports go to
# build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=$root/build/web-test
rm -rf "$out" && mkdir -p "$out"

command -v chromium >/dev/null || { echo "web test: chromium is missing (scripts/setup)" >&2; exit 1; }
# puppeteer-core, pinned in tools/web/package.json, installed beside it and not committed.
if [ ! -f tools/web/node_modules/puppeteer-core/package.json ]; then
  echo "web test: installing puppeteer-core from npm"
  (cd tools/web && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi

# The desktop's run with the same seed: the outcomes and the saved profile to match.
desktop=${TINTORY_DESKTOP:-$root/build/test/app/tintory}
[ -x "$desktop" ] || { echo "web test: no desktop build at $desktop (./test builds it)" >&2; exit 1; }
mkdir -p "$out/desktop"
"$desktop" --headless --autoplay 3 --seed 7 --report "$out/desktop/report.json" \
  --data-dir "$out/desktop" >"$out/desktop/out.txt" 2>&1 ||
  { echo "web test: the desktop run failed: $(tail -3 "$out/desktop/out.txt")" >&2; exit 1; }
"$desktop" --data-dir "$out/desktop" save export >"$out/desktop/profile.json"

python3 tools/web/serve.py build/web 0 >"$out/server.txt" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q "http://" "$out/server.txt" 2>/dev/null && break
  sleep 0.1
done
url=$(grep -o 'http://[^ ]*' "$out/server.txt" | head -1)
[ -n "$url" ] || { echo "web test: the server did not start: $(cat "$out/server.txt")" >&2; exit 1; }

# A whole run is bounded even if the browser hangs somewhere no wait of the tests covers.
timeout 900 node tools/web/browser_test.mjs "$url" "$out" "$out/desktop"
