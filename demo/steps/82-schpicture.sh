#!/usr/bin/env bash
# Demo step: draws the demo blinker's schematic plan "blinker" (blinker-sch.ddb, made by the
# schematic step) with the schematic display's test program schv_harness into blinker-sch.png,
# checked not to be blank. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need schv_harness
[ -f blinker-sch.ddb ] || fail "blinker-sch.ddb missing (the schematic step makes it)"
QT_QPA_PLATFORM=offscreen "$BIN/schv_harness" blinker-sch.ddb 800 blinker blinker-sch.png 1 g ||
  fail "schv_harness could not draw the plan"
check_png blinker-sch.png
said "plan 'blinker' drawn by the schematic display into blinker-sch.png"
