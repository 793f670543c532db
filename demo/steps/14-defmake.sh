#!/usr/bin/env bash
# Demo step: compiles the demo logical library (demo/parts.def) with defmake into demo.ddb of
# the work directory and checks that it holds the blinker's parts (timer, resistor, capacitor,
# LED, connector) with their packages. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need defmake dumpel
cp "$DEMO/parts.def" parts.def
"$BIN/defmake" parts.def demo.ddb || fail "defmake refused parts.def"
"$BIN/dumpel" demo.ddb >demo-ddb.txt || fail "dumpel could not list demo.ddb"
for p in ne555 ne555_rll2 res res_rll1 cap cap_rll3 led led_rll3 con2 con2_rll4; do
  grep -q "^> $p (" demo-ddb.txt || fail "demo.ddb lacks the definition $p"
done
said "logical library compiled into demo.ddb: $(grep -c '^> ' demo-ddb.txt) definitions, the blinker's ne555, res, cap, led, con2 with their packages among them"
