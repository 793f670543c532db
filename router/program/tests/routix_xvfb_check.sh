#!/bin/sh
# Check of the autorouter program routix in a real window: converts the demo board
# (demo/board.cdi) with fremdin, lets the test driver routix_harness draw it on the offscreen
# platform (the expected frame), then runs routix_harness on the same board under Xvfb (xcb
# platform, the offscreen tests' window: pinned font, client area 320 x 240 at 40, 30), dumps the
# X screen with xwd, cuts out the window's client area and compares it pixel by pixel with the
# offscreen frame (shl_xvfbdrv compare), and the window's frame buffer too, so that a message
# tells a drawing difference from a display difference.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: router/program/tests/routix_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the board, the screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=routix_xvfb_check
. "$root/scripts/xvfb-needs.sh"
build=$(cd "$build" && pwd)
harness=$build/bin/routix_harness
compare=$build/tests/shl_xvfbdrv
xvfb_needbuilt "routix_harness, shl_xvfbdrv and fremdin" "$harness" "$compare" "$build/bin/fremdin"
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
  echo "routix_xvfb_check: fremdin could not convert the demo board:"
  cat "$work/fremdin.log"
  exit 1
fi
cp "$work/board.ddb" "$work/offscreen.ddb"
cp "$work/board.ddb" "$work/window.ddb"

# The expected frame: routix_harness on the offscreen platform, zoomed to the whole board (101).
if ! QT_QPA_PLATFORM=offscreen "$harness" frame "$work/offscreen.png" "$build/bin/" \
    "$work/offscreen.ddb" board 101 >"$work/offscreen.log" 2>&1; then
  echo "routix_xvfb_check: routix_harness could not draw the board offscreen:"
  cat "$work/offscreen.log"
  exit 1
fi

rc=0
"$root/scripts/xvfb-window.sh" routix "$compare" "$work/offscreen.png" "$work" \
  "$harness" hold "$work" "$build/bin/" "$work/window.ddb" board 101 || rc=$?

if [ $rc -eq 0 ]; then
  echo "routix_xvfb_check: the window on the X server shows the offscreen frame of the demo board"
  rm -rf "$work"
else
  echo "routix_xvfb_check: FAILED (board, screen dump, cut-out and frames in $work)"
fi
exit $rc
