#!/usr/bin/env bash
# Runs Windows programs under Wine the way the tests need it:
#   wine.sh new-prefix PREFIX          makes a fresh Wine prefix at PREFIX
#   wine.sh run PREFIX PROGRAM [ARGS]  runs PROGRAM in it (no display)
#   wine.sh run-x PREFIX PROGRAM [ARGS] runs PROGRAM in it under a private Xvfb display
#   wine.sh run-display PREFIX PROGRAM [ARGS]
#                                      runs PROGRAM in it on the display named by DISPLAY
#   wine.sh screenshot PREFIX PNG TITLE PROGRAM [ARGS]
#                                      starts PROGRAM under a private Xvfb display, waits for
#                                      its window titled TITLE, saves that window as PNG and
#                                      ends the program
# The kernel here runs no 32-bit code, so the 64-bit loader is called directly. The locale
# is VENTRIX_WINE_LOCALE, zh_CN.UTF-8 unless given: it makes Wine's ANSI code page 936 for a
# program without a code page in its manifest (en_US.UTF-8 makes it 1252).
set -euo pipefail

WINE64=${WINE64:-/usr/lib/wine/wine64}
export WINEDEBUG=-all
# VENTRIX_DLL_OVERRIDES adds overrides of a test's own (Wine reads them from the Unix
# environment of the first process only; its children keep them).
export WINEDLLOVERRIDES="mscoree,mshtml=${VENTRIX_DLL_OVERRIDES:+;$VENTRIX_DLL_OVERRIDES}"
export LC_ALL=${VENTRIX_WINE_LOCALE:-zh_CN.UTF-8}

command=$1
export WINEPREFIX=$2
shift 2

# Makes the prefix show windows as Windows does: Xvfb has no window manager, so Wine draws
# frames and captions itself (Managed=N), and the caption buttons need the fonts of
# fonts-wine. Chinese and Korean text is drawn through the fonts that Wine links to its dialog
# font Tahoma for characters Tahoma lacks; those are named after Windows' own fonts (SimSun
# among them), which only a Chinese locale finds a stand-in for by itself. Making SimSun the
# WenQuanYi font of fonts-wqy-microhei gives every locale the characters instead of boxes. The
# registry is changed with no display and that wineserver ended, since a wineserver started
# without a display breaks the GUI processes that come after it.
prepare_display() {
  if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null ||
     ! grep -q '^"SimSun"="WenQuanYi Micro Hei"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    (unset DISPLAY
     "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
     "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun \
       /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  cp -u /usr/share/wine/fonts/* "$fonts/"
}

case "$command" in
  new-prefix)
    # A prefix is whole once its system folder holds kernel32.dll; a wineboot that stopped
    # short of that (seen once, in a run beside other Wine sessions) is tried again afresh.
    for attempt in 1 2; do
      rm -rf "$WINEPREFIX"
      mkdir -p "$(dirname "$WINEPREFIX")"
      (unset DISPLAY; "$WINE64" wineboot -i >/dev/null 2>&1 || true)
      wineserver -k || true
      wineserver -w || true
      if [ -f "$WINEPREFIX/system.reg" ] &&
         [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; then
        exit 0
      fi
      echo "wine.sh: the new prefix is not whole (attempt $attempt)" >&2
    done
    exit 1
    ;;
  run)
    unset DISPLAY
    "$WINE64" "$@"
    ;;
  run-x)
    wineserver -k 2>/dev/null || true
    prepare_display
    status=0
    xvfb-run -a -s "-screen 0 1280x1024x24" "$WINE64" "$@" || status=$?
    wineserver -k 2>/dev/null || true
    exit "$status"
    ;;
  run-display)
    prepare_display
    "$WINE64" "$@"
    ;;
  screenshot)
    wineserver -k 2>/dev/null || true
    prepare_display
    status=0
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" screenshot-here "$WINEPREFIX" "$@" || status=$?
    wineserver -k 2>/dev/null || true
    exit "$status"
    ;;
  screenshot-here)
    # The inside of "screenshot", on the display it made.
    png=$1
    title=$2
    shift 2
    "$WINE64" "$@" &
    program=$!
    place=""
    for _ in $(seq 300); do
      info=$(xwininfo -name "$title" 2>/dev/null) || info=""
      if grep -q 'Map State: IsViewable' <<<"$info"; then
        place=$(awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
                         /^ *Width/ {w=$2} /^ *Height/ {h=$2}
                         END {gsub(/ /, "", x); gsub(/ /, "", y); gsub(/ /, "", w);
                              gsub(/ /, "", h); print w "x" h "+" x "+" y}' <<<"$info")
        break
      fi
      kill -0 "$program" 2>/dev/null || break
      sleep 0.1
    done
    status=0
    if [ -n "$place" ]; then
      sleep 1  # its first painting
      import -window root -crop "$place" +repage "$png" || status=$?
    else
      echo "wine.sh: no window titled \"$title\" appeared" >&2
      status=1
    fi
    wineserver -k 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    exit "$status"
    ;;
  *)
    echo "usage: wine.sh new-prefix|run|run-x|run-display|screenshot PREFIX [...]" >&2
    exit 2
    ;;
esac
