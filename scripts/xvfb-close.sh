#!/bin/sh
# A window program closed as a user closes it (run inside xvfb-run): a window manager (openbox)
# is started, then the program; once its window is on the screen and drawn, the window manager
# is asked to close it (wmctrl -c, the title bar's close button). At the main menu with an
# unchanged design the program must end at once, with exit code 0, within 10 s; a program that
# keeps running is ended and the check fails. Its output goes to WORK/NAME-close.log.
#
# Usage: scripts/xvfb-close.sh NAME WORK PROGRAM [ARGUMENT...]
# NAME is the program's window class (lyt, routix, cam). Exit 0 when it ended; 1 otherwise.
set -eu
name=$1 work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-steps.sh"
openbox >"$work/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1
"$@" >"$work/$name-close.log" 2>&1 &
pid=$!
shown() { xdotool search --onlyvisible --class "^$name\$" >/dev/null 2>&1; }
xvfb_wait $pid "$name" "its window" "$work/$name-close.log" shown || exit 1
sleep 2
# The window manager closes only a window it manages: under load it may list the window a while
# after the window shows (at most 60 s). Destroying the window instead is not what a user does.
asked() { wmctrl -c "$name" 2>/dev/null; }
xvfb_wait $pid "$name" "its window to the window manager" "$work/$name-close.log" asked || exit 1
n=0
while kill -0 $pid 2>/dev/null && [ $n -lt 100 ]; do
  sleep 0.1
  n=$((n + 1))
done
if kill -0 $pid 2>/dev/null; then
  echo "$name: still running 10 s after its window was closed"
  kill $pid
  exit 1
fi
rc=0
wait $pid || rc=$?
[ $rc -eq 0 ] || { echo "$name: ended with $rc when its window was closed:"; cat "$work/$name-close.log"; exit 1; }
echo "$name: ended with 0 when its window was closed"
