#!/usr/bin/env bash
# Demo step: draws the demo blinker's schematic plan "blinker" (blinker-sch.ddb, made by the
# schematic step) with the schematic display's test program schv_harness into blinker-sch.png.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/schv_harness" ]; then
  echo "schematic: schv_harness not built yet, no plan drawn"
  exit 0
fi
if [ ! -f blinker-sch.ddb ]; then
  echo "schematic: blinker-sch.ddb missing (the schematic step makes it)" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen "$BIN/schv_harness" blinker-sch.ddb 800 blinker blinker-sch.png 1 g
echo "schematic: plan 'blinker' of blinker-sch.ddb drawn into blinker-sch.png"
