#!/bin/sh
# Check of cam's settings dialogs in real windows: the dialog tests (cam_setall_test: the tabbed
# dialog; cam_setdlg_test: control plot, Gerber and drill dialogs; cam_viewcmd_test: the grid
# dialog and the view commands; cam_layersel_test: the layer popups) run on the X server of Xvfb (xcb platform) instead of the
# offscreen platform, their scripts filling, clicking and confirming each dialog window as a user
# does, and must pass there as they pass headless.
# Needs xvfb-run and xauth; without xvfb-run it is skipped.
#
# Usage: apps/cam/tests/cam_dialogs_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when every test passed in the real windows; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=cam_dialogs_xvfb_check
. "$root/scripts/xvfb-needs.sh"
tests="cam_setdlg_test cam_setall_test cam_viewcmd_test cam_layersel_test"
for t in $tests; do xvfb_needbuilt "$tests" "$build/tests/$t"; done
xvfb_workdir
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR="$work"
export VUX_SOURCE_DIR="$root" VUX_BIN_DIR="$build/bin"
unset WAYLAND_DISPLAY
rc=0
for t in $tests; do
  if "$root/scripts/xvfb-run.sh" "-screen 0 1024x800x24 -dpi 100 -nolisten tcp" \
    "$build/tests/$t" >"$work/$t.log" 2>&1; then
    echo "$t: passed in real windows"
  else
    echo "$t failed in real windows:"
    tail -40 "$work/$t.log"
    rc=1
  fi
done
rm -rf "$work"
exit $rc
