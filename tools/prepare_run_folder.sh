#!/usr/bin/env bash
# prepare_run_folder.sh RUN_DIR: makes RUN_DIR ready for the program, which
# reads and writes relative to it. Only what is missing is added; nothing the
# user saved there is overwritten. Used by run.sh and by the tests that run
# the program as run.sh does.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUN_DIR="${1:?usage: prepare_run_folder.sh RUN_DIR}"

mkdir -p "$RUN_DIR"
# The starter styles come only with a new styles folder: a starter the user
# deleted or renamed does not come back.
if [ -d "$ROOT/data" ]; then
  if [ ! -d "$RUN_DIR/styles" ] && [ -d "$ROOT/data/styles" ]; then
    cp -r "$ROOT/data/styles" "$RUN_DIR/styles"
  fi
  for entry in "$ROOT/data/"*; do
    [ "$(basename "$entry")" = styles ] && continue
    cp -rn "$entry" "$RUN_DIR/"
  done
fi
if [ ! -e "$RUN_DIR/Vera.ttf" ]; then
  cp /usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf "$RUN_DIR/Vera.ttf"
fi

# Recorded frames go here, so that the first recording needs no set-up.
mkdir -p "$RUN_DIR/frames"

# Every setting the program reads, at its default, in the program's own
# format (CR LF lines, a blank line after each group, numbers with seven
# decimals), except the frames folder. A settings.txt that exists, even as a
# dangling link, is the user's and stays as it is.
settings="$RUN_DIR/settings.txt"
if [ ! -e "$settings" ] && [ ! -L "$settings" ]; then
  printf '%s\r\n' \
    '[Vistrel]' \
    'showLog = 0' \
    'resolution = 900.0000000;600.0000000' \
    'fullscreen = 0' \
    'multisampling = 0' \
    'maxTextureSize = 512' \
    'visualTextureSize = 1024' \
    'showDev = 0' \
    '' \
    '[Record]' \
    'VideoResolution = 320.0000000;200.0000000' \
    'SaveVideoFramesTo = frames/' \
    '' >"$settings.tmp.$$"
  mv -n "$settings.tmp.$$" "$settings"
  rm -f "$settings.tmp.$$"
fi
