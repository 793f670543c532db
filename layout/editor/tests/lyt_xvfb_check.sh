#!/bin/sh
# Check of the layout editor in a real window: converts the demo board (demo/board.cdi) with
# fremdin, lets the test driver lyt_harness draw it on the offscreen platform (the expected
# frame), then runs lyt_harness on the same board under Xvfb (xcb platform, the offscreen
# tests' window: pinned font, client area 320 x 240 at 40, 30), dumps the X screen with xwd,
# cuts out the window's client area and compares it pixel by pixel with the offscreen frame
# (shl_xvfbdrv compare). The frame buffer of the window on the X server is compared too, so
# that a message tells a drawing difference from a display difference.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: layout/editor/tests/lyt_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the board, the screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run missing"
  exit 0
fi
if ! command -v xwd >/dev/null 2>&1; then
  echo "lyt_xvfb_check: xwd missing (Debian package x11-apps)"
  exit 1
fi
build=$(cd "$build" && pwd)
harness=$build/bin/lyt_harness
compare=$build/tests/shl_xvfbdrv
for p in "$harness" "$compare" "$build/bin/fremdin"; do
  if [ ! -x "$p" ]; then
    echo "lyt_xvfb_check: $p missing (build the targets lyt_harness, shl_xvfbdrv and fremdin)"
    exit 1
  fi
done
work=$(mktemp -d)
chmod 700 "$work"
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0
# The suite's font library when the build made it; without it both runs draw without texts.
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"

# The demo board as the demo's conversion step makes it; each run loads its own copy (a load
# may store the connectivity it generated).
cp "$root/demo/board.cdi" "$work/board.cdi"
if ! (cd "$work" && "$build/bin/fremdin" board >fremdin.log 2>&1); then
  echo "lyt_xvfb_check: fremdin could not convert the demo board:"
  cat "$work/fremdin.log"
  exit 1
fi
cp "$work/board.ddb" "$work/offscreen.ddb"
cp "$work/board.ddb" "$work/window.ddb"

# The expected frame: lyt_harness on the offscreen platform, zoomed to the whole board (101).
if ! QT_QPA_PLATFORM=offscreen "$harness" frame "$work/offscreen.png" "$build/bin/" \
    "$work/offscreen.ddb" board 101 >"$work/offscreen.log" 2>&1; then
  echo "lyt_xvfb_check: lyt_harness could not draw the board offscreen:"
  cat "$work/offscreen.log"
  exit 1
fi

# The screen of the offscreen platform: 800 x 800 pixels at 96 pixels per inch, which Qt gives as
# 203 x 203 mm; Xvfb gets the same (without RandR Qt takes the size in mm from -dpi 100).
export QT_QPA_PLATFORM=xcb
rc=0
xvfb-run -a -s "-screen 0 800x800x24 -dpi 100 -extension RANDR -nolisten tcp" sh -c '
  harness=$1 compare=$2 work=$3 bin=$4
  "$harness" hold "$work" "$bin/" "$work/window.ddb" board 101 >"$work/harness.log" 2>&1 &
  pid=$!
  n=0
  until [ -f "$work/ready" ]; do
    if ! kill -0 $pid 2>/dev/null; then
      echo "lyt ended before its window was shown:"
      cat "$work/harness.log"
      exit 1
    fi
    n=$((n + 1))
    if [ $n -gt 600 ]; then
      echo "lyt did not show its window within 60 s"
      kill $pid
      exit 1
    fi
    sleep 0.1
  done
  read x y w h <"$work/ready"
  # The server may still be taking the first picture: a few dumps half a second apart.
  try=1
  while :; do
    xwd -root -silent -out "$work/screen.xwd"
    if "$compare" compare "$work/screen.xwd" "$x" "$y" "$work/offscreen.png" "$work/frame.png" \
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
  [ $rc -eq 0 ] || cat "$work/harness.log"
  touch "$work/stop"
  wait $pid || { echo "lyt ended with $?:"; cat "$work/harness.log"; rc=1; }
  exit $rc
' check "$harness" "$compare" "$work" "$build/bin" || rc=$?

if [ $rc -eq 0 ]; then
  echo "lyt_xvfb_check: the window on the X server shows the offscreen frame of the demo board"
  rm -rf "$work"
else
  echo "lyt_xvfb_check: FAILED (board, screen dump, cut-out and frames in $work)"
fi
exit $rc
