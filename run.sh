#!/usr/bin/env bash
# Installs what is missing, builds Vistrel and starts it in its run folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

vistrel_install "${VISTREL_PACKAGES[@]}"
vistrel_build "$VISTREL_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DVISTREL_TESTS=OFF

# The run folder holds the user's settings, styles and pictures; only what is
# missing there is copied in, nothing the user saved is overwritten.
RUN_DIR="${VISTREL_RUN_DIR:-$HOME/Vistrel}"
mkdir -p "$RUN_DIR"
if [ -d "$VISTREL_ROOT/data" ]; then
  cp -rn "$VISTREL_ROOT/data/." "$RUN_DIR/"
fi
if [ ! -e "$RUN_DIR/Vera.ttf" ]; then
  cp /usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf "$RUN_DIR/Vera.ttf"
fi

cd "$RUN_DIR"
exec "$VISTREL_ROOT/build/release/vistrel"
