#!/bin/sh
# Check of the packager partmap in a real window: lets the test driver partmap_harness run an
# automatic run on the offscreen platform (the run stops at its header, the design naming no
# library: the text window shows the header and the shell waits in its menu) and write that
# frame, then runs the driver the same way under Xvfb (xcb platform, the offscreen tests'
# window: pinned font, client area 640 x 400 at 40, 30), dumps the X screen with xwd, cuts out
# the window's client area and compares it pixel by pixel with the offscreen frame
# (shl_xvfbdrv compare). The frame buffer of the window on the X server is compared too, so that
# a message tells a drawing difference from a display difference.
# The cut-out client area is kept as <build>/xvfb/partmap.png.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: apps/partmap/tests/partmap_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=partmap_xvfb_check
. "$root/scripts/xvfb-needs.sh"
harness=$build/bin/partmap_harness
compare=$build/tests/shl_xvfbdrv
xvfb_needbuilt "partmap_harness and shl_xvfbdrv" "$harness" "$compare"
xvfb_workdir
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0
unset VUX_CFGBAKE

# The expected frame: the driver on the offscreen platform (exit 1: the run stopped).
rc=0
(cd "$work" && QT_QPA_PLATFORM=offscreen "$harness" --frame "$work/offscreen.png" "*runpacka*" \
  "$build/bin/" design.ddb >"$work/offscreen.log" 2>&1) || rc=$?
if [ $rc -ne 1 ] || [ ! -f "$work/offscreen.png" ]; then
  echo "partmap_xvfb_check: partmap_harness did not draw its frame offscreen (exit $rc):"
  cat "$work/offscreen.log"
  exit 1
fi

rc=0
(cd "$work" && "$root/scripts/xvfb-window.sh" partmap "$compare" "$work/offscreen.png" "$work" \
  "$harness" --hold "$work" "*runpacka*" "$build/bin/" design.ddb) || rc=$?

# The window's client area as the X server showed it stays for a look.
mkdir -p "$build/xvfb"
[ -f "$work/client.png" ] && cp "$work/client.png" "$build/xvfb/partmap.png"
if [ $rc -eq 0 ]; then
  echo "partmap_xvfb_check: the window on the X server shows the offscreen frame of the run" \
    "(picture in $build/xvfb/partmap.png)"
  rm -rf "$work"
else
  echo "partmap_xvfb_check: FAILED (screen dump, cut-out and frames in $work)"
fi
exit $rc
