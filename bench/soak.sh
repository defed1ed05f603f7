#!/usr/bin/env bash
# Runs the real optimised vistrel program for a long time under a private
# Xvfb, with our music playing into a private PulseAudio null sink, samples
# its resident memory (VmRSS) every ten seconds and reports the growth per
# minute after the first minute (least-squares slope); then closes it as the
# desktop does and checks that it ended cleanly.
#   bench/soak.sh live MINUTES [--every S] [--keep DIR]
#       the live picture for MINUTES; a style from the control panel's list
#       is clicked every S seconds (default 5)
#   bench/soak.sh record MINUTES [--every S] [--keep DIR]
#       an offline recording of a song of MINUTES, whose timed labels change
#       the style every S seconds; the frames are counted and deleted as
#       they come, and the run ends when the recording is done
# The run folder, the program's output and the samples (rss.tsv: seconds,
# VmRSS and RssAnon in kB) are kept under DIR, or when something went wrong; the exit code is
# non-zero when the program died, hung, reported an error or did not end
# cleanly.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
ROOT="$VISTREL_ROOT"
source "$ROOT/tools/test_env.sh"
source "$ROOT/bench/whole_program.sh"

usage() { sed -n 7,13p "${BASH_SOURCE[0]}" | sed 's/^# //'; exit 2; }
MODE="${1:-}" MINUTES="${2:-}"
[ "$MODE" = live ] || [ "$MODE" = record ] || usage
[[ "$MINUTES" =~ ^[0-9]+$ ]] && [ "$MINUTES" -gt 0 ] || usage
shift 2
EVERY=5 KEEP=""
while [ $# -gt 0 ]; do
  case "$1" in
    --every) EVERY="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$EVERY" =~ ^[0-9]+$ ]] && [ "$EVERY" -ge 3 ] || usage

vistrel_install "${VISTREL_PACKAGES[@]}" xvfb xauth pulseaudio pulseaudio-utils xdotool sox || exit 1
# The build of bench/stress.sh: the program as users run it.
vistrel_build_program "$ROOT/build/stress-release" -DCMAKE_BUILD_TYPE=Release || exit 1

if [ -n "$KEEP" ]; then
  mkdir -p "$KEEP" && DIR="$(cd "$KEEP" && pwd)"
else
  DIR="$(mktemp -d /tmp/vistrel-soak.XXXXXX)"
fi
RUN="$DIR/run" OUT="$DIR/vistrel.out" SAMPLES="$DIR/rss.tsv"
rm -rf "$RUN" "$DIR/frames" && mkdir -p "$DIR/frames"
vistrel_prepare_run_folder "$RUN"
MUSIC="$DIR/music.wav"
vistrel_make_music "$MUSIC" || exit 1

# The panel's places at 1000 x 700 with Vera 12, as the program-window tests
# know them: the style list's items, and the video panel's road to a recording.
STYLE_X=20 STYLE_Y=(33 52 71 90)
VIDEO_SWITCH=(40 407) LOAD=(904 628) LABELS=(915 650) LABELS_OK=(438 189) RECORD=(930 672)
AWAY=(600 350)
mapfile -t STYLES < <(find "$RUN/styles" -maxdepth 1 -name '*.txt' -printf '%f\n' | sed 's/\.txt$//' | sort)
[ ${#STYLES[@]} -ge 2 ] || { echo "fewer than two styles in $RUN/styles"; exit 1; }
[ ${#STYLES[@]} -le ${#STYLE_Y[@]} ] || STYLES=("${STYLES[@]:0:${#STYLE_Y[@]}}")

printf '[Vistrel]\r\nshowLog = 1\r\nresolution = 1000;700\r\n\r\n[Record]\r\nSaveVideoFramesTo = %s\r\n\r\n' \
  "$DIR/frames" >"$RUN/settings.txt"
LENGTH=$((MINUTES * 60))
if [ "$MODE" = record ]; then
  # The session's song: our music, mono at the program's own rate.
  repeats=$(awk -v want="$LENGTH" -v have="$(soxi -D "$MUSIC")" 'BEGIN { print int(want / have) + 1 }')
  sox "$MUSIC" -r 16000 -c 1 -b 16 "$RUN/song.wav" repeat "$repeats" trim 0 "$LENGTH" || exit 1
  # One style label per step: it changes the style over two seconds at its
  # start and holds it until the next one begins.
  {
    printf '[RecordSession]\r\nwaveFile = song.wav\r\n\r\n'
    for ((k = 0; k * EVERY < LENGTH; k++)); do
      printf '[Label_%d]\r\nLabelType = 2\r\nPosition = 0;0;0\r\nFadeInData = %d;2;0\r\nFadeOutData = %d;0;0\r\nStylename = %s\r\n\r\n' \
        "$k" $((k * EVERY)) $((k * EVERY + EVERY - 1)) "${STYLES[k % ${#STYLES[@]}]}"
    done
  } >"$RUN/settingsSession.txt"
fi

# The servers' files stay short under /tmp: a socket path has a length limit.
vistrel_start_display "$VISTREL_ENV_DIR/x" || exit 1
vistrel_start_sound_server "$VISTREL_ENV_DIR/pulse" 44100 2 || exit 1
vistrel_play_music "$MUSIC" "$DIR/music.log"

VPID=""
stop_program() { [ -n "$VPID" ] && kill -KILL "$VPID" 2>/dev/null; }
trap 'stop_program; vistrel_env_cleanup' EXIT
trap 'exit 1' INT TERM

# Mesa's software renderer with its usual threads, as a user has it.
(cd "$RUN" && exec env -u LP_NUM_THREADS "$PROGRAM" >"$OUT" 2>&1) &
VPID=$!
T0=$(date +%s)
WID="$(vistrel_program_window "$VPID")" || { echo "no window:"; tail -20 "$OUT"; exit 1; }
x() { xdotool "$@" >/dev/null 2>&1; }
at() { x mousemove --window "$WID" "$1" "$2"; }
# A control takes clicks once a frame has shown it under the mouse.
click_at() { at "$1" "$2"; sleep 0.7; x click 1; sleep 0.3; }
count() { grep -c -- "$1" "$OUT"; }

(
  while kill -0 "$VPID" 2>/dev/null; do
    # The resident total, and its anonymous part (heap and the like, without
    # the pages of mapped files such as the libraries).
    rss=$(awk '/^VmRSS:/ {r = $2} /^RssAnon:/ {a = $2} END {if (r != "") print r, a}' "/proc/$VPID/status" 2>/dev/null)
    [ -n "$rss" ] && echo "$(($(date +%s) - T0)) $rss"
    sleep 10
  done
) >"$SAMPLES" &
SAMPLER=$!
VISTREL_STARTED_PIDS+=($SAMPLER)

alive() { kill -0 "$VPID" 2>/dev/null; }
clicks=0 frames=0 note=""
# Finished frames are counted and deleted: a long song would fill the disk.
drop_frames() {
  local names
  names="$(find "$DIR/frames" -maxdepth 1 -type f ! -name '*.tmp*' -print)"
  [ -z "$names" ] && return
  frames=$((frames + $(wc -l <<<"$names")))
  xargs -d '\n' rm -f <<<"$names"
}

if [ "$MODE" = live ]; then
  at "${AWAY[@]}"
  deadline=$((T0 + LENGTH))
  i=0
  while alive && [ "$(date +%s)" -lt "$deadline" ]; do
    sleep "$EVERY"
    i=$(((i + 1) % ${#STYLES[@]}))
    # Near the left edge the panel shows; the click picks the next style.
    click_at "$STYLE_X" "${STYLE_Y[i]}"
    at "${AWAY[@]}"
    clicks=$((clicks + 1))
  done
  note="$clicks style clicks, \"Style Changed\" logged $(count 'Style Changed') times"
else
  started=0
  for attempt in 1 2 3; do
    alive || break
    # The session's song is already in the path field: load it, take the
    # labels with the label editor's OK, record.
    at "${VIDEO_SWITCH[@]}"; sleep 1.5
    click_at "${VIDEO_SWITCH[@]}"; sleep 1
    click_at "${LOAD[@]}"; sleep 1
    click_at "${LABELS[@]}"; sleep 2
    click_at "${LABELS_OK[@]}"; sleep 1
    click_at "${RECORD[@]}"
    for _ in $(seq 100); do
      [ "$(count 'RecordSession.Start - done')" -gt 0 ] && { started=1; break; }
      sleep 0.2
    done
    [ $started = 1 ] && break
    # Back to a known state: the video panel may be open or closed.
    at "${AWAY[@]}"; sleep 3
  done
  at "${AWAY[@]}"
  [ $started = 1 ] || { echo "the recording did not start:"; tail -20 "$OUT"; KEEP="${KEEP:-$DIR}"; exit 1; }
  while alive && [ "$(count 'recording... done')" -eq 0 ]; do
    sleep 10
    drop_frames
  done
  drop_frames
  note="song of $LENGTH s recorded in $(($(date +%s) - T0)) s: $frames frames, \"Style Changed\" logged $(count 'Style Changed') times"
fi

# SDL turns SIGTERM into its quit event, as when the desktop closes the window.
status=""
if alive; then
  kill -TERM "$VPID"
  for _ in $(seq 600); do alive || break; sleep 0.1; done
  if alive; then kill -KILL "$VPID"; status="hung at exit (killed)"; fi
else
  status="ended before it was closed"
fi
wait "$VPID"; rc=$?; VPID=""
kill "$SAMPLER" 2>/dev/null; wait "$SAMPLER" 2>/dev/null
ELAPSED=$(($(date +%s) - T0))

failed=0
[ -z "$status" ] || failed=1
[ $rc -eq 0 ] || { failed=1; status="${status:+$status, }exit code $rc"; }
PATTERN='wird noch verwendet|terminate called|Segmentation fault|double free|corrupted|Fehler'
problems="$(grep -E "$PATTERN" "$OUT" | sed 's/^[^|]*| //' | sort | uniq -c | sort -rn | head -10)"
[ -z "$problems" ] || failed=1
[ -e "$RUN/_error.txt" ] && failed=1
grep -q "GameEngine closed" "$OUT" || { failed=1; status="${status:+$status, }no \"GameEngine closed\""; }

echo "vistrel soak, $MODE, $MINUTES min: ran $ELAPSED s; $note"
# Start and end figures, and the least-squares slopes of the samples after
# the first minute and of those in the second half of the run: growth that
# only warms up shows in the first and not in the second.
awk -v skip=60 '
  function slope(from, to, r,    i, n, sx, sy, sxx, sxy, x) {
    for (i = 1; i <= NR; i++) {
      if (t[i] < from || t[i] > to) continue
      x = t[i] / 60; n++; sx += x; sy += r[i]; sxx += x * x; sxy += x * r[i]
    }
    if (n < 3 || n * sxx - sx * sx <= 0) return "too few samples"
    return sprintf("%+.3f MB/min over %d samples", (n * sxy - sx * sy) / (n * sxx - sx * sx), n)
  }
  { t[NR] = $1; r[NR] = $2 / 1024; a[NR] = $3 / 1024 }
  END {
    if (NR == 0) { print "RSS: no samples"; exit }
    for (i = 1; i <= NR; i++) if (t[i] >= skip) { s = i; break }
    for (i = 1; i <= NR; i++) if (r[i] > peak) peak = r[i]
    printf "RSS: %.1f MB at %d s (first sample), %.1f MB at %d s (after the first minute), %.1f MB at %d s (last); peak %.1f MB\n",
      r[1], t[1], s ? r[s] : 0, s ? t[s] : 0, r[NR], t[NR], peak
    printf "RssAnon: %.1f MB after the first minute, %.1f MB last\n", s ? a[s] : 0, a[NR]
    print "RSS growth after the first minute: " slope(skip, t[NR], r) "; RssAnon: " slope(skip, t[NR], a)
    print "RSS growth in the second half: " slope(t[NR] / 2, t[NR], r) "; RssAnon: " slope(t[NR] / 2, t[NR], a)
  }' "$SAMPLES"
if [ $failed = 0 ]; then
  echo "clean close: \"GameEngine closed\", exit code 0, no picture still in use, no error logged, no _error.txt"
else
  echo "NOT CLEAN: ${status:-exit code 0}"
  [ -z "$problems" ] || { echo "  in its output:"; sed 's/^/    /' <<<"$problems"; }
  [ -e "$RUN/_error.txt" ] && { echo "  _error.txt:"; head -5 "$RUN/_error.txt" | sed 's/^/    /'; }
  echo "  stdout (last lines):"; tail -5 "$OUT" | sed 's/^/    /'
fi
if [ -n "$KEEP" ] || [ $failed = 1 ]; then echo "kept: $DIR"; else rm -rf "$DIR"; fi
[ $failed = 0 ]
