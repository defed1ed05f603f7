#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and runs every test against
# a private Xvfb and a private PulseAudio null sink in the common desktop
# format, then the audio tests again against a second private server whose
# sink has the program's own capture format. Stops exactly what it started.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"
set -e

vistrel_install "${VISTREL_PACKAGES[@]}" "${VISTREL_TEST_PACKAGES[@]}"
BUILD_DIR="$VISTREL_ROOT/build/test"
# Unoptimised: the sanitizers see most and the build is quickest.
vistrel_build "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DVISTREL_SANITIZE=ON -DVISTREL_TESTS=ON -DVISTREL_BENCH=ON
set +e

source "$VISTREL_ROOT/tools/test_env.sh"
vistrel_start_test_env || exit 1

# Every reader of outside bytes, fuzzed for a few seconds each; the inputs
# that fail are kept (tests/fuzz/run.sh says where).
"$VISTREL_ROOT/tests/fuzz/run.sh" 10
fuzz=$?

cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)"
suite=$?

# shellcheck disable=SC2086
vistrel_start_sound_server "$VISTREL_ENV_DIR/pulse-second" $VISTREL_SECOND_SINK || exit 1
echo
echo "Audio tests again, null sink of ${VISTREL_SECOND_SINK% *} Hz, ${VISTREL_SECOND_SINK#* } channel(s) at $PULSE_SERVER"
ctest --output-on-failure -L audio
audio=$?

if [ $fuzz -ne 0 ]; then
  echo "The fuzz step found a fault: see its report above the test summaries."
  exit $fuzz
fi
if [ $suite -ne 0 ]; then
  echo "The whole suite (null sink of ${VISTREL_SINK% *} Hz, ${VISTREL_SINK#* } channel(s)) failed: see its summary above."
  exit $suite
fi
exit $audio
