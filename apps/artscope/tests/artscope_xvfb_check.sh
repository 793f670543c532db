#!/bin/sh
# Check of the CAM view artscope in a real window: the test driver artscope_harness loads a small
# Gerber file ("GERBER") and draws its window on the offscreen platform (the expected frame),
# then runs on the same file under Xvfb (xcb platform, the offscreen tests' window: pinned font,
# client area 320 x 240 at 40, 30); the X screen is dumped with xwd, the window's client area cut
# out and compared pixel by pixel with the offscreen frame (scripts/xvfb-window.sh, as the layout
# editor's check apps/lyt/tests/lyt_xvfb_check.sh).
# Then the dialogs on a screen of 1024 x 768 pixels: artscope_harness (mode "dialogs") runs the
# parameter dialog (5001) in its tab layout and in its one-page layout (95001), the display
# settings (5000), the aperture table (303) and the aperture report (402) on the loaded file and
# reports each dialog's frame once it has been shown for a second; the screen is dumped from the
# server's frame buffer (xvfb_dump of scripts/xvfb-steps.sh) and each dialog must lie inside the
# screen and show something inside its frame (at least 500 pixels that differ from its
# background colour: a black rectangle fails), as win/tests/vis_boxes_xvfb_check.sh checks the
# library's boxes.
# Then the real program artscope (not the driver) on the same screen: a User Language program
# given as its start keyword opens the display settings (menu 5000) or the jump dialog of
# askcoord ("Sprung absolut"); the dialog, found by its title with xwininfo, must show its
# content in the same way (scripts/xvfb-dialog.sh). The cut-outs are kept as <build>/xvfb/artscope_<id>.png (the real
# program's as artscope_real_<name>.png) for a look.
# Needs xvfb-run and xauth (xvfb, xauth), xwd (x11-apps) and xwininfo (x11-utils); without
# xvfb-run it is skipped.
#
# Usage: apps/artscope/tests/artscope_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame and every dialog fits the screen with its
# content; otherwise 1 with the differences and the work directory that holds the data, the
# screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=artscope_xvfb_check
. "$root/scripts/xvfb-needs.sh"
harness=$build/bin/artscope_harness
compare=$build/tests/shl_xvfbdrv
pic=$build/tests/vis_xvfbpic
program=$build/bin/artscope
opk=$build/bin/opk
xvfb_needbuilt "artscope, artscope_harness, opk, shl_xvfbdrv and vis_xvfbpic" "$program" "$harness" \
  "$opk" "$compare" "$pic"
xvfb_needtools xwininfo

xvfb_workdir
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
else
  echo "$name: FAILED (data, screen dump, cut-out and frames in $work)"
fi

# The dialogs, each reported by the driver and cancelled once its picture is taken.
shots=$build/xvfb
mkdir -p "$shots" "$work/dialogs" "$work/fb"
dialogs="5001 95001 5000 303 402"
drc=0
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/dialogs" XVFB_FBDIR="$work/fb" "$root/scripts/xvfb-run.sh" \
  "-screen 0 1024x768x24 -nolisten tcp -fbdir $work/fb" sh -c '
  harness=$1 pic=$2 work=$3 shots=$4 bin=$5 data=$6 dialogs=$7
  . "$8"
  cd "$work"
  "$harness" dialogs "$work" "$bin" "$data" GERBER $dialogs >"$work/run.log" 2>&1 &
  pid=$!
  XVFB_SHOTPREFIX=artscope_ xvfb_showeach $pid artscope_harness "$work" "$pic" "$shots" "dialog " \
    $dialogs
  rc=$?
  wait $pid || { echo "artscope_harness ended with $?:"; cat "$work/run.log"; rc=1; }
  exit $rc
' check "$harness" "$pic" "$work/dialogs" "$shots" "$build/bin/" "$work/data.gbr" "$dialogs" \
  "$root/scripts/xvfb-steps.sh" || drc=$?

if [ $drc -eq 0 ]; then
  echo "$name: every dialog fits the 1024 x 768 screen and shows its content (pictures in $shots)"
else
  echo "$name: FAILED dialogs (pictures in $shots, log in $work/dialogs)"
  rc=1
fi

# The real program: each start program (compiled by opk into the program library the window
# library names) opens one dialog, given as "PROGRAM TITLE".
real=$work/real
mkdir -p "$real/fb"
cp "$work/data.gbr" "$real/"
printf '%s\n' 'void main()' '{' '  vux_callmenu(5000);' '}' >"$real/d5000.opk"
printf '%s\n' 'void main()' '{' '  double x, y;' '  x = 0.01;' '  y = 0.02;' '  askcoord(x, y, 0);' \
  '}' >"$real/djabs.opk"
for p in d5000 djabs; do
  if ! (cd "$real" && "$opk" "$p.opk" -cp "$p" -ulp "$real/prog.vdb") >>"$real/opk.log" 2>&1; then
    echo "$name: opk could not compile $p:"
    cat "$real/opk.log"
    exit 1
  fi
done
rrc=0
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$real" XVFB_FBDIR="$real/fb" VUX_WINLIB="$real/vuxwin.dat" \
  VUX_OPKLIB="$real/prog.vdb" "$root/scripts/xvfb-run.sh" "-screen 0 1024x768x24 -nolisten tcp -fbdir $real/fb" \
  sh -c '
  root=$1 program=$2 pic=$3 work=$4 shots=$5 bin=$6
  shift 6
  cd "$work"
  rc=0
  while [ $# -ge 2 ]; do
    rm -f "$work/vuxwin.dat"
    "$root/scripts/xvfb-dialog.sh" artscope "$2" "$pic" "$shots/artscope_real_$1.png" "$work" \
      "$program" "*rungb*" "$bin" data.gbr "$1" OPK || rc=1
    shift 2
  done
  exit $rc
' check "$root" "$program" "$pic" "$real" "$shots" "$build/bin/" \
  d5000 Anzeigeeinstellungen djabs "Sprung absolut" || rrc=$?

if [ $rrc -eq 0 ]; then
  echo "$name: artscope itself shows its dialogs with their content (pictures in $shots)"
else
  echo "$name: FAILED dialogs of artscope itself (pictures in $shots, logs in $real)"
  rc=1
fi
[ $rc -eq 0 ] && rm -rf "$work"
exit $rc
