#!/bin/sh
# Checks of the CAM processor cam on the demo board in a real window under Xvfb:
# - cam_harness draws the board on the offscreen platform (the expected frame) and again in a
#   window on the X server, whose client area must equal that frame pixel by pixel, as the layout
#   editor's check compares lyt_harness (apps/lyt/tests/lyt_xvfb_check.sh, which runs it);
# - `cam "*runcam*" <build>/bin/ board.ddb board` as a user starts it must show the board's pads,
#   vias, airlines, part outlines and workspace frame in the colours of the table "standard"
#   (apps/lyt/tests/lyt_board_xvfb_check.sh, which runs it; picture
#   <build>/xvfb/cam-board.png).
# - the settings dialogs and layer popups played by their tests in real windows
#   (tests/cam_dialogs_xvfb_check.sh).
# Without xvfb-run all are skipped.
#
# Usage: apps/cam/tests/cam_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when every check passes; otherwise 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
rc=0
"$root/apps/lyt/tests/lyt_xvfb_check.sh" "$build" cam || rc=1
"$root/apps/lyt/tests/lyt_board_xvfb_check.sh" "$build" cam || rc=1
"$here/cam_dialogs_xvfb_check.sh" "$build" || rc=1
exit $rc
