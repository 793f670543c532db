#!/usr/bin/env bash
# Demo step: draws a schematic plan with the schematic display's test program schv_harness into
# blinker-sch.png. The demo data set holds no schematic of the blinker yet: the plan drawn is the
# schematic data model's fixture plan "top" (every kind of figure), written by schv_demoplan.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
for p in schv_demoplan schv_harness; do
  if [ ! -x "$BIN/$p" ]; then
    echo "schematic: $p not built yet, no plan drawn"
    exit 0
  fi
done
"$BIN/schv_demoplan" schematic.ddb
QT_QPA_PLATFORM=offscreen "$BIN/schv_harness" schematic.ddb 800 top blinker-sch.png 1 g
echo "schematic: plan 'top' of schematic.ddb drawn into blinker-sch.png"
