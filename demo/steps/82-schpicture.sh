#!/usr/bin/env bash
# Demo step: draws the demo blinker's schematic plan "blinker" (blinker-sch.ddb, made by the
# schematic step) with the schematic display's test program schv_harness into blinker-sch.png,
# its window on an offscreen screen of 2400 x 1800 pixels (no stored window placement), so that
# names and values are readable. The picture must not be blank, and each placed symbol's box
# (blinker-boxes.txt, written by the schematic step) must hold drawn pixels, the boxes placed by
# the plan's frame (drawn in the colour 009999 of graphic lines). Env: BIN = program directory,
# DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need schv_harness
[ -f blinker-sch.ddb ] || fail "blinker-sch.ddb missing (the schematic step makes it)"
printf '{"screens": [{"name": "demo", "x": 0, "y": 0, "width": 2400, "height": 1800, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]}\n' >screen.json
rm -f vuxwin-demo.dat blinker-sch.png
QT_QPA_PLATFORM="offscreen:configfile=$PWD/screen.json" VUX_WINLIB="$PWD/vuxwin-demo.dat" \
  "$BIN/schv_harness" blinker-sch.ddb 800 blinker blinker-sch.png 1 ||
  fail "schv_harness could not draw the plan"
rm -f vuxwin-demo.dat
check_png blinker-sch.png
check_boxes blinker-sch.png -colour 009999
said "plan 'blinker' drawn by the schematic display into blinker-sch.png; each symbol's box holds drawn pixels"
