# The environment the tests run in, shared by test.sh and the repeat script:
# Xvfb and a private PulseAudio server with a null sink when none is
# reachable (stopped again at exit), and the sanitizer options. Sourced, not
# run; VISTREL_ROOT must be set.

VISTREL_ENV_DIR="$(mktemp -d /tmp/vistrel-test-env.XXXXXX)"
VISTREL_STARTED_PIDS=()
vistrel_env_cleanup() {
  local pid
  for pid in "${VISTREL_STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$VISTREL_ENV_DIR"
}
trap vistrel_env_cleanup EXIT

vistrel_display_reachable() {
  [ -n "${DISPLAY:-}" ] || return 1
  local number="${DISPLAY#*:}"
  [ -S "/tmp/.X11-unix/X${number%%.*}" ]
}

# Returns non-zero when a server could not be started.
vistrel_start_test_env() {
  if ! vistrel_display_reachable; then
    # -noreset: Xvfb would otherwise reset whenever its last client leaves, and a
    # test program connecting at that moment would be refused.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset 3>"$VISTREL_ENV_DIR/display" >"$VISTREL_ENV_DIR/xvfb.log" 2>&1 &
    VISTREL_STARTED_PIDS+=($!)
    for _ in $(seq 100); do [ -s "$VISTREL_ENV_DIR/display" ] && break; sleep 0.1; done
    if [ ! -s "$VISTREL_ENV_DIR/display" ]; then
      echo "Xvfb did not start:"; cat "$VISTREL_ENV_DIR/xvfb.log"; return 1
    fi
    export DISPLAY=":$(cat "$VISTREL_ENV_DIR/display")"
    echo "Started Xvfb on $DISPLAY"
  fi

  if [ -z "${PULSE_SERVER:-}" ] || ! pactl info >/dev/null 2>&1; then
    if pactl info >/dev/null 2>&1; then
      export PULSE_SERVER="$(pactl info | sed -n 's/^Server String: //p')"
    else
      mkdir -p "$VISTREL_ENV_DIR/pulse"
      cat >"$VISTREL_ENV_DIR/pulse/default.pa" <<PA
load-module module-null-sink sink_name=vistrel_null rate=16000 channels=1
load-module module-native-protocol-unix socket=$VISTREL_ENV_DIR/pulse/native auth-anonymous=1
set-default-sink vistrel_null
set-default-source vistrel_null.monitor
PA
      HOME="$VISTREL_ENV_DIR/pulse" XDG_RUNTIME_DIR="$VISTREL_ENV_DIR/pulse" \
        pulseaudio -n -F "$VISTREL_ENV_DIR/pulse/default.pa" --daemonize=no --exit-idle-time=-1 \
        --disallow-exit --use-pid-file=no --system=no >"$VISTREL_ENV_DIR/pulse.log" 2>&1 &
      VISTREL_STARTED_PIDS+=($!)
      export PULSE_SERVER="unix:$VISTREL_ENV_DIR/pulse/native"
      for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
      if ! pactl info >/dev/null 2>&1; then
        echo "PulseAudio did not start:"; cat "$VISTREL_ENV_DIR/pulse.log"; return 1
      fi
      echo "Started PulseAudio with a null sink at $PULSE_SERVER"
    fi
  fi

  # Leaks inside system libraries (Mesa, X11, SDL, PulseAudio ...) are theirs, not ours.
  export LSAN_OPTIONS="suppressions=$VISTREL_ROOT/tests/lsan.supp:print_suppressions=0"
  # The runtime guesses the size of a dynamically allocated thread-local
  # block from the 16 bytes before it when the block starts 16 bytes into a
  # page; under ASan those bytes are the allocator's chunk header, and the
  # leak checker then scans a range made of it and crashes at exit. Without
  # the interception those blocks are plain heap chunks, still reachable
  # through the thread's dtv, so no leak of ours goes unseen.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # llvmpipe rasterises in the calling thread: no driver threads for the leak
  # checker to stop at exit, and no oversubscription under ctest -j.
  export LP_NUM_THREADS=0
}
