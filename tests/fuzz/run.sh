#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS:
#   tests/fuzz/run.sh SECONDS [TARGET...]      (targets without "fuzz_": config style ...)
# A target stops at its first crash, leak, sanitizer report, failed check or
# timeout; the script then fails after the other targets have run, naming the
# input it kept. Targets run side by side, at most VISTREL_FUZZ_JOBS at once
# (default: the number of processors, also used for the build).
# The corpus each run grows is kept in the build folder, so a longer campaign
# goes on from the last one; the committed seeds are only read.
# A kept input replays with: build/fuzz/fuzz_NAME INPUT (VISTREL_FUZZ_LOG=1
# shows the log and the errors the code raised on purpose).
set -uo pipefail

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
SECONDS_EACH="$1"
shift

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${VISTREL_FUZZ_BUILD:-$ROOT/build/fuzz}"
JOBS="${VISTREL_FUZZ_JOBS:-$(nproc)}"
ALL=(config style labels wave_sound wave_session ogg obj skin skeleton package numbers)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

for tool in clang-14 clang++-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (Debian: clang-14 libclang-rt-14-dev)" >&2
    exit 1
  fi
done

echo "Building the fuzz targets in $BUILD"
mkdir -p "$BUILD"
if ! { CC=clang-14 CXX=clang++-14 cmake -S "$HERE" -B "$BUILD" && cmake --build "$BUILD" -j "$JOBS"; } >"$BUILD/build.log" 2>&1; then
  tail -n 40 "$BUILD/build.log"
  echo "The fuzz targets did not build (log: $BUILD/build.log)" >&2
  exit 1
fi

# The files the targets write go to memory where possible and are removed
# even after a crash.
SCRATCH="$(mktemp -d /dev/shm/vistrel-fuzz.XXXXXX 2>/dev/null || mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
export VISTREL_FUZZ_TMP="$SCRATCH"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$HERE/lsan.supp:print_suppressions=0"

mkdir -p "$BUILD/corpus" "$BUILD/findings" "$BUILD/logs"

run_one() {
  local name="$1" corpus="$BUILD/corpus/$1" log="$BUILD/logs/$1.log" dict=()
  mkdir -p "$corpus" "$BUILD/findings/$name"
  [ -f "$HERE/dict/$name.dict" ] && dict=(-dict="$HERE/dict/$name.dict")
  # Each input gets ten seconds (an endless loop is a finding); the seeds
  # are read from their own folder, new inputs go to the corpus.
  "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/findings/$name/" "${dict[@]}" "$corpus" "$HERE/seeds/$name" >"$log" 2>&1
}

summary() {
  local name="$1" code="$2" log="$BUILD/logs/$1.log" runs cov ft
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  cov="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)"
  if [ "$code" -eq 0 ]; then
    printf '%-13s ok      %10s runs  %s\n' "$name" "${runs:-?}" "$cov"
  else
    printf '%-13s FAILED  (exit %s) log: %s\n' "$name" "$code" "$log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY:|==fuzz check failed==|.*runtime error:|ALARM|==[0-9]+== ERROR: libFuzzer)' "$log" | head -n 5 | sed 's/^/    /'
    grep -E "Test unit written to|^artifact_prefix" "$log" | sed -n 's/.*Test unit written to /    input kept: /p'
  fi
}

declare -A PIDS=()
failed=0
reap() {
  local pid name code
  wait -n -p pid
  code=$?
  name="${PIDS[$pid]}"
  unset "PIDS[$pid]"
  summary "$name" "$code"
  [ "$code" -ne 0 ] && failed=1
  return 0
}

echo "Fuzzing ${#TARGETS[@]} targets for $SECONDS_EACH s each, $JOBS at a time"
for name in "${TARGETS[@]}"; do
  if [ ! -x "$BUILD/fuzz_$name" ]; then
    echo "no fuzz target '$name' (targets: ${ALL[*]})" >&2
    failed=1
    continue
  fi
  while [ ${#PIDS[@]} -ge "$JOBS" ]; do reap; done
  run_one "$name" &
  PIDS[$!]="$name"
done
while [ ${#PIDS[@]} -gt 0 ]; do reap; done

if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found problems; the inputs are kept under $BUILD/findings" >&2
  exit 1
fi
echo "Fuzzing found nothing"
