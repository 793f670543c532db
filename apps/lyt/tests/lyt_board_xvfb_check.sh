#!/bin/sh
# Check of the layout editor lyt as a user starts it on the demo board, in a real window under
# Xvfb (xcb platform): the demo's conversion of demo/board.cdi with fremdin, then
#   lyt "*runlyt*" <build>/bin/ board.ddb board
# with the program directory's data files (lyt.dat with the colour table "standard", lyt.fnt,
# cfgbake.dat) and nothing of the user's (data folders and window placement in the work
# directory). Every half second (at most 60 s) the screen is dumped with xwd and the main window's
# client area (found by its class "lyt" with xwininfo) is looked at, until it holds at least 50
# pixels in each colour that the table "standard" gives the board's items on the black work area:
# pads and vias (all signal layers, palette slot 14, FFFF00), airlines (slot 11, 00FFFF), part
# outlines and names (documentary layers, side 2: slot 6, 999900) and the workspace frame (slot 8,
# 666666). The client area is kept as <build>/xvfb/board.png for a look.
# Needs xvfb-run and xauth (xvfb, xauth), xwd (x11-apps) and xwininfo (x11-utils); without
# xvfb-run it is skipped.
#
# The CAM processor, which shows the board through the same display with the same colour table,
# runs the same check as "cam" "*runcam*" (apps/cam/tests/cam_xvfb_check.sh); its picture
# is <build>/xvfb/cam-board.png.
#
# Usage: apps/lyt/tests/lyt_board_xvfb_check.sh [build directory [program]]
#        (default: build, lyt; program lyt or cam)
# Exit 0 when the window shows the board in those colours; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
prog=${2:-lyt}
case $prog in
lyt) name=lyt_board_xvfb_check shot=board.png ;;
cam) name=cam_xvfb_check shot=cam-board.png ;;
*)
  echo "lyt_board_xvfb_check: unknown program $prog"
  exit 1
  ;;
esac
. "$root/scripts/xvfb-needs.sh"
xvfb_needtools xwininfo
pic=$build/tests/vis_xvfbpic
xvfb_needbuilt "$prog, fremdin, lytdat_dat and vis_xvfbpic" "$build/bin/$prog" "$build/bin/fremdin" "$build/bin/lyt.dat" "$pic"
xvfb_workdir
shots=$build/xvfb
mkdir -p "$shots"
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR="$work" VUXTMP="$work"
export VUX_WINLIB="$work/vuxwin.dat" XDG_DATA_HOME="$work/user" XDG_DATA_DIRS="$work/common"
unset WAYLAND_DISPLAY VUX_LYTLIB VUX_FONTLIB VUX_CFGBAKE VUX_PROGDIR

xvfb_demoboard "$work"

rc=0
"$root/scripts/xvfb-run.sh" "-screen 0 800x800x24 -dpi 100 -nolisten tcp" sh -c '
  bin=$1 pic=$2 work=$3 shots=$4 prog=$5 shot=$6
  cd "$work"
  "$bin/$prog" "*run$prog*" "$bin/" board.ddb board >"$work/run.log" 2>&1 &
  pid=$!
  n=0 rc=1
  while [ $n -lt 120 ]; do
    n=$((n + 1))
    sleep 0.5
    if ! kill -0 $pid 2>/dev/null; then
      echo "$prog ended before it showed the board:"
      cat "$work/run.log"
      exit 1
    fi
    # The main window: the largest window of the class of the program (message boxes are smaller).
    geo=$(xwininfo -root -tree | awk "/\\(\"$prog\" \"$prog\"\\)/ {print \$(NF-1)}" |
      awk -Fx "{split(\$2, a, \"+\"); print \$1 * a[1], \$1, a[1], a[2], a[3]}" | sort -n | tail -n 1)
    [ -n "$geo" ] || continue
    set -- $geo
    w=$2 h=$3 x=$4 y=$5
    xwd -root -silent -out "$work/screen.xwd"
    if out=$("$pic" colours "$work/screen.xwd" "$x" "$y" "$w" "$h" 50 FFFF00 00FFFF 999900 666666); then
      rc=0
      break
    fi
  done
  "$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$shots/$shot" >/dev/null 2>&1 || true
  echo "main window ($w x $h at $x, $y): $out"
  kill $pid
  wait $pid 2>/dev/null || true
  exit $rc
' check "$build/bin" "$pic" "$work" "$shots" "$prog" "$shot" || rc=$?

if [ $rc -eq 0 ]; then
  echo "$name: $prog shows the demo board in the colours of the table standard" \
    "(picture in $shots/$shot)"
  rm -rf "$work"
else
  echo "$name: FAILED (picture in $shots/$shot, log in $work)"
fi
exit $rc
