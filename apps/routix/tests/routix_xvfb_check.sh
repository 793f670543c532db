#!/bin/sh
# Check of the autorouter program routix in a real window: routix_harness on the demo board
# under Xvfb compared pixel by pixel with its offscreen frame, the comparison of the layout
# editor's check (apps/lyt/tests/lyt_xvfb_check.sh with the program routix). Needs xvfb-run
# and xauth (xvfb, xauth) and xwd (x11-apps); without xvfb-run it is skipped.
#
# Usage: apps/routix/tests/routix_xvfb_check.sh [build directory]     (default: build)
# Exit 0 when the window shows the offscreen frame; otherwise 1 with the differences and the
# work directory that holds the board, the screen dump, the cut-out and both frames.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
exec "$root/apps/lyt/tests/lyt_xvfb_check.sh" "${1:-$root/build}" routix
