#!/usr/bin/env bash
# Runs every GL and audio test program N times in the environment of
# ./test.sh (its sanitizer build, display, sound server and options) and
# reports the failed runs of each program; the logs of failed runs are kept.
#   tests/repeat_gl_audio.sh [--whole-program] [--busy] N [PATTERN]
# --whole-program narrows the programs to those that start the real program
# (Program_test among them). --busy runs two busy loops per core beside the
# tests for as long as they run, as a loaded machine would. PATTERN (grep -E)
# narrows the programs by name. VISTREL_SINK="RATE CHANNELS" sets the null
# sink's format (default "44100 2", that of the whole suite in ./test.sh).
# GL programs run side by side, one per core, as under ctest -j; programs that
# share one device (the sound server, the X selection) run one at a time, as
# ctest's locks have it.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VISTREL_ROOT="$ROOT"
WHOLE_PROGRAM=0
BUSY=0
while [ $# -gt 0 ]; do
  case "$1" in
    --whole-program) WHOLE_PROGRAM=1; shift ;;
    --busy) BUSY=1; shift ;;
    *) break ;;
  esac
done
USAGE="usage: tests/repeat_gl_audio.sh [--whole-program] [--busy] N [PATTERN]"
RUNS="${1:?$USAGE}"
PATTERN="${2:-.}"
BIN="$ROOT/build/test/tests"
[ -d "$BIN" ] || { echo "No test build in $BIN: run ./test.sh first"; exit 1; }

source "$ROOT/tools/test_env.sh"
vistrel_start_test_env || exit 1
LOGS="$(mktemp -d /tmp/vistrel-repeat.XXXXXX)"

if [ "$BUSY" -eq 1 ]; then
  for _ in $(seq $((2 * $(nproc)))); do
    bash -c 'while :; do :; done' &
    VISTREL_STARTED_PIDS+=($!)
  done
  echo "Two busy loops per core run beside the tests."
fi

# The programs whose sources start the real program.
whole_programs() {
  grep -l -E "VISTREL_BINARY|ProgramWindowSupport.h" -r "$ROOT/tests" --include="*_test.cpp" | xargs -n 1 basename | sed 's/\.cpp$//'
}
SHARED_DEVICE='^(Clipboard_gl_test|.*_audio_test)$'
programs() {
  local list
  list="$(find "$BIN" -maxdepth 1 -type f -executable -name "*_$1" -printf '%f\n' | grep -E "$PATTERN" | sort)"
  if [ "$WHOLE_PROGRAM" -eq 1 ]; then
    grep -Fxf <(whole_programs) <<<"$list"
  elif [ "$1" != test ]; then
    echo "$list"
  fi
}
side_by_side() { { programs gl_test; programs test | grep -Ev '_(gl|audio)_test$'; } | grep -Ev "$SHARED_DEVICE"; }
one_at_a_time() { { programs gl_test; programs audio_test; } | grep -E "$SHARED_DEVICE"; }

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
for program in $(side_by_side) $(one_at_a_time); do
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
