# The environment the tests run in, shared by test.sh, the repeat script and
# the whole-program scripts of bench/: an Xvfb and a PulseAudio server with a
# null sink, both private and started here whatever the desktop offers (so no
# test plays into the user's speakers, captures the microphone or opens
# windows on the screen), stopped again at exit, and the sanitizer options.
# Sourced, not run; VISTREL_ROOT must be set.

VISTREL_ENV_DIR="$(mktemp -d /tmp/vistrel-test-env.XXXXXX)"
VISTREL_STARTED_PIDS=()
# Stops what this shell started, newest first: players before their server.
vistrel_stop_started() {
  local i
  for ((i = ${#VISTREL_STARTED_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${VISTREL_STARTED_PIDS[i]}" 2>/dev/null && wait "${VISTREL_STARTED_PIDS[i]}" 2>/dev/null
  done
  VISTREL_STARTED_PIDS=()
}
vistrel_env_cleanup() {
  vistrel_stop_started
  rm -rf "$VISTREL_ENV_DIR"
}
trap vistrel_env_cleanup EXIT

# vistrel_start_display DIR: a private Xvfb with its files in DIR; exports DISPLAY.
vistrel_start_display() {
  local dir="$1"
  mkdir -p "$dir"
  # -noreset: Xvfb would otherwise reset whenever its last client leaves, and a
  # test program connecting at that moment would be refused.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
  VISTREL_STARTED_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:"; cat "$dir/xvfb.log"; return 1
  fi
  export DISPLAY=":$(cat "$dir/display")"
  # The desktop's other display servers stay out of reach.
  unset WAYLAND_DISPLAY XAUTHORITY
}

# vistrel_start_sound_server DIR RATE CHANNELS: a private PulseAudio server
# with its files in DIR; its default sink is a null sink in that format and
# its default source the sink's monitor, so what is played comes back as
# capture. Exports PULSE_SERVER and keeps OpenAL and SDL on that server.
vistrel_start_sound_server() {
  local dir="$1" rate="$2" channels="$3"
  mkdir -p "$dir"
  cat >"$dir/default.pa" <<PA
load-module module-null-sink sink_name=vistrel_null format=s16le rate=$rate channels=$channels
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
set-default-sink vistrel_null
set-default-source vistrel_null.monitor
PA
  # Nothing of the user's session: no home, runtime folder or session bus.
  env -i PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$dir" \
    pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --system=no \
    >"$dir/pulse.log" 2>&1 &
  VISTREL_STARTED_PIDS+=($!)
  export PULSE_SERVER="unix:$dir/native"
  # The clients' configuration and cookie stay private too.
  : >"$dir/client.conf"
  export PULSE_CLIENTCONFIG="$dir/client.conf" PULSE_COOKIE="$dir/cookie"
  # Only the sound server: never a fallback to the machine's own devices.
  export ALSOFT_DRIVERS=pulse SDL_AUDIODRIVER=pulse
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  if ! pactl info >/dev/null 2>&1; then
    echo "PulseAudio did not start:"; cat "$dir/pulse.log"; return 1
  fi
}

# The sink format of the whole suite: the common desktop one. The audio tests
# run again in VISTREL_SECOND_SINK, the format the program asks for.
VISTREL_SINK="${VISTREL_SINK:-44100 2}"
VISTREL_SECOND_SINK="16000 1"

# vistrel_start_test_env: display, sound server in VISTREL_SINK ("RATE
# CHANNELS") and sanitizer options. Returns non-zero when a server could not
# be started.
vistrel_start_test_env() {
  vistrel_start_display "$VISTREL_ENV_DIR/x" || return 1
  echo "Started Xvfb on $DISPLAY"
  # shellcheck disable=SC2086
  vistrel_start_sound_server "$VISTREL_ENV_DIR/pulse" $VISTREL_SINK || return 1
  echo "Started PulseAudio with a null sink of ${VISTREL_SINK% *} Hz, ${VISTREL_SINK#* } channel(s) at $PULSE_SERVER"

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
