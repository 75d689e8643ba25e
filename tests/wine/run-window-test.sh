#!/usr/bin/env bash
# Runs a window test under Wine on a private X display. The test saves its screenshot as the
# BMP named here (VENTRIX_SCREENSHOT); a PNG of it is made beside it when ImageMagick is there.
#   run-window-test.sh SCREENSHOT.bmp PREFIX PROGRAM [ARGS...]
set -euo pipefail
bmp=$1
shift
# Further pictures, named by VENTRIX_..._SCREENSHOT variables of the environment, get a PNG
# beside them too.
pictures=("$bmp")
for variable in $(compgen -v | grep '^VENTRIX_.*_SCREENSHOT$' || true); do
  pictures+=("${!variable}")
done
for picture in "${pictures[@]}"; do
  rm -f "$picture" "${picture%.bmp}.png"
done
status=0
VENTRIX_SCREENSHOT=$bmp "$(dirname "$0")/../../scripts/wine.sh" run-x "$@" || status=$?
for picture in "${pictures[@]}"; do
  if [ -f "$picture" ] && command -v convert >/dev/null; then
    convert "$picture" "${picture%.bmp}.png"
    echo "screenshot: ${picture%.bmp}.png"
  fi
done
exit "$status"
