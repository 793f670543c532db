#!/usr/bin/env bash
# Demo step: converts the demo logical netlist (demo/blinker.net) with wiremorph into the plan
# "netlist" of blinker.ddb in the work directory. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need wiremorph
cp "$DEMO/blinker.net" blinker.net
"$BIN/wiremorph" blinker || fail "wiremorph refused blinker.net"
said "the blinker's logical netlist blinker.net converted into plan 'netlist' of blinker.ddb"
