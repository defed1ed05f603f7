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

source "$VISTREL_ROOT/tools/test_env.sh"
vistrel_start_test_env || exit 1

cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)"
