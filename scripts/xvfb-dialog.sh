#!/bin/sh
# One dialog of a real program on the X server (run inside xvfb-run, Xvfb started with -fbdir
# XVFB_FBDIR): starts the program, waits until a window of the given title is on the screen,
# gives it a second to be drawn, dumps the screen from the frame buffer (scripts/xvfb-dump.sh),
# keeps the dialog's cut-out as OUT.png and requires the dialog to lie inside the screen and show
# its content: at least 500 pixels that differ from its background colour (a black or empty
# rectangle fails). The program is ended afterwards; its output goes to WORK/NAME.log.
#
# Usage: scripts/xvfb-dialog.sh NAME TITLE PIC OUT.png WORK PROGRAM [ARGUMENT...]
# NAME names the program in messages, PIC is the picture tool vis_xvfbpic. Exit 0 when the
# dialog showed its content; 1 otherwise (or when it did not come within 60 s).
set -eu
name=$1 title=$2 pic=$3 out=$4 work=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
"$@" >"$work/$name.log" 2>&1 &
pid=$!
rc=0
n=0
geo=
# xwininfo's line of a top-level window: ID "TITLE": (CLASS) WxH+X+Y  +ABSX+ABSY.
while [ -z "$geo" ]; do
  if ! kill -0 $pid 2>/dev/null; then
    echo "$name ended before \"$title\" was shown:"
    cat "$work/$name.log"
    exit 1
  fi
  n=$((n + 1))
  if [ $n -gt 600 ]; then
    echo "$name did not show \"$title\" within 60 s"
    kill $pid
    exit 1
  fi
  sleep 0.1
  geo=$(xwininfo -root -tree | sed -n "s/^ *0x[0-9a-f]* \"$title\": ([^)]*) *\([0-9]*\)x\([0-9]*\)[-+][-0-9]*[-+][-0-9]* *+\([-0-9]*\)+\([-0-9]*\).*/\3 \4 \1 \2/p")
done
sleep 1
echo "$geo" >"$work/geometry"
read x y w h <"$work/geometry"
"$here/xvfb-dump.sh" "$work/screen.xwd"
"$pic" crop "$work/screen.xwd" "$x" "$y" "$w" "$h" "$out" >/dev/null || true
if found=$("$pic" shows "$work/screen.xwd" "$x" "$y" "$w" "$h" 500); then
  echo "$name: \"$title\" ($w x $h at $x, $y): $found"
else
  echo "$name: \"$title\" ($w x $h at $x, $y) does not fit the screen or shows nothing: $found"
  rc=1
fi
kill $pid
wait $pid 2>/dev/null || true
exit $rc
