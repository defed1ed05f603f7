#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and runs every test.
# Starts Xvfb and a private PulseAudio server with a null sink when none is
# reachable, and stops exactly what it started.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"
set -e

vistrel_install "${VISTREL_PACKAGES[@]}" "${VISTREL_TEST_PACKAGES[@]}"
BUILD_DIR="$VISTREL_ROOT/build/test"
# Unoptimised: the sanitizers see most and the build is quickest.
vistrel_build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DVISTREL_SANITIZE=ON -DVISTREL_TESTS=ON -DVISTREL_BENCH=ON
set +e

STATE_DIR="$(mktemp -d /tmp/vistrel-test-env.XXXXXX)"
STARTED_PIDS=()
cleanup() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$STATE_DIR"
}
trap cleanup EXIT

display_reachable() {
  [ -n "${DISPLAY:-}" ] || return 1
  local number="${DISPLAY#*:}"
  [ -S "/tmp/.X11-unix/X${number%%.*}" ]
}

if ! display_reachable; then
  # -noreset: Xvfb would otherwise reset whenever its last client leaves, and a
  # test program connecting at that moment would be refused.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset 3>"$STATE_DIR/display" >"$STATE_DIR/xvfb.log" 2>&1 &
  STARTED_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$STATE_DIR/display" ] && break; sleep 0.1; done
  if [ ! -s "$STATE_DIR/display" ]; then
    echo "Xvfb did not start:"; cat "$STATE_DIR/xvfb.log"; exit 1
  fi
  export DISPLAY=":$(cat "$STATE_DIR/display")"
  echo "Started Xvfb on $DISPLAY"
fi

if [ -z "${PULSE_SERVER:-}" ] || ! pactl info >/dev/null 2>&1; then
  if pactl info >/dev/null 2>&1; then
    export PULSE_SERVER="$(pactl info | sed -n 's/^Server String: //p')"
  else
    mkdir -p "$STATE_DIR/pulse"
    cat >"$STATE_DIR/pulse/default.pa" <<PA
load-module module-null-sink sink_name=vistrel_null rate=16000 channels=1
load-module module-native-protocol-unix socket=$STATE_DIR/pulse/native auth-anonymous=1
set-default-sink vistrel_null
set-default-source vistrel_null.monitor
PA
    HOME="$STATE_DIR/pulse" XDG_RUNTIME_DIR="$STATE_DIR/pulse" \
      pulseaudio -n -F "$STATE_DIR/pulse/default.pa" --daemonize=no --exit-idle-time=-1 \
      --disallow-exit --use-pid-file=no --system=no >"$STATE_DIR/pulse.log" 2>&1 &
    STARTED_PIDS+=($!)
    export PULSE_SERVER="unix:$STATE_DIR/pulse/native"
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    if ! pactl info >/dev/null 2>&1; then
      echo "PulseAudio did not start:"; cat "$STATE_DIR/pulse.log"; exit 1
    fi
    echo "Started PulseAudio with a null sink at $PULSE_SERVER"
  fi
fi

# Leaks inside system libraries (Mesa, X11, SDL, PulseAudio ...) are theirs, not ours.
export LSAN_OPTIONS="suppressions=$VISTREL_ROOT/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# llvmpipe rasterises in the calling thread: no driver threads for the leak
# checker to stop at exit, and no oversubscription under ctest -j.
export LP_NUM_THREADS=0

cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)"
status=$?
exit $status
