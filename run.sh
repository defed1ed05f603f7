#!/usr/bin/env bash
# Installs what is missing, builds Vistrel and starts it in its run folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

vistrel_install "${VISTREL_PACKAGES[@]}"
vistrel_build "$VISTREL_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DVISTREL_TESTS=OFF

# The run folder holds the user's settings, styles, pictures and frames; only
# what is missing there is added, nothing the user saved is overwritten.
RUN_DIR="${VISTREL_RUN_DIR:-$HOME/Vistrel}"
"$VISTREL_ROOT/tools/prepare_run_folder.sh" "$RUN_DIR"

cd "$RUN_DIR"
exec "$VISTREL_ROOT/build/release/vistrel"
