#!/usr/bin/env bash
# Runs the real vistrel program under a steady stream of synthetic mouse and
# key input while it captures music from a PulseAudio null sink, then closes
# it and reports per session how it ended. Each session has its own run
# folder, Xvfb and PulseAudio server, so sessions can run side by side.
#   bench/stress.sh [--build release|asan|tsan|memcheck] [--seconds N] [--sessions K]
#                   [--parallel P] [--seed S] [--keep DIR]
# The folders of failed sessions are kept (under DIR when given); the exit
# code is non-zero when any session died, hung or reported an error.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
ROOT="$VISTREL_ROOT"
source "$ROOT/tools/test_env.sh"
source "$ROOT/bench/whole_program.sh"

BUILD=release DURATION=60 SESSIONS=1 PARALLEL=1 SEED=1 KEEP=""
usage() { sed -n 6,7p "${BASH_SOURCE[0]}" | sed 's/^# //'; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --seconds) DURATION="$2"; shift 2 ;;
    --sessions) SESSIONS="$2"; shift 2 ;;
    --parallel) PARALLEL="$2"; shift 2 ;;
    --seed) SEED="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    *) usage ;;
  esac
done

case "$BUILD" in
  release) BUILD_DIR="$ROOT/build/stress-release"; OPTIONS=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan) BUILD_DIR="$ROOT/build/stress-asan"; OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_SANITIZE=ON) ;;
  tsan) BUILD_DIR="$ROOT/build/tsan"; OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_TSAN=ON) ;;
  # The optimised program under valgrind, which also sees bad writes and
  # frees inside the system libraries that the sanitizers do not instrument.
  memcheck) BUILD_DIR="$ROOT/build/stress-memcheck"; OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  *) usage ;;
esac

vistrel_install "${VISTREL_PACKAGES[@]}" xvfb xauth pulseaudio pulseaudio-utils xdotool xclip sox valgrind || exit 1
vistrel_build_program "$BUILD_DIR" "${OPTIONS[@]}" || exit 1
PRELOAD=""
if [ "$BUILD" = asan ] || [ "$BUILD" = tsan ]; then
  # Libraries stay loaded until exit: the leak checker needs them to name a
  # leak, and TSan stops the program when a library it ignores is unloaded.
  PRELOAD="$BUILD_DIR/libkeep_loaded.so"
  if [ ! "$PRELOAD" -nt "$ROOT/tests/support/KeepLibrariesLoaded.c" ]; then
    gcc -shared -fPIC -O2 -o "$PRELOAD" "$ROOT/tests/support/KeepLibrariesLoaded.c" || exit 1
  fi
fi

if [ -n "$KEEP" ]; then
  mkdir -p "$KEEP" && BASE="$(cd "$KEEP" && pwd)"
else
  BASE="$(mktemp -d /tmp/vistrel-stress.XXXXXX)"
fi

MUSIC="$BASE/music.wav"
vistrel_make_music "$MUSIC" || exit 1

KEYS=(a b c x y z q A Z 0 1 5 9 space period comma minus plus slash Return KP_Enter BackSpace Delete
  Left Right Up Down Home End Prior Next Tab shift+Tab Escape Insert F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12
  adiaeresis odiaeresis udiaeresis ssharp Adiaeresis ctrl+a ctrl+c ctrl+x ctrl+z shift+Left shift+End
  shift+Home alt+x Super_L Shift_L Control_L Alt_L Caps_Lock Num_Lock KP_1 KP_Add Pause Print Menu)
TEXTS=("song.wav" "Grüße aus Köln" "ÄÖÜäöüß €" "12.5" "-3" "0;0" "styles/aurora.txt" "x" "Label 1"
  "$(printf '%060d' 7)" "tab	in text")

# run_session N: one session; writes its report to its folder and marks it
# passed there when nothing went wrong.
run_session() {
  local n="$1" dir="$BASE/session-$n"
  rm -rf "$dir" && mkdir -p "$dir/run"
  # Short: the sound server's socket path has a length limit.
  local pulse_dir; pulse_dir="$(mktemp -d /tmp/vistrel-stress-pulse.XXXXXX)"
  local vpid="" rc="" status="" t0
  cleanup() {
    [ -n "$vpid" ] && kill -KILL "$vpid" 2>/dev/null
    vistrel_stop_started
    rm -rf "$pulse_dir"
  }
  trap cleanup EXIT
  trap 'exit 1' TERM INT
  RANDOM=$((SEED * 1000 + n))

  vistrel_prepare_run_folder "$dir/run"

  vistrel_start_display "$dir" >"$dir/report.txt" || return 1
  # The common desktop format.
  vistrel_start_sound_server "$pulse_dir" 44100 2 >"$dir/report.txt" || return 1

  vistrel_play_music "$MUSIC" "$dir/music.log"
  printf 'song.wav' >"$dir/clipboard.txt"
  xclip -quiet -selection clipboard -i "$dir/clipboard.txt" >/dev/null 2>&1 &
  VISTREL_STARTED_PIDS+=($!)

  local env=(env -u LD_PRELOAD -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS -u TSAN_OPTIONS -u LP_NUM_THREADS)
  local launcher=()
  case "$BUILD" in
    asan)
      env+=(LD_PRELOAD="$PRELOAD" LP_NUM_THREADS=0
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:verify_asan_link_order=0"
        LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1") ;;
    tsan)
      env+=(LD_PRELOAD="$PRELOAD" TSAN_OPTIONS="suppressions=$ROOT/tests/tsan.supp:halt_on_error=0:second_deadlock_stack=1:log_path=$dir/tsan")
      # This kernel's address-space randomisation overlaps TSan's fixed layout.
      launcher=(setarch "$(uname -m)" -R) ;;
    memcheck)
      launcher=(valgrind --num-callers=40 --log-file="$dir/memcheck.log") ;;
  esac
  t0=$SECONDS
  (cd "$dir/run" && exec "${env[@]}" "${launcher[@]}" "$PROGRAM" >"$dir/vistrel.out" 2>"$dir/vistrel.err") &
  vpid=$!

  local wid
  wid="$(vistrel_program_window "$vpid")"
  local width=900 height=600 events=0
  if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(WIDTH|HEIGHT)=')"
    width=$WIDTH height=$HEIGHT
    xdotool mousemove --window "$wid" $((width / 2)) $((height / 2)) windowfocus "$wid" 2>/dev/null
  fi

  # Seeded random input, tens of events a second, logged for replay.
  local deadline=$((SECONDS + DURATION)) r
  x() { echo "$*" >>"$dir/input.log"; xdotool "$@" >/dev/null 2>&1; events=$((events + 1)); }
  pos() { echo $((RANDOM % width)) $((RANDOM % height)); }
  # Clicks stay off the control panel's Exit button in the bottom left corner.
  spot() {
    local px py
    while :; do
      px=$((RANDOM % width)) py=$((RANDOM % height))
      [ $px -lt 250 ] && [ $py -ge $((height - 100)) ] || break
    done
    echo $px $py
  }
  backspaces() { printf 'BackSpace %.0s' $(seq "$1"); }
  # A third of the keys go straight to the window as sent events (what
  # xdotool does with --window); the rest come through the server's XTEST.
  to() { [ $((RANDOM % 3)) = 0 ] && echo --window "$wid"; }
  while [ -n "$wid" ] && [ $SECONDS -lt $deadline ] && kill -0 "$vpid" 2>/dev/null; do
    r=$((RANDOM % 100))
    if [ $r -lt 25 ]; then x mousemove --window "$wid" $(pos)
    elif [ $r -lt 37 ]; then x mousemove --window "$wid" $(spot) click $((1 + RANDOM % 5))
    elif [ $r -lt 41 ]; then
      x mousemove --window "$wid" $(spot) mousedown 1 mousemove --window "$wid" $(spot) \
        mousemove --window "$wid" $(spot) mouseup 1
    elif [ $r -lt 43 ]; then x mousemove --window "$wid" $(spot) mousedown 3 mousemove --window "$wid" $(spot) mouseup 3
    elif [ $r -lt 73 ]; then x key $(to) "${KEYS[RANDOM % ${#KEYS[@]}]}"
    elif [ $r -lt 78 ]; then x key $(to) --delay 5 $(backspaces $((1 + RANDOM % 80)))
    elif [ $r -lt 88 ]; then x type $(to) --delay 8 "${TEXTS[RANDOM % ${#TEXTS[@]}]}"
    elif [ $r -lt 95 ]; then x key $(to) ctrl+v
    elif [ $r -lt 97 ]; then
      # The reported sequence: a click into the picture, then a new file name.
      x mousemove --window "$wid" $(spot) click 1 key End
      x key $(to) --delay 2 $(backspaces 80)
      x type $(to) --delay 8 "song.wav"
      x mousemove --window "$wid" $(spot) click 1 mousemove --window "$wid" $(spot) click 1
    else x mousemove --window "$wid" $(spot) click --repeat 2 --delay 40 1
    fi
    sleep "0.0$((RANDOM % 4))5"
  done

  # SDL turns SIGTERM into its quit event: the program's normal end.
  local alive=0 limit=60 how
  [ "$BUILD" = release ] || limit=180
  [ "$BUILD" = memcheck ] && limit=600
  if kill -0 "$vpid" 2>/dev/null; then
    alive=1
    kill -TERM "$vpid"
    for _ in $(seq $((limit * 10))); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$vpid" 2>/dev/null; then kill -KILL "$vpid"; status="hung at exit (killed)"; fi
  fi
  wait "$vpid"; rc=$?; vpid=""
  if [ -z "$status" ]; then
    if [ $rc -gt 128 ]; then status="signal $((rc - 128)) ($(kill -l $((rc - 128))))"; else status="exit code $rc"; fi
  fi
  if [ -z "$wid" ]; then how="no window"; elif [ $alive = 1 ]; then how="survived"
  elif [ $rc = 0 ]; then how="ended by itself"; else how="died"; fi

  local failed=0
  local pattern='Invalid (read|write|free)|Mismatched free|Source and destination overlap|ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer|runtime error:|malloc\(\)|free\(\)|realloc\(\)|double free|corrupted|terminate called|Segmentation fault|FATAL: |CHECK failed|Sanitizer: library'
  local logs=("$dir/vistrel.err" "$dir/vistrel.out")
  compgen -G "$dir/tsan.*" >/dev/null && logs+=("$dir"/tsan.*)
  [ -e "$dir/memcheck.log" ] && logs+=("$dir/memcheck.log")
  {
    echo "session $n: $how after $((SECONDS - t0)) s, $events input commands; $status"
    if grep -qE "$pattern" "${logs[@]}"; then
      failed=1
      echo "  reports:"
      grep -hoE "$pattern" "${logs[@]}" | sort | uniq -c | sed 's/^/   /'
      grep -hE '^SUMMARY:' "${logs[@]}" | sort | uniq -c | sed 's/^/   /'
    fi
    [ -e "$dir/run/_error.txt" ] && { failed=1; echo "  _error.txt:"; head -5 "$dir/run/_error.txt" | sed 's/^/    /'; }
    if [ "$how" = "no window" ] || [ "$how" = died ] || [ $rc -ne 0 ]; then failed=1; fi
    if [ $failed = 1 ]; then
      echo "  stderr (last lines):"; tail -8 "$dir/vistrel.err" | sed 's/^/    /'
      echo "  stdout (last lines):"; tail -4 "$dir/vistrel.out" | sed 's/^/    /'
      if compgen -G "$dir/tsan.*" >/dev/null; then
        echo "  TSan log (last lines):"; tail -n 3 "$dir"/tsan.* | sed 's/^/    /'
      fi
      echo "  kept: $dir"
    fi
  } >"$dir/report.txt"
  if [ $failed = 0 ]; then rm -rf "$dir/run"; touch "$dir/passed"; fi
}

echo "vistrel ($BUILD): $SESSIONS session(s) of $DURATION s, $PARALLEL at a time, seed $SEED, in $BASE"
session_pids=()
trap 'kill "${session_pids[@]}" 2>/dev/null; wait; exit 1' INT TERM
failures=0
for n in $(seq "$SESSIONS"); do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n; done
  run_session "$n" &
  session_pids+=($!)
done
wait
for n in $(seq "$SESSIONS"); do
  cat "$BASE/session-$n/report.txt" 2>/dev/null || echo "session $n: no report"
  if [ -e "$BASE/session-$n/passed" ]; then rm -rf "$BASE/session-$n"; else failures=$((failures + 1)); fi
done
echo "$((SESSIONS - failures)) of $SESSIONS session(s) passed"
if [ $failures = 0 ] && [ -z "$KEEP" ]; then rm -rf "$BASE"; fi
[ $failures = 0 ]
