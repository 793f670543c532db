#!/bin/sh
# Check of the window library's message boxes and dialogs in a real window: vis_harness (mode
# "boxes") opens under Xvfb (xcb platform) an error box, a question, the reference parameter
# dialog, a name selection dialog and a file dialog in turn, each the way the programs open
# them, and reports each one's frame on the screen once it has been shown for a second. The
# screen is dumped from the server's frame buffer (xvfb_dump of scripts/xvfb-steps.sh: xwd -root
# misses a box that lies wholly over another window) and each box must show something inside its frame: at
# least 500 pixels that differ from its background colour (its texts, buttons and fields; a box
# left unpainted is one colour only). The cut-outs are kept as <build>/xvfb/<kind>.png.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: win/tests/vis_boxes_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when every box and dialog showed its content; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
name=vis_boxes_xvfb_check
. "$root/scripts/xvfb-needs.sh"
harness=$build/bin/vis_harness
pic=$build/tests/vis_xvfbpic
xvfb_needbuilt "vis_harness and vis_xvfbpic" "$harness" "$pic"
xvfb_workdir
shots=$build/xvfb
mkdir -p "$shots"
mkdir "$work/prog" "$work/fb"
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR="$work"
export VUX_WINLIB="$work/vuxwin.dat" XDG_DATA_HOME="$work/user" XDG_DATA_DIRS="$work/common"
export XVFB_FBDIR="$work/fb"
unset WAYLAND_DISPLAY

rc=0
"$root/scripts/xvfb-run.sh" "-screen 0 800x800x24 -dpi 100 -nolisten tcp -fbdir $work/fb" sh -c '
  harness=$1 pic=$2 work=$3 shots=$4
  . "$5"
  cd "$work"
  "$harness" "*runtest*" "$work/prog/" "$work/unused.png" boxes "$work" >"$work/run.log" 2>&1 &
  pid=$!
  xvfb_showeach $pid vis_harness "$work" "$pic" "$shots" "" box question dialog select file
  rc=$?
  wait $pid || { echo "vis_harness ended with $?:"; cat "$work/run.log"; rc=1; }
  exit $rc
' check "$harness" "$pic" "$work" "$shots" "$root/scripts/xvfb-steps.sh" || rc=$?

if [ $rc -eq 0 ]; then
  echo "vis_boxes_xvfb_check: every message box and dialog showed its content in a real window" \
    "(pictures in $shots)"
  rm -rf "$work"
else
  echo "vis_boxes_xvfb_check: FAILED (pictures in $shots, log in $work)"
fi
exit $rc
