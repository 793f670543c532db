#!/bin/sh
# One program in a real window under Xvfb (xcb platform), compared with an expected picture:
# starts the program, waits for the file WORK/ready that it writes once its window is shown
# ("x y w h" of the client area on the screen), dumps the X screen with xwd and lets the
# comparer (shl_xvfbdrv compare) cut out the client area and compare it pixel by pixel with
# EXPECTED (and the program's frame buffer, WORK/frame.png, so that a message tells a drawing
# difference from a display difference); then touches WORK/stop and waits for the program.
#
# The screen is that of the offscreen platform: 800 x 800 pixels at 96 pixels per inch, which Qt
# gives as 203 x 203 mm; without RandR Qt takes the X screen's size in mm, which Xvfb computes
# from -dpi 100 as 203, so the work area's pixel aspect is the same.
#
# Usage: scripts/xvfb-window.sh NAME COMPARER EXPECTED WORK PROGRAM [ARGUMENT...]
# NAME names the program in messages. Exit 0 when the window shows the expected picture; 1
# otherwise, with the comparer's report and the program's output (WORK/run.log).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
name=$1 compare=$2 expected=$3 work=$4
shift 4
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$here/../scripts/xvfb-run.sh" "-screen 0 800x800x24 -dpi 100 -extension RANDR -nolisten tcp" sh -c '
  name=$1 compare=$2 expected=$3 work=$4
  . "$5"
  shift 5
  "$@" >"$work/run.log" 2>&1 &
  pid=$!
  xvfb_wait $pid "$name" "its window" "$work/run.log" test -f "$work/ready" || exit 1
  read x y w h <"$work/ready"
  # The server may still be taking the first picture: a few dumps half a second apart.
  rc=0
  try=1
  while :; do
    xwd -root -silent -out "$work/screen.xwd"
    if "$compare" compare "$work/screen.xwd" "$x" "$y" "$expected" "$work/frame.png" \
        "$work/client.png" >"$work/compare.txt"; then
      rc=0
      break
    else
      rc=$?
    fi
    [ $try -ge 5 ] && break
    try=$((try + 1))
    sleep 0.5
  done
  cat "$work/compare.txt"
  [ $rc -eq 0 ] || cat "$work/run.log"
  touch "$work/stop"
  wait $pid || { echo "$name ended with $?:"; cat "$work/run.log"; rc=1; }
  exit $rc
' check "$name" "$compare" "$expected" "$work" "$here/xvfb-steps.sh" "$@"
