#!/usr/bin/env bash
# Installs what is missing, builds Vistrel and starts it in its run folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

vistrel_install "${VISTREL_PACKAGES[@]}"
vistrel_build "$VISTREL_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DVISTREL_TESTS=OFF

# The run folder holds the user's settings, styles and pictures; only what is
# missing there is copied in, nothing the user saved is overwritten. The
# starter styles come only with a new styles folder: a starter the user
# deleted or renamed does not come back.
RUN_DIR="${VISTREL_RUN_DIR:-$HOME/Vistrel}"
mkdir -p "$RUN_DIR"
if [ -d "$VISTREL_ROOT/data" ]; then
  if [ ! -d "$RUN_DIR/styles" ] && [ -d "$VISTREL_ROOT/data/styles" ]; then
    cp -r "$VISTREL_ROOT/data/styles" "$RUN_DIR/styles"
  fi
  for entry in "$VISTREL_ROOT/data/"*; do
    [ "$(basename "$entry")" = styles ] && continue
    cp -rn "$entry" "$RUN_DIR/"
  done
fi
if [ ! -e "$RUN_DIR/Vera.ttf" ]; then
  cp /usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf "$RUN_DIR/Vera.ttf"
fi

cd "$RUN_DIR"
exec "$VISTREL_ROOT/build/release/vistrel"
