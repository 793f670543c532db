#!/usr/bin/env bash
# Demo step: converts the demo logical netlist (demo/blinker.net) with wiremorph into the plan
# "netlist" of blinker.ddb in the work directory. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/wiremorph" ]; then
  echo "wiremorph: not built yet, nothing converted"
  exit 0
fi
cp "$DEMO/blinker.net" blinker.net
"$BIN/wiremorph" blinker
