#!/bin/sh
# Check of the main shell in a real window: runs the shell under Xvfb (xcb platform) with the
# offscreen tests' environment (shl_xvfbdrv hold: pinned font, client area 320 x 240 at 40, 30),
# dumps the X screen with xwd, cuts out the window's client area and compares it pixel by pixel
# with the offscreen golden picture golden/shell_frame.png. The shell's own frame buffer is
# compared too, so that a message tells a drawing difference from a display difference.
# Needs xvfb-run and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: launch/vuxshell/tests/shell_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the golden picture; otherwise 1 with the differences and the
# work directory that holds the screen dump, the cut-out and the frame buffer.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run missing"
  exit 0
fi
if ! command -v xwd >/dev/null 2>&1; then
  echo "shell_xvfb_check: xwd missing (Debian package x11-apps)"
  exit 1
fi
driver=$build/tests/shl_xvfbdrv
if [ ! -x "$driver" ]; then
  echo "shell_xvfb_check: $driver missing (build the target shl_xvfbdrv)"
  exit 1
fi
golden=$here/golden/shell_frame.png
work=$(mktemp -d)
chmod 700 "$work"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0

# The screen of the offscreen platform: 800 x 800 pixels at 96 pixels per inch, which Qt gives as
# 203 x 203 mm. The work area's pixel aspect follows from these numbers, so Xvfb gets the same:
# without RandR Qt takes the X screen's size in mm, which Xvfb computes from -dpi 100 as 203.
rc=0
xvfb-run -a -s "-screen 0 800x800x24 -dpi 100 -extension RANDR -nolisten tcp" sh -c '
  driver=$1 work=$2 golden=$3
  "$driver" hold "$work" >"$work/driver.log" 2>&1 &
  pid=$!
  n=0
  until [ -f "$work/ready" ]; do
    if ! kill -0 $pid 2>/dev/null; then
      echo "the shell ended before its window was shown:"
      cat "$work/driver.log"
      exit 1
    fi
    n=$((n + 1))
    if [ $n -gt 600 ]; then
      echo "the shell did not show its window within 60 s"
      kill $pid
      exit 1
    fi
    sleep 0.1
  done
  read x y w h <"$work/ready"
  # The server may still be taking the first picture: a few dumps half a second apart.
  try=1
  while :; do
    xwd -root -silent -out "$work/screen.xwd"
    if "$driver" compare "$work/screen.xwd" "$x" "$y" "$golden" "$work/frame.png" \
        "$work/client.png" >"$work/compare.txt"; then
      rc=0
      break
    else
      rc=$?
    fi
    [ $try -ge 5 ] && break
    try=$((try + 1))
    sleep 0.5
  done
  cat "$work/compare.txt"
  [ $rc -eq 0 ] || cat "$work/driver.log"
  touch "$work/stop"
  wait $pid || { echo "the shell ended with $?:"; cat "$work/driver.log"; rc=1; }
  exit $rc
' check "$driver" "$work" "$golden" || rc=$?

if [ $rc -eq 0 ]; then
  echo "shell_xvfb_check: the window on the X server shows the golden picture"
  rm -rf "$work"
else
  echo "shell_xvfb_check: FAILED (screen dump, cut-out and frame buffer in $work)"
fi
exit $rc
