#!/bin/sh
# One question of a real program answered by its letter key on the X server (run inside
# xvfb-run, Xvfb started with -fbdir XVFB_FBDIR): starts the program, waits until its question
# box is on the screen (the smallest visible window of the program's window class CLASS that is
# at least 100 x 50 pixels), gives it a second to be drawn, looks at it (xvfb_looks: inside the
# screen and showing its content; kept as SHOTS/PREFIX-question.png), gives it the focus and
# presses KEY with xdotool. Then it waits for the file WORK/DONE that the program writes after the
# question was answered, keeps the screen as SHOTS/PREFIX-KEY.png and ends the program; its
# output goes to WORK/NAME.log.
#
# Usage: scripts/xvfb-question.sh NAME CLASS PIC SHOTS PREFIX WORK DONE KEY PROGRAM [ARGUMENT...]
# PIC is the picture tool vis_xvfbpic; KEY an xdotool key name (j, J, n, a, alt+j). DONE "-"
# waits for the program to end instead of a file. With XVFB_PRELUDE set, its xdotool keys are
# pressed in the program's first window once it shows (what makes the program ask). Exit 0 when
# the box showed its content and the program wrote DONE (or ended) after the key; 1 otherwise.
set -eu
name=$1 class=$2 pic=$3 shots=$4 prefix=$5 work=$6 done=$7 key=$8
shift 8
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-steps.sh"
rm -f "$work/$done"
"$@" >"$work/$name.log" 2>&1 &
pid=$!
rc=0
# box is set to "ID X Y W H" of the question box once it is there: the smallest visible window of
# the class at least 100 x 50 pixels, smaller than the largest one (the main window, which shows
# first, and its inner windows are as large as it).
boxshown() {
  box=
  best=
  most=0
  for id in $(xdotool search --onlyvisible --class "^$class\$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    [ "${WIDTH:-0}" -ge 100 ] && [ "${HEIGHT:-0}" -ge 50 ] || continue
    area=$((WIDTH * HEIGHT))
    [ $area -gt $most ] && most=$area
    if [ -z "$best" ] || [ $area -lt $best ]; then
      best=$area
      box="$id $X $Y $WIDTH $HEIGHT"
    fi
  done
  [ -n "$box" ] && [ "$best" -lt $most ]
}
if [ -n "${XVFB_PRELUDE:-}" ]; then
  mainshown() { main=$(xdotool search --onlyvisible --class "^$class\$" 2>/dev/null | head -n 1); [ -n "$main" ]; }
  xvfb_wait $pid "$name" "its window" "$work/$name.log" mainshown || exit 1
  sleep 1
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key --clearmodifiers $XVFB_PRELUDE
fi
xvfb_wait $pid "$name" "its question" "$work/$name.log" boxshown || exit 1
sleep 1
set -- $box
id=$1 x=$2 y=$3 w=$4 h=$5
xvfb_looks "$pic" "$work/screen.xwd" "$shots/$prefix-question.png" "$name: question" \
  "$x" "$y" "$w" "$h" || rc=1
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
xdotool key --clearmodifiers "$key"
answered() {
  if [ "$done" = - ]; then
    ! kill -0 $pid 2>/dev/null
  else
    test -f "$work/$done"
  fi
}
if [ "$done" = - ]; then
  # xvfb_wait treats the end of the program as a failure: polled here.
  n=0
  while kill -0 $pid 2>/dev/null && [ $n -lt 600 ]; do
    n=$((n + 1))
    sleep 0.1
  done
fi
if answered || { [ "$done" != - ] && xvfb_wait $pid "$name" "the end of the question after $key" \
  "$work/$name.log" answered; }; then
  sleep 1
  set -- $(xdpyinfo | awk '/dimensions:/ {split($2, a, "x"); print a[1], a[2]}')
  xvfb_dump "$work/answer.xwd" &&
    "$pic" crop "$work/answer.xwd" 0 0 "$1" "$2" "$shots/$prefix-$key.png" >/dev/null 2>&1 || true
  if [ "$done" = - ]; then
    echo "$name: $key answered the question: the program ended"
  else
    echo "$name: $key answered the question: $(cat "$work/$done")"
  fi
else
  rc=1
fi
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
exit $rc
