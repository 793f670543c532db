#!/bin/sh
# Check of the main shell in a real window: runs the shell under Xvfb (xcb platform) with the
# offscreen tests' environment (shl_xvfbdrv hold: pinned font, client area 320 x 240 at 40, 30),
# dumps the X screen with xwd, cuts out the window's client area and compares it pixel by pixel
# with the offscreen golden picture golden/shell_frame.png. The shell's own frame buffer is
# compared too, so that a message tells a drawing difference from a display difference.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: apps/vuxshell/tests/shell_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the golden picture; otherwise 1 with the differences and the
# work directory that holds the screen dump, the cut-out and the frame buffer.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=shell_xvfb_check
. "$root/scripts/xvfb-needs.sh"
driver=$build/tests/shl_xvfbdrv
if [ ! -x "$driver" ]; then
  echo "shell_xvfb_check: $driver missing (build the target shl_xvfbdrv)"
  exit 1
fi
golden=$here/golden/shell_frame.png
xvfb_workdir
export ASAN_OPTIONS=detect_leaks=0
rc=0
"$root/scripts/xvfb-window.sh" "the shell" "$driver" "$golden" "$work" "$driver" hold "$work" || rc=$?

if [ $rc -eq 0 ]; then
  echo "shell_xvfb_check: the window on the X server shows the golden picture"
  rm -rf "$work"
else
  echo "shell_xvfb_check: FAILED (screen dump, cut-out and frame buffer in $work)"
fi
exit $rc
