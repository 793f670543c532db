#!/bin/sh
# Manual check of the layout display on a real X server: draws a board with lyv_harness in a
# real window under Xvfb (xcb platform), takes a screenshot, cuts out the main window's client
# area (the top-level window of class "lyv_harness", where xwininfo reports it) and compares it pixel by pixel with
# the PNG that the harness wrote from its frame buffer (the client area's pixels). The board is
# the demo board when the build has one (demo/board.ddb, element "board"), else a synthetic
# fixture board written by the display tests' harness run.
#
# Usage: layout/view/tests/lyv_xvfb_check.sh [build directory] [file element]
#        (default: build, and the demo or fixture board)
# Needs xvfb-run, xwininfo and ImageMagick (import, convert, compare). Prints the number of
# differing pixels and the screenshot's path; exit 0 when it is 0.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../../build}
harness=$build/bin/lyv_harness
work=$(mktemp -d)
chmod 700 "$work"
if [ $# -ge 3 ]; then
  file=$2 elem=$3
elif [ -f "$here/../../../demo/board.ddb" ]; then
  file=$here/../../../demo/board.ddb elem=board
else
  # The fixture board of the display tests (their harness run copies it out).
  file=$work/synth.ddb elem=synth
  LYV_KEEPBOARD=$file VUX_SOURCE_DIR=$here/../../.. QT_QPA_PLATFORM=offscreen \
    VUX_BIN_DIR=$build/bin "$build/tests/lyv_golden_test" --gtest_filter='*Harness*' \
    >/dev/null 2>&1 || true
fi
[ -f "$file" ] || { echo "no board file"; exit 2; }
unset QT_QPA_PLATFORM
export VUX_WINLIB="$work/vuxwin.dat" XDG_RUNTIME_DIR="$work" ASAN_OPTIONS=detect_leaks=0

# shellcheck disable=SC2016  # the inner script expands its own positional arguments
"$here/../../../scripts/xvfb-run.sh" "-screen 0 800x600x24" sh -c '
  "$1" "$2" "$3" "$4/frame.png" 0 1 wait &
  pid=$!
  n=0 id=
  until [ -n "$id" ]; do
    id=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"[^\"]*\": (\"lyv_harness\" .*/\1/p" | head -n 1)
    n=$((n + 1)); [ $n -gt 100 ] && break; sleep 0.1
  done
  sleep 1
  if [ -n "$id" ]; then
    xwininfo -id "$id" | awk "/Absolute upper-left X/ {x = \$NF} /Absolute upper-left Y/ {y = \$NF}
      /Width:/ {w = \$NF} /Height:/ {h = \$NF} END {print w \"x\" h \"+\" x \"+\" y}" >"$4/geometry"
    import -window root "$4/screen.png"
  fi
  kill $pid
' check "$harness" "$file" "$elem" "$work"

[ -s "$work/geometry" ] || { echo "the harness window did not appear"; exit 2; }
geometry=$(cat "$work/geometry")
size=${geometry%%+*}
# The client area on the screen and the frame buffer of the same size.
convert "$work/screen.png" -crop "$geometry" +repage "$work/client.png"
convert "$work/frame.png" -crop "$size+0+0" +repage "$work/offscreen.png"
diff=$(compare -metric AE "$work/client.png" "$work/offscreen.png" "$work/diff.png" 2>&1 || true)
echo "window $geometry; differing pixels: $diff (screenshot: $work/screen.png, offscreen: $work/frame.png)"
[ "$diff" = "0" ]
