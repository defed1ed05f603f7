#!/usr/bin/env bash
# Records the benchmark's ten-second song to BMP and to PNG frames at
# 640 x 480 with an optimised build, and prints song seconds rendered per
# wall-clock second for each. Starts Xvfb when no display is set and stops
# exactly what it started. Extra arguments go to the benchmark program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build/bench"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVISTREL_SANITIZE=OFF -DVISTREL_TESTS=OFF -DVISTREL_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Record_bench

STATE_DIR="$(mktemp -d /tmp/vistrel-record-bench.XXXXXX)"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$STATE_DIR"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset 3>"$STATE_DIR/display" \
    >"$STATE_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$STATE_DIR/display" ] && break; sleep 0.1; done
  if [ ! -s "$STATE_DIR/display" ]; then
    echo "Xvfb did not start:"; cat "$STATE_DIR/xvfb.log"; exit 1
  fi
  export DISPLAY=":$(cat "$STATE_DIR/display")"
fi

# Mesa's software renderer uses all its threads, as it does for the user.
unset LP_NUM_THREADS
"$BUILD_DIR/bench/Record_bench" "$@"
