#!/usr/bin/env bash
# Demo step: the demo blinker as a schematic plan. sedtool builds blinker-sch.ddb from the fixture
# description demo/schematic/blinker.txt, the schematic model loads and saves the plan "blinker"
# (leaving its logical netlist and part lists), and the step fails unless that netlist equals,
# normalised, the one wiremorph converted from demo/blinker.net (plan "netlist" of blinker.ddb,
# step 50); dumpel then lists the file. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
for p in sedtool wiremorph dumpel; do
  if [ ! -x "$BIN/$p" ]; then
    echo "schematic: $p is not built" >&2
    exit 1
  fi
done
rm -f blinker-sch.ddb
"$BIN/sedtool" make "$DEMO/schematic/blinker.txt" blinker-sch.ddb
"$BIN/sedtool" save blinker-sch.ddb 800 blinker
"$BIN/sedtool" load blinker-sch.ddb 800 blinker
if ! "$BIN/sedtool" netcmp blinker-sch.ddb blinker blinker.ddb netlist; then
  echo "schematic: the plan's netlist differs from wiremorph's (- plan only, + wiremorph only)" >&2
  exit 1
fi
"$BIN/sedtool" nets blinker-sch.ddb blinker
"$BIN/dumpel" blinker-sch.ddb
