#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (the latter in the
# game's code, not in the test files) in build/asan, runs the whole CTest suite, then plays 30
# levels headless (`--autoplay 30`) in a temporary data directory. Fails on any failed test or any sanitizer report, including one from a process
# that was expected to fail (every report is also written under build/asan/reports/).
#   tools/sanitize.sh [CTEST_ARGS...]
# Uses every core nproc reports (`taskset -c 0,1` limits it); CTEST_ARGS go to ctest, e.g.
# `-E 'LevelObjects|FamilyObjects'` to leave out the slowest suites.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/asan"
jobs="$(nproc)"
levels=30
start=$SECONDS

"$root/scripts/setup"
# Mesa's GL driver (loaded by SDL for the window and the GL tests) is unloaded before
# LeakSanitizer looks, which turns what it keeps in its globals into leaks of an "<unknown
# module>" that no suppression can name. Preloaded (the sanitizer runtime first) into the GL tests
# and the game they start, it stays until exit; the other suites never load it, and loading it
# would cost each of their test processes some 80 ms.
preload="$(gcc -print-file-name=libasan.so)"
for lib in libEGL_mesa.so.0 libGLX_mesa.so.0 dri/swrast_dri.so; do
  path="/usr/lib/$(gcc -print-multiarch)/$lib"
  [ -e "$path" ] && preload="$preload $path"
done
# gcc: the system's SDL, SQLite and OpenSSL need no instrumented builds of their own. -O1 keeps
# the suite fast enough and the reports exact; NDEBUG stays off so assertions run too. Reports
# need file and line, not variables' places, so variable tracking (a third of the build) is off.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -fno-var-tracking" -DTINTORY_SANITIZE=ON \
  -DTINTORY_GL_TEST_PRELOAD:STRING="$preload" \
  -DTINTORY_TESTS=ON -DTINTORY_BENCH=OFF -DTINTORY_WERROR=OFF >/dev/null

reports="$build/reports"
rm -rf "$reports"
mkdir -p "$reports"
# LeakSanitizer stops the process's threads with ptrace, which some containers forbid; there it
# only reports that it cannot run, and the leak check is left out (said here) rather than
# failing every test.
leaks=1
probe="$build/lsan-probe"
if echo 'int main() { return 0; }' | g++ -x c++ -fsanitize=address -o "$probe" - 2>/dev/null &&
  ! ASAN_OPTIONS=detect_leaks=1 "$probe" >/dev/null 2>&1; then
  leaks=0
  echo "sanitize: LeakSanitizer cannot run here (ptrace is not allowed); leaks are not checked"
fi
# The test list is read by running each test executable at build time, so the options apply
# from the build on.
export ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/tools/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
cmake --build "$build" -j"$jobs"
echo "sanitize: built in $((SECONDS - start)) s"

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 "$@" || status=1
echo "sanitize: tests done at $((SECONDS - start)) s"

if grep -q -- '"--autoplay"' "$root/app/main.cpp"; then
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  if ! "$build/app/tintory" --headless --autoplay "$levels" --report "$data/report.json" \
    --data-dir "$data" >"$data/out.txt" 2>&1; then
    echo "sanitize: the ${levels}-level autoplay failed:" >&2
    tail -n 30 "$data/out.txt" >&2
    status=1
  fi
  echo "sanitize: autoplay done at $((SECONDS - start)) s"
else
  echo "sanitize: tintory has no --autoplay yet; the ${levels}-level run is skipped"
fi

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize: sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    head -n 40 "$report" >&2
  done
  status=1
fi
echo "sanitize: $([ "$status" = 0 ] && echo clean || echo FAILED) after $((SECONDS - start)) s"
exit "$status"
