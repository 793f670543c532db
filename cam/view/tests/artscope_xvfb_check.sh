#!/bin/sh
# Check of the CAM view artscope in a real window: the test driver artscope_harness loads a small
# Gerber file ("GERBER") and draws its window on the offscreen platform (the expected frame),
# then runs on the same file under Xvfb (xcb platform, the offscreen tests' window: pinned font,
# client area 320 x 240 at 40, 30); the X screen is dumped with xwd, the window's client area cut
# out and compared pixel by pixel with the offscreen frame (scripts/xvfb-window.sh, as the layout
# editor's check layout/editor/tests/lyt_xvfb_check.sh).
# Then the dialogs on a screen of 1024 x 768 pixels: artscope_harness (mode "dialogs") runs the
# parameter dialog (5001) in its tab layout and in its one-page layout (95001), the display
# settings (5000), the aperture table (303) and the aperture report (402) on the loaded file and
# reports each dialog's frame once it has been shown for a second; each is dumped with xwd and
# must lie inside the screen and show something inside its frame (at least 500 pixels that
# differ from its background colour), as win/tests/vis_boxes_xvfb_check.sh checks the library's
# boxes. The cut-outs are kept as <build>/xvfb/artscope_<id>.png for a look.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: cam/view/tests/artscope_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame and every dialog fits the screen with its
# content; otherwise 1 with the differences and the work directory that holds the data, the
# screen dump, the cut-out and both frames.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
name=artscope_xvfb_check
. "$root/scripts/xvfb-needs.sh"
build=$(cd "$build" && pwd)
harness=$build/bin/artscope_harness
compare=$build/tests/shl_xvfbdrv
pic=$build/tests/vis_xvfbpic
xvfb_needbuilt "artscope_harness, shl_xvfbdrv and vis_xvfbpic" "$harness" "$compare" "$pic"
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
else
  echo "$name: FAILED (data, screen dump, cut-out and frames in $work)"
fi

# The dialogs, each reported by the driver and cancelled once its picture is taken.
shots=$build/xvfb
mkdir -p "$shots" "$work/dialogs"
dialogs="5001 95001 5000 303 402"
drc=0
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/dialogs" xvfb-run -a \
  -s "-screen 0 1024x768x24 -nolisten tcp" sh -c '
  harness=$1 pic=$2 work=$3 shots=$4 bin=$5 data=$6 dialogs=$7
  cd "$work"
  "$harness" dialogs "$work" "$bin" "$data" GERBER $dialogs >"$work/run.log" 2>&1 &
  pid=$!
  rc=0
  for want in $dialogs; do
    n=0
    until [ -f "$work/ready" ]; do
      if ! kill -0 $pid 2>/dev/null; then
        echo "artscope_harness ended before dialog $want was shown:"
        cat "$work/run.log"
        exit 1
      fi
      n=$((n + 1))
      if [ $n -gt 600 ]; then
        echo "dialog $want was not shown within 60 s"
        kill $pid
        exit 1
      fi
      sleep 0.1
    done
    read kind x y w h <"$work/ready"
    if [ "$kind" != "$want" ]; then
      echo "artscope_harness showed a box of $kind where dialog $want was expected"
      kill $pid
      exit 1
    fi
    xwd -root -silent -out "$work/screen.xwd"
    "$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$shots/artscope_$kind.png" >/dev/null ||
      true
    if out=$("$pic" shows "$work/screen.xwd" "$x" "$y" "$w" "$h" 500); then
      echo "dialog $kind ($w x $h at $x, $y): $out"
    else
      echo "dialog $kind ($w x $h at $x, $y) does not fit the screen or shows nothing: $out"
      rc=1
    fi
    rm -f "$work/ready"
    touch "$work/next"
  done
  wait $pid || { echo "artscope_harness ended with $?:"; cat "$work/run.log"; rc=1; }
  exit $rc
' check "$harness" "$pic" "$work/dialogs" "$shots" "$build/bin/" "$work/data.gbr" "$dialogs" ||
  drc=$?

if [ $drc -eq 0 ]; then
  echo "$name: every dialog fits the 1024 x 768 screen and shows its content (pictures in $shots)"
else
  echo "$name: FAILED dialogs (pictures in $shots, log in $work/dialogs)"
  rc=1
fi
[ $rc -eq 0 ] && rm -rf "$work"
exit $rc
