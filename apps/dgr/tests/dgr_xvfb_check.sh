#!/bin/sh
# Check of the schematic editor in a real window: writes the demo plan with schv_demoplan, lets
# the test driver dgr_harness draw it on the offscreen platform (the expected frame), then runs
# dgr_harness on the same plan under Xvfb (xcb platform, the offscreen tests' window: pinned
# font, client area 320 x 240 at 40, 30), dumps the X screen, cuts out the window's client area
# and compares it pixel by pixel with the offscreen frame (shl_xvfbdrv compare).
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: apps/dgr/tests/dgr_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the plan, the screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=dgr_xvfb_check
. "$root/scripts/xvfb-needs.sh"
harness=$build/bin/dgr_harness
compare=$build/tests/shl_xvfbdrv
xvfb_needbuilt "dgr_harness, shl_xvfbdrv and schv_demoplan" "$harness" "$compare" \
  "$build/bin/schv_demoplan"
xvfb_workdir
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"

"$build/bin/schv_demoplan" "$work/offscreen.ddb"
cp "$work/offscreen.ddb" "$work/window.ddb"

# The expected frame: dgr_harness on the offscreen platform, zoomed to the whole plan (101).
if ! QT_QPA_PLATFORM=offscreen "$harness" frame "$work/offscreen.png" "$build/bin/" \
    "$work/offscreen.ddb" top 101 >"$work/offscreen.log" 2>&1; then
  echo "dgr_xvfb_check: dgr_harness could not draw the plan offscreen:"
  cat "$work/offscreen.log"
  exit 1
fi

rc=0
"$root/scripts/xvfb-window.sh" dgr "$compare" "$work/offscreen.png" "$work" \
  "$harness" hold "$work" "$build/bin/" "$work/window.ddb" top 101 || rc=$?

if [ $rc -eq 0 ]; then
  echo "dgr_xvfb_check: the window on the X server shows the offscreen frame of the demo plan"
  rm -rf "$work"
else
  echo "dgr_xvfb_check: FAILED (plan, screen dump, cut-out and frames in $work)"
fi
exit $rc
