#!/bin/sh
# One dialog of a real program on the X server (run inside xvfb-run, Xvfb started with -fbdir
# XVFB_FBDIR): starts the program, waits until a window of the given title is on the screen,
# gives it a second to be drawn and looks at it (xvfb_looks of scripts/xvfb-steps.sh: it must
# lie inside the screen and show its content; a black or empty rectangle fails), its cut-out
# kept as OUT.png. The program is ended afterwards; its output goes to WORK/NAME.log.
#
# Usage: scripts/xvfb-dialog.sh NAME TITLE PIC OUT.png WORK PROGRAM [ARGUMENT...]
# NAME names the program in messages, PIC is the picture tool vis_xvfbpic. Exit 0 when the
# dialog showed its content; 1 otherwise (or when it did not come within 60 s).
set -eu
name=$1 title=$2 pic=$3 out=$4 work=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-steps.sh"
"$@" >"$work/$name.log" 2>&1 &
pid=$!
rc=0
# xwininfo's line of a top-level window: ID "TITLE": (CLASS) WxH+X+Y  +ABSX+ABSY; geo is set to
# "ABSX ABSY W H" once the window is there.
shown() {
  geo=$(xwininfo -root -tree | sed -n "s/^ *0x[0-9a-f]* \"$title\": ([^)]*) *\([0-9]*\)x\([0-9]*\)[-+][-0-9]*[-+][-0-9]* *+\([-0-9]*\)+\([-0-9]*\).*/\3 \4 \1 \2/p")
  [ -n "$geo" ]
}
xvfb_wait $pid "$name" "\"$title\"" "$work/$name.log" shown || exit 1
sleep 1
echo "$geo" >"$work/geometry"
read x y w h <"$work/geometry"
xvfb_looks "$pic" "$work/screen.xwd" "$out" "$name: \"$title\"" "$x" "$y" "$w" "$h" || rc=1
kill $pid
wait $pid 2>/dev/null || true
exit $rc
