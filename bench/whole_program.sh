# Pieces the whole-program scripts of bench/ share: the program's build, a run
# folder as run.sh prepares one, our own music, the program's window. Sourced
# after tools/setup.sh and tools/test_env.sh, not run.

# vistrel_build_program BUILD_DIR [cmake options...]: builds the program
# alone (no tests) and sets PROGRAM.
vistrel_build_program() {
  local dir="$1"; shift
  mkdir -p "$dir"
  cmake -S "$VISTREL_ROOT" -B "$dir" "$@" -DVISTREL_TESTS=OFF >/dev/null || return 1
  # Shared machine: at most four compile jobs.
  cmake --build "$dir" -j 4 --target vistrel >"$dir/program-build.log" 2>&1 ||
    { tail -30 "$dir/program-build.log"; return 1; }
  PROGRAM="$dir/vistrel"
}

# vistrel_prepare_run_folder DIR: our data files and Debian's font, as run.sh
# copies them into a new run folder.
vistrel_prepare_run_folder() {
  mkdir -p "$1"
  cp -r "$VISTREL_ROOT/data/." "$1/"
  cp /usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf "$1/Vera.ttf"
}

# vistrel_make_music FILE: our own music, 10.7 s of tones, a chord, a sweep and
# noise bursts, 44100 Hz stereo; kept when FILE exists.
vistrel_make_music() {
  local music="$1" parts=() f
  [ -s "$music" ] && return 0
  add_part() {
    f="$music.part${#parts[@]}.wav"
    sox -n -r 44100 -c 2 -b 16 "$f" synth "$@" gain -6 && parts+=("$f")
  }
  add_part 2 sine 220 sine 330
  add_part 2 sine 261.63 sine 392 tremolo 6 60
  add_part 0.4 pinknoise fade 0.01 0.4 0.3
  add_part 3 sine 60-4000 sine 4000-60
  add_part 0.3 whitenoise fade 0.01 0.3 0.25
  add_part 2 square 110 square 164.81 tremolo 2 80
  add_part 1 pluck 440 pluck 554.37
  sox "${parts[@]}" "$music" && rm -f "${parts[@]}"
}

# vistrel_play_music FILE LOG: plays the music into the sound server of
# PULSE_SERVER over and over, until stopped with the other started processes.
vistrel_play_music() {
  (
    trap 'kill $player 2>/dev/null; exit 0' TERM
    while :; do paplay "$1" & player=$!; wait $player; done
  ) >"$2" 2>&1 &
  VISTREL_STARTED_PIDS+=($!)
}

# vistrel_program_window PID [TITLE]: prints the id of the program's window
# once it shows; nothing when the program ends or two minutes pass first.
vistrel_program_window() {
  local pid="$1" wid=""
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || return 1
    wid="$(xdotool search --name "^${2:-Vistrel}\$" 2>/dev/null | head -1)"
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.2
  done
  return 1
}
