#!/bin/sh
# Check of the CAM view artscope in a real window: the test driver artscope_harness loads a small
# Gerber file ("GERBER") and draws its window on the offscreen platform (the expected frame),
# then runs on the same file under Xvfb (xcb platform, the offscreen tests' window: pinned font,
# client area 320 x 240 at 40, 30); the X screen is dumped with xwd, the window's client area cut
# out and compared pixel by pixel with the offscreen frame (scripts/xvfb-window.sh, as the layout
# editor's check layout/editor/tests/lyt_xvfb_check.sh).
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: cam/view/tests/artscope_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the data, the screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=artscope_xvfb_check
. "$root/scripts/xvfb-needs.sh"
build=$(cd "$build" && pwd)
harness=$build/bin/artscope_harness
compare=$build/tests/shl_xvfbdrv
xvfb_needbuilt "artscope_harness and shl_xvfbdrv" "$harness" "$compare"
work=$(mktemp -d)
chmod 700 "$work"
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"

# A square of four lines drawn with D-code 10 and one flash.
printf '%s\n' 'G54D10*' 'X0Y0D02*' 'X2000Y0D01*' 'X2000Y2000D01*' 'X0Y2000D01*' 'X0Y0D01*' \
  'X1000Y1000D03*' 'M02*' >"$work/data.gbr"

# The expected frame: the driver on the offscreen platform, the file management menu shown.
if ! QT_QPA_PLATFORM=offscreen "$harness" frame "$work/offscreen.png" "$build/bin/" \
    "$work/data.gbr" GERBER 1 >"$work/offscreen.log" 2>&1; then
  echo "$name: artscope_harness could not draw offscreen:"
  cat "$work/offscreen.log"
  exit 1
fi

rc=0
"$root/scripts/xvfb-window.sh" artscope "$compare" "$work/offscreen.png" "$work" \
  "$harness" hold "$work" "$build/bin/" "$work/data.gbr" GERBER 1 || rc=$?

if [ $rc -eq 0 ]; then
  echo "$name: the window on the X server shows the offscreen frame of artscope"
  rm -rf "$work"
else
  echo "$name: FAILED (data, screen dump, cut-out and frames in $work)"
fi
exit $rc
