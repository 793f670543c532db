#!/bin/sh
# Check of the CAM processor cam as a user starts it on the demo board, in a real window under
# Xvfb: `cam "*runcam*" <build>/bin/ board.ddb board` must show the board's pads, vias,
# airlines, part outlines and workspace frame in the colours of the table "standard", as the
# layout editor's board check asks of lyt (layout/editor/tests/lyt_board_xvfb_check.sh, which
# runs it). The picture is <build>/xvfb/cam-board.png. Without xvfb-run it is skipped.
#
# Usage: cam/processor/tests/cam_xvfb_check.sh [build directory]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
exec "$root/layout/editor/tests/lyt_board_xvfb_check.sh" "${1:-$root/build}" cam
