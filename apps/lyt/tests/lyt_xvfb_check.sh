#!/bin/sh
# Check of the layout editor in a real window: converts the demo board (demo/board.cdi) with
# fremdin, lets the test driver lyt_harness draw it on the offscreen platform (the expected
# frame), then runs lyt_harness on the same board under Xvfb (xcb platform, the offscreen
# tests' window: pinned font, client area 320 x 240 at 40, 30), dumps the X screen with xwd,
# cuts out the window's client area and compares it pixel by pixel with the offscreen frame
# (shl_xvfbdrv compare). The frame buffer of the window on the X server is compared too, so
# that a message tells a drawing difference from a display difference.
# The CAM processor and the autorouter program, which show the board through the same display,
# run the same comparison with their own test drivers cam_harness and routix_harness
# (apps/cam/tests/cam_xvfb_check.sh, apps/routix/tests/routix_xvfb_check.sh).
# For lyt then the real program: a start program (compiled by opk) opens the jump dialog of
# askcoord ("Sprung absolut") on a 1024 x 768 screen, which must show its content
# (scripts/xvfb-dialog.sh; the cut-out kept as <build>/xvfb/lyt_real_djabs.png).
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps), for lyt also xwininfo (x11-utils);
# without xvfb-run it is skipped.
#
# Usage: apps/lyt/tests/lyt_xvfb_check.sh [build directory [program]]
#        (default: build, lyt; program lyt, cam or routix: the driver <program>_harness)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the board, the screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
prog=${2:-lyt}
case $prog in
lyt | cam | routix) name=${prog}_xvfb_check ;;
*)
  echo "lyt_xvfb_check: unknown program $prog"
  exit 1
  ;;
esac
. "$root/scripts/xvfb-needs.sh"
harness=$build/bin/${prog}_harness
compare=$build/tests/shl_xvfbdrv
xvfb_needbuilt "${prog}_harness, shl_xvfbdrv and fremdin" "$harness" "$compare" "$build/bin/fremdin"
xvfb_workdir
unset WAYLAND_DISPLAY
export ASAN_OPTIONS=detect_leaks=0
# The suite's font library when the build made it; without it both runs draw without texts.
[ -f "$build/bin/lyt.fnt" ] && export VUX_FONTLIB="$build/bin/lyt.fnt"

# The demo board as the demo's conversion step makes it; each run loads its own copy (a load
# may store the connectivity it generated).
xvfb_demoboard "$work"
cp "$work/board.ddb" "$work/offscreen.ddb"
cp "$work/board.ddb" "$work/window.ddb"

# The expected frame: the driver on the offscreen platform, zoomed to the whole board (101).
if ! QT_QPA_PLATFORM=offscreen "$harness" frame "$work/offscreen.png" "$build/bin/" \
    "$work/offscreen.ddb" board 101 >"$work/offscreen.log" 2>&1; then
  echo "$name: ${prog}_harness could not draw the board offscreen:"
  cat "$work/offscreen.log"
  exit 1
fi

rc=0
"$root/scripts/xvfb-window.sh" "$prog" "$compare" "$work/offscreen.png" "$work" \
  "$harness" hold "$work" "$build/bin/" "$work/window.ddb" board 101 || rc=$?

if [ $rc -eq 0 ]; then
  echo "$name: the window on the X server shows the offscreen frame of the demo board"
else
  echo "$name: FAILED (board, screen dump, cut-out and frames in $work)"
fi

# lyt itself with the jump dialog of askcoord, run by a start program.
# Closed by the window manager at the main menu with the board unchanged, lyt and routix end
# (cam's end command asks its question first, as its menu entry does).
if [ "$prog" != cam ]; then
  xvfb_needbuilt "$prog" "$build/bin/$prog"
  xvfb_needtools openbox wmctrl xdotool
  cp "$work/board.ddb" "$work/close.ddb"
  start='*runlyt*'
  [ "$prog" = routix ] && start='*runcr*'
  if (cd "$work" && XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb "$root/scripts/xvfb-run.sh" \
    "-screen 0 1280x1024x24 -nolisten tcp" "$root/scripts/xvfb-close.sh" "$prog" "$work" \
    "$build/bin/$prog" "$start" "$build/bin/" close.ddb board); then
    echo "$name: $prog ends when its window is closed"
  else
    echo "$name: FAILED: $prog did not end when its window was closed (log in $work)"
    rc=1
  fi
fi

if [ "$prog" = lyt ]; then
  xvfb_needbuilt "lyt, opk and vis_xvfbpic" "$build/bin/lyt" "$build/bin/opk" \
    "$build/tests/vis_xvfbpic"
  xvfb_needtools xwininfo
  real=$work/real
  mkdir -p "$real/fb" "$build/xvfb"
  printf '%s\n' 'void main()' '{' '  double x, y;' '  x = 0.01;' '  y = 0.02;' '  askcoord(x, y, 0);' \
    '}' >"$real/djabs.opk"
  if ! (cd "$real" && "$build/bin/opk" djabs.opk -cp djabs -ulp "$real/prog.vdb") \
    >"$real/opk.log" 2>&1; then
    echo "$name: opk could not compile djabs:"
    cat "$real/opk.log"
    exit 1
  fi
  if (cd "$real" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$real" XVFB_FBDIR="$real/fb" \
    VUX_WINLIB="$real/vuxwin.dat" VUX_OPKLIB="$real/prog.vdb" "$root/scripts/xvfb-run.sh" \
    "-screen 0 1024x768x24 -nolisten tcp -fbdir $real/fb" "$root/scripts/xvfb-dialog.sh" lyt \
    "Sprung absolut" "$build/tests/vis_xvfbpic" "$build/xvfb/lyt_real_djabs.png" "$real" \
    "$build/bin/lyt" "*runlyt*" "$build/bin/" "$work/window.ddb" djabs OPK); then
    echo "$name: lyt itself shows its jump dialog with its content"
  else
    echo "$name: FAILED jump dialog of lyt itself (picture in $build/xvfb, log in $real)"
    rc=1
  fi
fi
[ $rc -eq 0 ] && rm -rf "$work"
exit $rc
