#!/usr/bin/env bash
# Runs every GL and audio test program N times in the environment of
# ./test.sh (its sanitizer build, display, sound server and options) and
# reports the failed runs of each program; the logs of failed runs are kept.
#   tests/repeat_gl_audio.sh N [PATTERN]
# PATTERN (grep -E) narrows the programs by name. VISTREL_SINK="RATE
# CHANNELS" sets the null sink's format (default "44100 2", that of the whole
# suite in ./test.sh). GL programs run side by side, one per core, as under
# ctest -j; programs that share one device (the sound server, the X
# selection) run one at a time, as ctest's locks have it.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VISTREL_ROOT="$ROOT"
RUNS="${1:?usage: tests/repeat_gl_audio.sh N [PATTERN]}"
PATTERN="${2:-.}"
BIN="$ROOT/build/test/tests"
[ -d "$BIN" ] || { echo "No test build in $BIN: run ./test.sh first"; exit 1; }

source "$ROOT/tools/test_env.sh"
vistrel_start_test_env || exit 1
LOGS="$(mktemp -d /tmp/vistrel-repeat.XXXXXX)"

SHARED_DEVICE='^(Clipboard_gl_test|.*_audio_test)$'
programs() {
  find "$BIN" -maxdepth 1 -type f -executable -name "*_$1_test" -printf '%f\n' | grep -E "$PATTERN" | sort
}
side_by_side() { programs gl | grep -Ev "$SHARED_DEVICE"; }
one_at_a_time() { { programs gl; programs audio; } | grep -E "$SHARED_DEVICE"; }

# run_once PROGRAM RUN: prints "PROGRAM ok" or "PROGRAM FAIL LOG".
run_once() {
  local program="$1" run="$2" log="$LOGS/$1.$2.log"
  if (cd "$BIN" && timeout 600 "./$program" >"$log" 2>&1); then
    rm -f "$log"; echo "$program ok"
  else
    echo "$program FAIL $log"
  fi
}
export -f run_once
export BIN LOGS

results="$LOGS/results"
{
  for program in $(side_by_side); do
    for run in $(seq "$RUNS"); do echo "$program $run"; done
  done | xargs -P "$(nproc)" -n 2 bash -c 'run_once "$0" "$1"'
  for program in $(one_at_a_time); do
    for run in $(seq "$RUNS"); do run_once "$program" "$run"; done
  done
} >"$results"

total_failed=0
echo "Runs per program: $RUNS"
for program in $(programs gl) $(programs audio); do
  failed=$(grep -c "^$program FAIL" "$results")
  total_failed=$((total_failed + failed))
  printf '%-40s %3d of %d failed\n' "$program" "$failed" "$RUNS"
done
if [ "$total_failed" -gt 0 ]; then
  echo "Logs of the failed runs:"; grep " FAIL " "$results" | awk '{print "  " $3}'
  exit 1
fi
rm -rf "$LOGS"
echo "No failures."
