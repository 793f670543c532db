#!/bin/sh
# Manual check of the window library on a real X server: starts vis_harness under Xvfb (xcb
# platform), takes a screenshot of the screen, cuts out the main window's client area (320 x 240
# at 40, 30, where the harness places it) and compares it pixel by pixel with the reference
# scene. Needs xvfb-run, xwininfo and ImageMagick (import, compare).
#
# Usage: win/tests/vis_xvfb_check.sh [build directory]     (default: build)
# Prints the number of differing pixels and the screenshot's path; exit 0 when it is 0.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
harness=$build/bin/vis_harness
golden=$here/golden/vis_scene.png
work=$(mktemp -d)
chmod 700 "$work"
unset QT_QPA_PLATFORM
export VUX_WINLIB="$work/vuxwin.dat" XDG_RUNTIME_DIR="$work" ASAN_OPTIONS=detect_leaks=0

"$here/../../scripts/xvfb-run.sh" "-screen 0 800x600x24" sh -c '
  "$1" "*runtest*" "$2/" "$2/frame.png" wait &
  pid=$!
  n=0
  until xwininfo -root -tree | grep -q "Wendmar Plenorix"; do
    n=$((n + 1)); [ $n -gt 100 ] && break; sleep 0.1
  done
  sleep 1
  import -window root "$2/screen.png"
  kill $pid
' check "$harness" "$work"

convert "$work/screen.png" -crop 320x240+40+30 +repage "$work/client.png"
diff=$(compare -metric AE "$work/client.png" "$golden" "$work/diff.png" 2>&1 || true)
echo "differing pixels: $diff (screenshot: $work/screen.png)"
[ "$diff" = "0" ]
